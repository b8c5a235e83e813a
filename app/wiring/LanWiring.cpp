// The LAN subsystem's real neighbours: the match session, the UI manager, popups, language data,
// analytics, the server browser and the game configuration.
#include "app/wiring/LanMatchWiring.h"
#include "app/wiring/Wiring.h"
#include "data/GameConfig.h"
#include "data/LanguageData.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "lan/LanLinks.h"
#include "match/GameLogic.h"
#include "services/ThirdSdk.h"
#include "ui/PanelLanServerList.h"
#include "ui/PlayerNames.h"
#include "ui/PopupManager.h"
#include "ui/UIManger.h"

namespace wiring {

LanLinks::Hooks LanWiring() {
  LanLinks::Hooks h;
  WireLanToMatch(h);
  h.openControls = [](bool showBtnStart) {
    // The control group the in-match panel shows for this device's own player is seat 3.
    if (auto* ui = UIManger::Instance()) ui->SetPlaneGameCtrl({3}, GameLogic::Instance().getRoleColors(), showBtnStart);
  };
  h.updateServerList = [] { PanelLanServerList::UpdateList(); };
  h.playerNames = playernames::SetNetworkNames;
  h.hostLeft = [] {
    GameLogic& gl = GameLogic::Instance();
    if (!gl.isModel(GameModel::LanServer) && !gl.isModel(GameModel::LanClient)) return;
    // A match that has ended already shows its results; the host going quiet then is expected.
    if (!gl.startGame && gl.xframe.load() > 0) return;
    // Still on the LAN list: the host never seated this device. Nothing to leave; the list
    // says so and stays open for another try.
    if (PanelLanServerList::JoinUnanswered()) return;
    engine::Log::Warning("LanLinks# the host left: back to the menu");
    std::string text = LanguageData::Instance().GetText("popup.hostLeft", "");
    if (text.empty() || text == "+_+") text = "The host has left the game.";
    gl.Clear();
    if (auto* ui = UIManger::Instance()) ui->OpenPlaneMain();
    PopupManager::AddText(text);
  };
  h.popupText = [](const std::string& key) {
    // The language data is main-thread only: look the text up there; AddText posts anyway.
    engine::PostMain([key] { PopupManager::AddText(LanguageData::Instance().GetText(key, "")); });
  };
  h.majorEvent = [](const std::string& name) { ThirdSdk::Instance().logMajorEvent(name); };
  h.deviceModelName = [] {
    std::string m = GameConfig::Instance().SystemInfo_deviceModel;
    if (!m.empty()) return m;
    return std::string("whirlbump");
  };
  return h;
}

}  // namespace wiring
