// Forwarders from the LAN client to the match session, the front end and the services.
#include "lan/LanLinks.h"

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "services/ThirdSdk.h"
#include "ui/PanelLanServerList.h"

#if __has_include("match/GameLogic.cpp")
#define WB_LAN_HAS_MATCH 1
#include "match/GameLogic.h"
#endif
#if __has_include("ui/UIManger.h") && __has_include("ui/UIManger.cpp")
#define WB_LAN_HAS_UIMANGER 1
#include "ui/UIManger.h"
#endif
#if __has_include("ui/PopupManager.h") && __has_include("ui/PopupManager.cpp")
#define WB_LAN_HAS_POPUP 1
#include "ui/PopupManager.h"
#endif
#if __has_include("data/LanguageData.h") && __has_include("data/LanguageData.cpp")
#define WB_LAN_HAS_LANGUAGE 1
#include "data/LanguageData.h"
#endif
#if __has_include("data/GameConfig.h") && __has_include("data/GameConfig.cpp")
#define WB_LAN_HAS_CONFIG 1
#include "data/GameConfig.h"
#endif

namespace LanLinks {

Hooks& hooks() {
  static Hooks h;
  return h;
}

void ResetForTests() { hooks() = Hooks{}; }

void SetPlayerId(int playerId) {
  if (hooks().setPlayerId) return hooks().setPlayerId(playerId);
#ifdef WB_LAN_HAS_MATCH
  GameLogic::Instance().setPlayerId(playerId);
#endif
}

void AddRoleInScene(int id, const std::string& label) {
  if (hooks().addRoleLabelled) return hooks().addRoleLabelled(id, label);
#ifdef WB_LAN_HAS_MATCH
  GameLogic::Instance().addRoleInScene(id, label);
#endif
}

void AddRoleInScene(int id) {
  if (hooks().addRole) return hooks().addRole(id);
#ifdef WB_LAN_HAS_MATCH
  GameLogic::Instance().addRoleInScene(id);
#endif
}

void OpenControls(bool showBtnStart) {
  if (hooks().openControls) return hooks().openControls(showBtnStart);
#if defined(WB_LAN_HAS_UIMANGER) && defined(WB_LAN_HAS_MATCH)
  // The control group the in-match panel shows for this device's own player is seat 3.
  if (auto* ui = UIManger::Instance()) ui->SetPlaneGameCtrl({3}, GameLogic::Instance().getRoleColors(), showBtnStart);
#endif
}

void UpdateServerList() {
  if (hooks().updateServerList) return hooks().updateServerList();
  PanelLanServerList::UpdateList();
}

void StartGame() {
  if (hooks().startGame) return hooks().startGame();
#ifdef WB_LAN_HAS_MATCH
  GameLogic::Instance().StartGame();
#endif
}

void AddLogicFrames(const std::vector<LogicFrame>& frames) {
  if (hooks().addLogicFrames) return hooks().addLogicFrames(frames);
#ifdef WB_LAN_HAS_MATCH
  GameLogic::Instance().OnAddLogicFrames(frames);
#endif
}

void PopupText(const std::string& key) {
  if (hooks().popupText) return hooks().popupText(key);
#if defined(WB_LAN_HAS_POPUP) && defined(WB_LAN_HAS_LANGUAGE)
  // The language data is main-thread only: look the text up there; AddText posts anyway.
  engine::PostMain([key] { PopupManager::AddText(LanguageData::Instance().GetText(key, "")); });
#else
  engine::Log::Info("popup ", key);
#endif
}

void MajorEvent(const std::string& name) {
  if (hooks().majorEvent) return hooks().majorEvent(name);
  ThirdSdk::Instance().logMajorEvent(name);
}

int NowFrame() {
  if (hooks().nowFrame) return hooks().nowFrame();
#ifdef WB_LAN_HAS_MATCH
  return GameLogic::Instance().nowFrame();
#else
  return 0;
#endif
}

int DeviceHostKey() {
  if (hooks().deviceHostKey) return hooks().deviceHostKey();
#ifdef WB_LAN_HAS_MATCH
  return GameLogic::Instance().getHostKey();
#else
  return 0;
#endif
}

std::string DeviceModelName() {
  if (hooks().deviceModelName) return hooks().deviceModelName();
#ifdef WB_LAN_HAS_CONFIG
  std::string m = GameConfig::Instance().SystemInfo_deviceModel;
  if (!m.empty()) return m;
#endif
  return "whirlbump";
}

}  // namespace LanLinks
