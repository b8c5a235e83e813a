// The data subsystem's real neighbours: the UI manager, the menu hub, the popups and the match.
#include "app/wiring/Wiring.h"
#include "data/FrontEndLinks.h"
#include "match/GameLogic.h"
#include "ui/PopupManager.h"
#include "ui/State_Main.h"
#include "ui/UIManger.h"

namespace wiring {

// Fills the hook table through which the data code reaches the popups, the UI manager, the match
// and the menu hub. The lambdas capture nothing and look up their target each time they run, so a
// table built early still finds a UI manager created later. Hooks that go through UIManger do
// nothing while it has no instance.
FrontEndLinks::Hooks DataWiring() {
  FrontEndLinks::Hooks l;
  l.popup = [](const std::string& text) { PopupManager::AddText(text); };
  l.changedInfo = [] {
    if (auto* ui = UIManger::Instance(); ui && ui->ChangedInfoEvent.HasSubscribers()) ui->ChangedInfoEvent.Raise();
  };
  l.changedHead = [] {
    if (auto* ui = UIManger::Instance()) ui->changedHead();
  };
  l.changeArea = [] { GameLogic::Instance().ChangeArea(); };
  l.playButtonClick = [] {
    if (auto* ui = UIManger::Instance()) ui->PlayButtonClick();
  };
  l.showMallCamera = [](bool show) {
    if (auto* ui = UIManger::Instance()) ui->ShowMallCamera(show);
  };
  l.showGameModelPanel = [] { State_Main::Instance()->ShowGameModelPanel(); };
  l.subscribeShowStylePanel = [](std::function<void()> handler) {
    // The returned id is the handler's only handle: the subscriber must keep it to pass to
    // unsubscribeShowStylePanel.
    return State_Main::Instance()->ShowStylePanelEvent.Subscribe(std::move(handler));
  };
  l.unsubscribeShowStylePanel = [](uint64_t id) { State_Main::Instance()->ShowStylePanelEvent.Unsubscribe(id); };
  return l;
}

}  // namespace wiring
