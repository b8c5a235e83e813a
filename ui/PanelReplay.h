// The replay screen: the recorded match plays in the normal scene under a thin bar with its time,
// speed and state, and a row of controls: 5 s back, play/pause, 5 s forward, speed, camera,
// leave. Keys (keyboard and remote): confirm or space play/pause, left/right 5 s back/forward,
// up faster, down to the row of controls (there left/right walk it, confirm presses the focused
// one, up goes back to seeking), c camera, escape leave.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"

class PanelReplay : public engine::Component {
 public:
  // Video: no controls, no keys; the run is told when the replay has ended (the video tool).
  bool videoMode = false;
  std::function<void()> onEnded;
  // Where leaving goes (the main menu unless set, e.g. back to the list of replays).
  std::function<void()> onLeave;

  void TogglePlay();
  void Back();
  void Forward();
  void Faster();
  void Slower();
  void SwitchCamera();
  void Leave();

  // Whether the remote's focus is on the row of controls, and the focused control's name.
  bool inControls() const { return _inRow; }
  std::string focusedControl() const;

  // What the bar shows (tests read it).
  std::string TimeText() const;
  std::string StateText() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  std::unique_ptr<engine::Component> Clone() const override;

 private:
  void Refresh();
  void ShowFocus();
  void PressFocused();
  bool _inRow = false;
  int _focus = 1;  // the row's play/pause
  engine::GameObject* _time = nullptr;
  engine::GameObject* _state = nullptr;
  engine::GameObject* _speed = nullptr;
  engine::GameObject* _fill = nullptr;
  engine::GameObject* _controls = nullptr;
  engine::GameObject* _title = nullptr;
  bool _left = false, _endedTold = false;
};
