#include "data/Rewards.h"

#include <algorithm>

#include "data/GameConfig.h"

namespace Rewards {

namespace {
// Experience: a network match is worth a little more than one on the same screen (it took more
// to set up), and winning one as much again; a mission pays for what was achieved in it.
constexpr int kSameScreenExp = 3, kNetworkExp = 4, kNetworkWinExp = 4;
constexpr int kMissionExp = 2, kPerStarExp = 3, kMissionPassedExp = 4, kRecordExp = 5;
}  // namespace

int NetworkPlaceGold(int place, bool winner, int roleCount) {
  if (winner) return 2 * roleCount - 2;
  return place > 0 ? 1 : 0;
}

int MissionGold(int levelId, int stars) {
  const int gold = GameConfig::getMissonGift(levelId);
  return stars == 3 ? gold * 2 : gold;
}

int SameScreenExp() { return kSameScreenExp; }

int NetworkExp(bool won) { return kNetworkExp + (won ? kNetworkWinExp : 0); }

int MissionExp(int stars, bool passed, bool newRecord) {
  return kMissionExp + kPerStarExp * std::clamp(stars, 0, 3) + (passed ? kMissionPassedExp : 0) +
         (newRecord ? kRecordExp : 0);
}

}  // namespace Rewards
