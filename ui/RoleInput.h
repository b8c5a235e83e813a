// The one road of a player's input to a role: a key, a controller button or a touch on a seat's
// button becomes an action, and the action reaches the role by its id through the match
// session's entry points (OnPlayerGo, OnPlayerStop, OnPlayerRE, OnPlayerAuto with the role's
// scene path). Keys and controllers do not go through the on-screen buttons, so a button's name
// or layout never decides whether they work.
#pragma once
#include <string>

namespace roleinput {

enum class Action { Go, Stop, Reverse, Autopilot };

// "Role/Role_<id>".
std::string RolePath(int roleId);
void Send(int roleId, Action a);

// How often a held Go is sent again, as a held Go button does.
constexpr double kGoRepeatSeconds = 0.1;

}  // namespace roleinput
