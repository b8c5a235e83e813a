// Default wiring of the front-end calls.
#include "data/FrontEndLinks.h"

#include "engine/Log.h"

namespace {
FrontEndLinks Defaults() {
  FrontEndLinks l;
  l.popup = [](const std::string& text) { engine::Log::Info("popup: ", text); };
  l.changedInfo = [] {};
  l.changedHead = [] {};
  l.changeArea = [] {};
  l.playButtonClick = [] {};
  l.showMallCamera = [](bool) {};
  l.showGameModelPanel = [] {};
  return l;
}
}  // namespace

FrontEndLinks& FrontEndLinks::Get() {
  static FrontEndLinks links = Defaults();
  return links;
}

void FrontEndLinks::Restore() { Get() = Defaults(); }
