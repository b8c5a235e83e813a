// The data subsystem's port: its calls up into the front end (the popups and the UI manager's
// info event, for the rewards of the advertisements). The application installs the real
// neighbours (app/wiring); a call whose hook is empty does nothing and is logged once, so the
// advertisement rewards run on a test store without the screens.
#pragma once
#include <functional>
#include <string>

namespace FrontEndLinks {

struct Hooks {
  std::function<void(const std::string& text)> popup;  // PopupManager.AddText
  std::function<void()> changedInfo;                    // UIManger.ChangedInfoEvent, when subscribed
};
// The live hooks; tests replace single ones.
Hooks& hooks();
// The real neighbours (app/wiring); ResetForTests() returns to them.
void Install(const Hooks& real);
void ResetForTests();

void Popup(const std::string& text);
void ChangedInfo();

}  // namespace FrontEndLinks
