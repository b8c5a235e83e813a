// What a role is called on screen: "P1" to "P4" for the seats of one device, this device's name
// for its own role in a LAN match, "CPU 1" and up for the computer's roles of a mission.
#pragma once
#include <string>

namespace playernames {

// The name of role id in the match being played (or last played: the results read it too).
std::string Of(int id);
// The number a computer role carries in a mission ("CPU 2"): its place among the opponents.
int CpuNumber(int id);

}  // namespace playernames
