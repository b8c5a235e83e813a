// The one payer of gold (see GoldPayer.h).
#include "data/GoldPayer.h"

#include "data/DataCenter.h"
#include "data/Rewards.h"
#include "engine/core/Log.h"

namespace GoldPayer {

namespace {
// Returns the amount added, not the new total. A zero or negative reward leaves the balance
// untouched, logs nothing and returns 0.
int Pay(int gold, const char* why) {
  if (gold <= 0) return 0;
  const int now = DataCenter::Instance().AddGold(gold);
  engine::Log::Info("gold: +", gold, " (", why, "), ", now, " in all");
  return gold;
}
}  // namespace

int PayNetworkPlace(int place, bool winner, int roleCount) {
  return Pay(Rewards::NetworkPlaceGold(place, winner, roleCount), "network match");
}

int PayMission(int levelId, int stars) { return Pay(Rewards::MissionGold(levelId, stars), "mission"); }

// The gold is passed in because neither level nor stars reach this call to work it out again.
int PayMissionAgain(int gold) { return Pay(gold, "mission, rewarded video"); }

int PayAdWatched() { return Pay(Rewards::kAdGold, "rewarded video"); }

}  // namespace GoldPayer
