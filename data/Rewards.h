// Every reward of the game in one place: the gold a finished network match, a won mission and a
// watched advertisement pay, and the experience every finished match earns (the README's table).
// The player store adds them (DataCenter::AddGold, which saturates; DataCenter::SetAddExp).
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

// Experience for a finished match, earned when its results open.
// A same-screen match, whoever won.
int SameScreenExp();
// A network (or arena) match; more when this device's own role won it.
int NetworkExp(bool won);
// A mission's results, won or lost: more per round won (stars, 0 to 3: others are clamped), when
// it was passed, and for a new best three-round time.
int MissionExp(int stars, bool passed, bool newRecord);

}  // namespace Rewards
