// The match's one way out: what happened in it, told to the one listener the application sets
// (its flow, app/flow). The match decides nothing about what follows a round or a match (results,
// rewards, records, the next round, the replay kept); with no listener set, nothing follows.
#pragma once
#include <map>
#include <vector>

#include "engine/core/Math.h"
#include "match/LogicFrame.h"

class Role;
struct Replay;

// A mission round is over; the round tally already holds it (won, and its time).
struct RoundEnd {
  int levelId = 0;
  int round = 1;
  bool won = false;
  int ms = 0;        // the round's played steps x 20 ms
  int roundsWon = 0;  // of this mission so far, this round included
  // The mission's rules: every round is played except the third when the first two were both
  // lost, and a mission is passed with at least two rounds won.
  bool missionOver = false;  // no round follows this one
  bool passed = false;       // when over: the mission was passed
};

// Any other match is over: the standings, first one out first and the winner last.
struct MatchEnd {
  GameModel mode = GameModel::BackGround;
  int playerId = 0;   // this device's own role (0: none, a shared screen)
  int roleCount = 0;
  std::vector<Role*> standings;
  std::map<int, engine::Color> colors;
};

class MatchListener {
 public:
  virtual ~MatchListener() = default;
  // Main thread, once per round or match, after its last step.
  virtual void RoundEnded(const RoundEnd& e) = 0;
  virtual void MatchEnded(const MatchEnd& e) = 0;
  // Main thread: the match's recording is complete.
  virtual void ReplayRecorded(const Replay& replay) = 0;
  // Logic thread, after the step it happened in (anything shown must be posted): a role ate the
  // energy pickup.
  virtual void Pickup(int roleId, int energyLevel) = 0;
};

namespace matchlistener {
// The listener; null: none (the match plays on its own, as in its tests and the tools).
void Set(MatchListener* listener);
MatchListener* Get();
}  // namespace matchlistener
