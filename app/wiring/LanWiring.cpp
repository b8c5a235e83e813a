// The LAN subsystem's real neighbours above it: the UI manager, popups, language data, analytics,
// the server browser, the game configuration and the flow.
#include "app/flow/LanFlow.h"
#include "app/wiring/Wiring.h"
#include "data/GameConfig.h"
#include "data/LanguageData.h"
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
  h.openControls = [](bool showBtnStart) {
    // The control group the in-match panel shows for this device's own player is seat 3.
    if (auto* ui = UIManger::Instance()) ui->SetPlaneGameCtrl({3}, GameLogic::Instance().getRoleColors(), showBtnStart);
  };
  h.updateServerList = [] { PanelLanServerList::UpdateList(); };
  h.playerNames = playernames::SetNetworkNames;
  h.hostLeft = flow::HostLeft;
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
