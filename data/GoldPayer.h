// The one payer of gold: every way of earning it pays here, by the rules of data/Rewards, and
// nowhere else adds to the player's gold (DataCenter::AddGold). Each payment is logged with its
// reason.
#pragma once

namespace GoldPayer {

// A finished network (or arena) match, for this device's role at place (0 the first one out).
int PayNetworkPlace(int place, bool winner, int roleCount);
// A passed mission: the level's gift, twice that with three stars.
int PayMission(int levelId, int stars);
// The rewarded video after a passed mission: its gift once more.
int PayMissionAgain(int gold);
// The rewarded video of the menu, watched to its end.
int PayAdWatched();

}  // namespace GoldPayer
