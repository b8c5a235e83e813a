// The pause panel over a running match: Resume (focused), Restart (same-screen and missions)
// and Quit to menu, which asks once more before leaving. In same-screen matches and missions
// the match stands still while it is open; over a LAN match it says that the match goes on.
#pragma once
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

class PanelPause : public engine::Component {
 public:
  // Set while a pause panel is open (the remote reader and the seat keys leave the roles alone).
  static bool AnyOpen();

  // Opens the panel (and pauses a local match). quitFocused: the focus starts on Quit (the
  // up arrow and the exit button, which used to leave at once).
  void Open(bool quitFocused);
  // Closes it and lets the match go on.
  void Resume();
  // Restarts a local match: the same seats count down again, a mission starts at round one.
  void Restart();
  // Quit: shows the question; Leave goes to the menu, Keep playing resumes, the back key goes
  // back to the panel (CancelLeave).
  void AskLeave();
  void CancelLeave();
  void Leave();

  bool isOpen() const { return _open; }
  bool asking() const { return _asking; }

  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<PanelPause>(); }

 private:
  void Select(const char* path);
  bool Local() const;
  bool _open = false;
  bool _asking = false;
  long long _openedFrame = -1;
  engine::Vec2 _quitSlot;  // Quit's place in the layout (it moves up when Restart hides)
  // The menu's two looks as laid out: the filled one (Resume's) and the plain one; the fill
  // goes with the focus, so only one button ever looks chosen.
  engine::Color _fill, _plain, _fillInk, _plainInk;
  bool _looks = false;
};
