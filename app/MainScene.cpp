// Start scene: the world (light, sky, cameras, shop stage, effects and sounds), the nodes the
// match session looks for, and the entry component.
#include "app/MainScene.h"

#include "app/layouts/UiRoot.h"
#include "app/world/MainWorld.h"
#include "data/LanguageData.h"
#include "data/PreferencesStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "app/EntryComponent.h"
#include "engine/core/Settings.h"
#include "match/RolePalette.h"
#include "services/RemoteLog.h"
#include "ui/PanelSetup.h"
#include "ui/PopupManager.h"
#include "ui/UIManger.h"

namespace app {

using namespace engine;

void BuildMainScene() {
  rolepalette::SetStrongContrast(Settings::Instance().GetBool(PanelSetup::ColorBlindSetting, false));
  GameObject* root = Scene::Root();
  world::MainWorld w = world::BuildMainWorld(root);
  for (const char* n : {"GameLogic", "TempNode", "Role", "Area"}) GameObject::Create(n, root);
  layouts::BuildUiRoot(root);
  // Hand the UI manager the world objects it switches, where its layout did not find them.
  if (auto* ui = UIManger::Instance()) {
    if (!ui->planeGame) ui->planeGame = w.planeGame;
    if (!ui->pingtai) ui->pingtai = w.pingtai;
    if (!ui->goMallCamera) ui->goMallCamera = w.mallCamera;
  }
  auto entry = GameObject::Create("Main", root);
  entry->AddComponent<Main>();
  // A second window on one save folder plays on but saves nothing: tell the player at once,
  // not when the gold of a won mission is gone.
  auto& store = PreferencesStore::Instance();
  if (store.readOnly())
    PostMain([] { PopupManager::AddText(LanguageData::Instance().GetText("popup.saveLocked")); }, 0.5);
  else if (store.wrongKey())
    PostMain([] { PopupManager::AddText(LanguageData::Instance().GetText("popup.storeKey")); }, 0.5);
}

void StopMainScene() {
  Scene::Reset();
  // An error report of the last moments is often the one that explains a crash report from a
  // player: give the posts still on their way a short while before the process ends.
  if (auto curl = std::dynamic_pointer_cast<CurlRemoteLogTransport>(RemoteLog::Instance().transport()))
    if (!curl->Flush(2.0)) engine::Log::Warning("remote log: reports still posting at quit were dropped");
}

}  // namespace app
