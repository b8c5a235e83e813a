// The data subsystem's real neighbours above it: the popups and the UI manager's info event.
#include "app/wiring/Wiring.h"
#include "data/FrontEndLinks.h"
#include "ui/PopupManager.h"
#include "ui/UIManger.h"

namespace wiring {

FrontEndLinks::Hooks DataWiring() {
  FrontEndLinks::Hooks l;
  l.popup = [](const std::string& text) { PopupManager::AddText(text); };
  l.changedInfo = [] {
    if (auto* ui = UIManger::Instance(); ui && ui->ChangedInfoEvent.HasSubscribers()) ui->ChangedInfoEvent.Raise();
  };
  return l;
}

}  // namespace wiring
