// What follows a mission round or a match: the round strip, the level record, the next round or
// the results (after the end has played out on the in-match panel), the gold of a network match,
// the replay kept, the analytics of a level, and the energy bar of a pickup. The match tells it
// what happened (MatchListener); the rules of what comes next are here and nowhere else.
#pragma once
#include "match/MatchListener.h"

namespace flow {

class MatchFlow final : public MatchListener {
 public:
  void RoundEnded(const RoundEnd& e) override;
  void MatchEnded(const MatchEnd& e) override;
  void ReplayRecorded(const Replay& replay) override;
  void Pickup(int roleId, int energyLevel) override;
};

// The game's flow, the match's listener once wiring::InstallAll() has run.
MatchFlow& TheMatchFlow();

}  // namespace flow
