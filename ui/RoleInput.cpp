// Actions to roles: straight into the match session (FrontLinks).
#include "ui/RoleInput.h"

#include "ui/FrontLinks.h"

namespace roleinput {

// Turns a role id into its scene path, 3 giving "Role/Role_3", and hands the action to the front
// link with it.
std::string RolePath(int roleId) { return "Role/Role_" + std::to_string(roleId); }

void Send(int roleId, Action a) {
  const std::string path = RolePath(roleId);
  // Each action leads to exactly one call.
  switch (a) {
    case Action::Go: return frontlink::PlayerGo(path);
    case Action::Stop: return frontlink::PlayerStop(path);
    case Action::Reverse: return frontlink::PlayerRE(path);
    case Action::Autopilot: return frontlink::PlayerAuto(path);
  }
}

}  // namespace roleinput
