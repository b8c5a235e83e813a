// Every gold reward of the game in one place: what a finished network match, a won mission and a
// watched advertisement pay. The player store adds them (DataCenter::AddGold, which saturates).
#pragma once

namespace Rewards {

// A finished network (or arena) match of roleCount roles, for the role at place (0 the first one
// out, counting up to the winner): the winner takes 2 * roleCount - 2, every other role 1, the
// first one out nothing.
int NetworkPlaceGold(int place, bool winner, int roleCount);

// A won mission: the level's gift, twice that with three stars.
int MissionGold(int levelId, int stars);

// A rewarded advertisement watched to its end from the menu.
constexpr int kAdGold = 5;

}  // namespace Rewards
