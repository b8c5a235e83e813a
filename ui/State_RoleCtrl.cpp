// Seat event hub.
#include "ui/State_RoleCtrl.h"

#include <algorithm>
#include <memory>
#include <string>

#include "ui/FrontLinks.h"
#include "ui/UIManger.h"

namespace {
// Keeps the list of taken seats and tells subscribers about seat, autopilot and match changes
// through one shared hub. AddRole and DelRole change the list first, then raise their own event
// and finally the new count. GameStart hands the person-driven seats gathered by AddRealRole to
// the UI manager.
std::unique_ptr<State_RoleCtrl>& Slot() {
  static std::unique_ptr<State_RoleCtrl> s;
  return s;
}
}  // namespace

State_RoleCtrl* State_RoleCtrl::Instance() {
  auto& s = Slot();
  if (!s) s = std::make_unique<State_RoleCtrl>();
  return s.get();
}

void State_RoleCtrl::ResetForTests() {
  auto* h = Instance();
  // These six share the type Event<int>, so one loop can clear them; the others are cleared one by
  // one.
  for (auto* e : {&h->RoleAddEvent, &h->RoleDelEvent, &h->RoleNumberChangeEvent, &h->RoleOpenAutoEvent,
                  &h->RoleOffAutoEvent, &h->RoleForceAddEvent})
    e->Clear();
  h->RoleEatPropEvent.Clear();
  h->InitRoleEvent.Clear();
  h->GameReadyEvent.Clear();
  h->GameStartEvent.Clear();
  h->listRole.clear();
  h->listRealRole.clear();
  h->nOwnRoleId = 3;
}

void State_RoleCtrl::AddRole(int roleId) {
  // Duplicates are not filtered: adding seat 2 twice stores it twice and counts 2.
  listRole.push_back(roleId);
  if (RoleAddEvent.HasSubscribers()) {
    frontlink::LogOtherEvent("AddRole", std::to_string(roleId));
    RoleAddEvent.Raise(roleId);
  }
  refreshRoleNumber();
}

void State_RoleCtrl::DelRole(int roleId) {
  auto it = std::find(listRole.begin(), listRole.end(), roleId);
  // Only the first match is removed; for an id not in the list, the events are still raised with
  // the count unchanged.
  if (it != listRole.end()) listRole.erase(it);
  if (RoleDelEvent.HasSubscribers()) {
    frontlink::LogOtherEvent("DelRole", std::to_string(roleId));
    RoleDelEvent.Raise(roleId);
  }
  refreshRoleNumber();
}

void State_RoleCtrl::refreshRoleNumber() { RoleNumberChangeEvent.Raise(static_cast<int>(listRole.size())); }

void State_RoleCtrl::OpenAuto(int roleId) {
  if (!RoleOpenAutoEvent.HasSubscribers()) return;
  frontlink::LogOtherEvent("OpenAuto", std::to_string(roleId));
  RoleOpenAutoEvent.Raise(roleId);
}

void State_RoleCtrl::OffAuto(int roleId) {
  if (!RoleOffAutoEvent.HasSubscribers()) return;
  frontlink::LogOtherEvent("OffAuto", std::to_string(roleId));
  RoleOffAutoEvent.Raise(roleId);
}

// Raises the events directly without touching listRole, so no count change is announced.
void State_RoleCtrl::ForceRoleJoin() {
  RoleForceAddEvent.Raise(nOwnRoleId);
  RoleAddEvent.Raise(nOwnRoleId);
}

void State_RoleCtrl::InitRoleState() { InitRoleEvent.Raise(); }
void State_RoleCtrl::GameReadyOk() { GameReadyEvent.Raise(); }
void State_RoleCtrl::AddRealRole(int roleId) { listRealRole.push_back(roleId); }

void State_RoleCtrl::GameStart() {
  GameStartEvent.Raise();
  if (auto* ui = UIManger::Instance()) {
    // Set before the panel opens, because OpenPlaneGameCtrl passes goColors on to it.
    ui->goColors = frontlink::RoleColors();
    // A copy: opening the panel must not see the list emptied under it.
    std::vector<int> seats = listRealRole;
    ui->OpenPlaneGameCtrl(seats, false);
  }
  listRealRole.clear();
}

void State_RoleCtrl::RoleEatProp(int roleId, int energyLv) { RoleEatPropEvent.Raise(roleId, energyLv); }
