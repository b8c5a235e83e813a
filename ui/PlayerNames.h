// What a role is called on screen: "P1" to "P4" for the seats of one device, in a LAN match the
// name each device joined the host with (as the host's player list carries it), "CPU 1" and up
// for the computer's roles of a mission.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace playernames {

// The name of role id in the match being played (or last played: the results read it too).
std::string Of(int id);
// The number a computer role carries in a mission ("CPU 2"): its place among the opponents.
int CpuNumber(int id);
// The host's player list of the LAN match being joined or played: role id and the name its
// device joined with, as it came over the network (it replaces the one before).
void SetNetworkNames(const std::vector<std::pair<int, std::string>>& names);
// A name from the network made fit to show: no control characters, trimmed, at most 14 bytes
// of whole characters (cut with an ellipsis); "" when nothing is left.
std::string Presentable(const std::string& wire);

}  // namespace playernames
