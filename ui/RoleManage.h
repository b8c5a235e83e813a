// The seat panel ("Prefabs/PanelPlayerSelect"): up to four seats are taken, handed to the
// autopilot or freed; the start button runs the countdown (ready text, 3, 2, 1) that turns the
// panel into a running match. In a mission seat 3 is taken at once and the countdown starts by
// itself.
#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "ui/Event.h"

class RoleManage : public engine::Component {
 public:
  // Seat objects of the layout; element i belongs to seat i + 1.
  std::vector<engine::GameObject*> AddBtnGroup;
  engine::GameObject* goBtnStart = nullptr;  // child "ButtonStart"
  engine::GameObject* goBtnExit = nullptr;   // child "ButtonExit"
  engine::GameObject* textTime = nullptr;    // the countdown label (set in the layout)
  int nReadyTime = 4;
  int nRoleLimit = 1;
  bool bIsMulti = true;

  // Called by the UI manager right after loading: true for a same-screen match, false for a mission.
  void Show(bool isMulti);
  void StartGameEvent();
  void ExitGame();
  void updateRoleNumber(int count);
  void playTextAnimation();
  void textAnimation(engine::GameObject* label);
  void resetTime();
  void startGame();

  // The seats of the last same-screen panel of this run (seat and autopilot state, 0 a person,
  // 1 the autopilot), taken again by the next one; kept from the countdown or the exit.
  struct SeatMemo {
    int seat;
    int autoState;
  };
  static std::vector<SeatMemo>& RememberedSeats();
  // The next same-screen panel retakes the remembered seats and counts down at once (Retry).
  static void RequestRematch();
  static void ForgetSeatsForTests();

  // Number of seats taken on this panel.
  int TakenSeats() const;

  // The countdown has begun (seats and buttons are gone; no way back but the up-arrow exit).
  bool countingDown() const { return _countdownStep >= 0; }
  // The label's current text (tests and the screenshot captions read it).
  std::string labelText() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  std::unique_ptr<engine::Component> Clone() const override;

 private:
  void SetLabel(const std::string& text);
  void SetLabelScale(float s);
  void KeepRemoteSelection();
  void SteerSeatSelection();
  void RememberSeats();
  void RetakeRememberedSeats();
  // This frame's back key came from a controller's B that freed (or frees) its own seat.
  bool BackFreedASeat() const;
  // This frame's confirm came from a controller's A that took a free seat.
  bool ConfirmTookASeat() const;
  int _navSeat = 0;
  bool _focusStart = false;
  bool _seatedByKey = false;  // a seat key seated someone: the focus is left off the free seats' "+"
  engine::GameObjectWeak _selectedBefore;  // the selection as the last frame left it
  Subscription _subNumber, _subAdd;
  // Countdown timeline: step k of 0..3 is one pulse; the label grows from 1 to 1.5 over the
  // second of the step, then resetTime runs and it snaps back. -1: no countdown.
  int _countdownStep = -1;
  double _stepStart = 0;
  bool _started = false;
};
