// What a finished mission or match earns, settled before its results screen opens: the stars,
// the gold, the best three-round time, the achievements and scores, the analytics and the
// experience. The results screen only shows them; without one (no UI manager, the headless tools)
// nothing is earned, as it always was.
#pragma once
#include <map>
#include <vector>

#include "engine/core/Math.h"

class Role;

namespace flow {

// A mission's last round is over (isWin: passed); ms is that round's time. The stars and the
// round times come from the round strip.
void OpenMissionResults(int levelId, int round, bool isWin, int ms);
// Any other match is over: the standings from the first one out to the winner.
void OpenStandings(const std::vector<Role*>& standings, const std::map<int, engine::Color>& colors);

}  // namespace flow
