// Start scene: the nodes the match session looks for and the entry component.
#include "app/MainScene.h"

#include "engine/Engine.h"
#include "engine/Object.h"
#include "match/Main.h"

namespace app {

using namespace engine;

void BuildMainScene() {
  GameObject* root = Scene::Root();
  for (const char* n : {"Camera_45", "Camera_90", "GameLogic", "TempNode", "Role", "Area"})
    GameObject::Create(n, root);
  auto entry = GameObject::Create("Main", root);
  entry->AddComponent<Main>();
}

void StopMainScene() { Scene::Reset(); }

}  // namespace app
