// The data subsystem's port: its calls into the front end and the match session (popups, the UI
// manager's events and shop camera, the menu hub, the background arena). The application
// installs the real neighbours (app/wiring); a call whose hook is empty does nothing and is logged
// once, so the shop and the advertisement rewards run on a test store without the screens.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace FrontEndLinks {

struct Hooks {
  std::function<void(const std::string& text)> popup;  // PopupManager.AddText
  std::function<void()> changedInfo;                    // UIManger.ChangedInfoEvent, when subscribed
  std::function<void()> changedHead;                    // UIManger.changedHead
  std::function<void()> changeArea;                     // GameLogic.ChangeArea
  std::function<void()> playButtonClick;                // UIManger.PlayButtonClick
  std::function<void(bool show)> showMallCamera;        // UIManger.ShowMallCamera
  std::function<void()> showGameModelPanel;             // State_Main.ShowGameModelPanel
  // State_Main.ShowStylePanelEvent: an id for the unsubscription (0: nothing subscribed).
  std::function<uint64_t(std::function<void()> handler)> subscribeShowStylePanel;
  std::function<void(uint64_t id)> unsubscribeShowStylePanel;
};
// The live hooks; tests replace single ones.
Hooks& hooks();
// The real neighbours (app/wiring); ResetForTests() returns to them.
void Install(const Hooks& real);
void ResetForTests();

void Popup(const std::string& text);
void ChangedInfo();
void ChangedHead();
void ChangeArea();
void PlayButtonClick();
void ShowMallCamera(bool show);
void ShowGameModelPanel();
uint64_t SubscribeShowStylePanel(std::function<void()> handler);
void UnsubscribeShowStylePanel(uint64_t id);

}  // namespace FrontEndLinks
