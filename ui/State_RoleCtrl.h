// The seat event hub: carries seat changes from the seat panel to the match session and to the
// in-match panel. Main thread only, except RoleEatProp, which the logic thread raises.
#pragma once
#include <vector>

#include "ui/Event.h"

class State_RoleCtrl {
 public:
  // Created on first use, kept for the life of the process (never null).
  static State_RoleCtrl* Instance();
  // Fresh hub for tests: no subscribers, empty lists.
  static void ResetForTests();

  Event<int> RoleAddEvent;
  Event<int> RoleDelEvent;
  Event<int> RoleNumberChangeEvent;  // count of listRole
  Event<int> RoleOpenAutoEvent;
  Event<int> RoleOffAutoEvent;
  Event<int> RoleForceAddEvent;
  // (roleId, energyLv); raised on the logic thread: subscribers post their screen changes.
  Event<int, int> RoleEatPropEvent;
  Event<> InitRoleEvent;
  Event<> GameReadyEvent;
  Event<> GameStartEvent;

  // Seats taken through the seat panel, in the order taken. Never emptied when a match ends.
  std::vector<int> listRole;
  // Person-driven seats when the countdown began; emptied when the match starts.
  std::vector<int> listRealRole;
  int nOwnRoleId = 3;

  void AddRole(int roleId);
  void DelRole(int roleId);
  void refreshRoleNumber();
  void OpenAuto(int roleId);
  void OffAuto(int roleId);
  void ForceRoleJoin();
  void InitRoleState();
  void GameReadyOk();
  void AddRealRole(int roleId);
  void GameStart();
  // Any thread.
  void RoleEatProp(int roleId, int energyLv);
};
