// Minimal scene nodes and role templates (see MatchTemplates.h).
#include "app/MatchTemplates.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneComponents.h"
#include "match/MatchLinks.h"
#include "match/RoleParts.h"

namespace MatchTemplates {

void EnsureSceneNodes() {
  engine::GameObject* root = engine::Scene::Root();
  for (const char* n : {"Camera_45", "Camera_90", "GameLogic", "TempNode", "Role", "Area"})
    if (!root->Find(n)) engine::GameObject::Create(n, root);
}

namespace {
void RegisterIfMissing(const std::string& path, engine::Resources::Builder b) {
  if (!engine::Resources::Has(path)) engine::Resources::RegisterBuilder(path, std::move(b));
}
}  // namespace

namespace {
engine::GameObjectPtr StandInHero() {
  auto h = engine::GameObject::Create("Hero");
  auto fire = engine::GameObject::Create("Fire", h.get());
  fire->AddComponent<engine::ParticleSystem>();
  fire->AddComponent<EffFire>();
  return h;
}
}  // namespace

void EnsureHeroTemplate(int modelId) { RegisterIfMissing("Prefabs/Hero/" + std::to_string(modelId), StandInHero); }

void EnsureRoleTemplates() {
  RegisterIfMissing("Prefabs/Arrow", [] {
    auto a = engine::GameObject::Create("Arrow");
    a->AddComponent<engine::MeshRenderer>();
    a->AddComponent<Arrow>();
    return a;
  });
  RegisterIfMissing("Prefabs/CarTrail", [] {
    auto t = engine::GameObject::Create("CarTrail");
    t->AddComponent<engine::TrailRenderer>();
    t->AddComponent<TrailFire>();
    return t;
  });
  auto hero = StandInHero;
  // If this id is also among the six below, the second registration is skipped.
  RegisterIfMissing("Prefabs/Hero/" + std::to_string(MatchLinks::UseModelId()), hero);
  const int pt = MatchLinks::UsePtId();
  // An arena id of 100 would give Prefabs/Hero/101 to 106. Both ids are read at the time of the
  // call, so a later change of hero or arena needs another call.
  for (int id = 1; id <= 6; ++id) RegisterIfMissing("Prefabs/Hero/" + std::to_string(pt + id), hero);
}

}  // namespace MatchTemplates
