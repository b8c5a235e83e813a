// The calls this subsystem makes into the front end and the match session (popups, the UI
// manager's events and shop camera, the background arena), gathered in one place so the shop
// and the advertisement rewards can be driven on a test store without the screens.
#pragma once
#include <functional>
#include <string>

struct FrontEndLinks {
  std::function<void(const std::string& text)> popup;  // PopupManager.AddText
  std::function<void()> changedInfo;                    // UIManger.ChangedInfoEvent, when subscribed
  std::function<void()> changedHead;                    // UIManger.changedHead
  std::function<void()> changeArea;                     // GameLogic.ChangeArea
  std::function<void()> playButtonClick;                // UIManger.PlayButtonClick
  std::function<void(bool show)> showMallCamera;        // UIManger.ShowMallCamera
  std::function<void()> showGameModelPanel;             // State_Main.ShowGameModelPanel

  static FrontEndLinks& Get();
  // Back to the game's own wiring.
  static void Restore();
};
