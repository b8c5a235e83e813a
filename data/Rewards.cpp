#include "data/Rewards.h"

#include "data/GameConfig.h"

namespace Rewards {

int NetworkPlaceGold(int place, bool winner, int roleCount) {
  if (winner) return 2 * roleCount - 2;
  return place > 0 ? 1 : 0;
}

int MissionGold(int levelId, int stars) {
  const int gold = GameConfig::getMissonGift(levelId);
  return stars == 3 ? gold * 2 : gold;
}

}  // namespace Rewards
