// Forwarders from the LAN client to the match session, the front end and the services.
#include "lan/LanLinks.h"

#include <pthread.h>

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "services/ThirdSdk.h"
#include "ui/PanelLanServerList.h"

#include "data/GameConfig.h"
#include "data/LanguageData.h"
#include "match/GameLogic.h"
#include "ui/PopupManager.h"
#include "ui/UIManger.h"

namespace LanLinks {

Hooks& hooks() {
  static Hooks h;
  return h;
}

void ResetForTests() { hooks() = Hooks{}; }

void SetPlayerId(int playerId) {
  if (hooks().setPlayerId) return hooks().setPlayerId(playerId);
  GameLogic::Instance().setPlayerId(playerId);
}

void AddRoleInScene(int id, const std::string& label) {
  if (hooks().addRoleLabelled) return hooks().addRoleLabelled(id, label);
  GameLogic::Instance().addRoleInScene(id, label);
}

void AddRoleInScene(int id) {
  if (hooks().addRole) return hooks().addRole(id);
  GameLogic::Instance().addRoleInScene(id);
}

void OpenControls(bool showBtnStart) {
  if (hooks().openControls) return hooks().openControls(showBtnStart);
  // The control group the in-match panel shows for this device's own player is seat 3.
  if (auto* ui = UIManger::Instance()) ui->SetPlaneGameCtrl({3}, GameLogic::Instance().getRoleColors(), showBtnStart);
}

void UpdateServerList() {
  if (hooks().updateServerList) return hooks().updateServerList();
  PanelLanServerList::UpdateList();
}

void StartGame() {
  if (hooks().startGame) return hooks().startGame();
  // The seats this host reported before its start are still in the main-thread queue as role
  // additions. The start sorts the roles into their playing order, so it must come after them:
  // a device that started first and added its roles later played them in another order and its
  // whole match parted from the others'. The queue keeps the order things were posted in.
  engine::PostMain([] {
    GameLogic& gl = GameLogic::Instance();
    // The player may have left the LAN game in the frame between the host's start and this turn.
    if (!gl.isModel(GameModel::LanServer) && !gl.isModel(GameModel::LanClient)) {
      engine::Log::Info("LanLinks# host's start after leaving the LAN game ignored");
      return;
    }
    // The logic thread inherits the name of the thread that starts it; profiles should count
    // the match's loop as match work.
    char name[16] = {0};
    pthread_getname_np(pthread_self(), name, sizeof name);
    pthread_setname_np(pthread_self(), "match-logic");
    gl.StartGame();
    pthread_setname_np(pthread_self(), name);
  });
}

void AddLogicFrames(const std::vector<LogicFrame>& frames) {
  if (hooks().addLogicFrames) return hooks().addLogicFrames(frames);
  GameLogic::Instance().OnAddLogicFrames(frames);
}

void PopupText(const std::string& key) {
  if (hooks().popupText) return hooks().popupText(key);
  // The language data is main-thread only: look the text up there; AddText posts anyway.
  engine::PostMain([key] { PopupManager::AddText(LanguageData::Instance().GetText(key, "")); });
}

void MajorEvent(const std::string& name) {
  if (hooks().majorEvent) return hooks().majorEvent(name);
  ThirdSdk::Instance().logMajorEvent(name);
}

int NowFrame() {
  if (hooks().nowFrame) return hooks().nowFrame();
  return GameLogic::Instance().nowFrame();
}

int DeviceHostKey() {
  if (hooks().deviceHostKey) return hooks().deviceHostKey();
  return GameLogic::Instance().getHostKey();
}

std::string DeviceModelName() {
  if (hooks().deviceModelName) return hooks().deviceModelName();
  std::string m = GameConfig::Instance().SystemInfo_deviceModel;
  if (!m.empty()) return m;
  return "whirlbump";
}

}  // namespace LanLinks
