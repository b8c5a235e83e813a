// Default wiring of the front-end calls to the UI manager, the menu hub, the popups and the match.
#include "data/FrontEndLinks.h"

#include "engine/Log.h"
#include "match/GameLogic.h"
#include "ui/PopupManager.h"
#include "ui/State_Main.h"
#include "ui/UIManger.h"

namespace {
FrontEndLinks Defaults() {
  FrontEndLinks l;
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
  return l;
}
}  // namespace

FrontEndLinks& FrontEndLinks::Get() {
  static FrontEndLinks links = Defaults();
  return links;
}

void FrontEndLinks::Restore() { Get() = Defaults(); }
