// A press-and-hold button of the match screen. Its object name says what it does: "Go" (thrust
// while held, repeated every `delay` seconds), "Roate" (reverse the turning), "Auto" (autopilot)
// for role buttons; "Button_Cam" (camera switch) and "Button_Start" (the LAN host's start).
#pragma once
#include <string>

#include "engine/core/Object.h"

class OnButtonPressed : public engine::Cloneable<OnButtonPressed> {
 public:
  float delay = 0.1f;
  bool isDown = false;
  double lastIsDownTime = 0;  // seconds of the application clock
  bool isRoleCtr = false;
  std::string RoleName;  // "Role_<seat>"

  // The pointer events of the button (the UI toolkit delivers them; keys and tests call them too).
  void OnPointerDown();
  void OnPointerUp();
  void OnPointerExit();

  void Update() override;
  void Awake() override;

  // "Role/" + RoleName.
  std::string RolePath() const { return "Role/" + RoleName; }
};
