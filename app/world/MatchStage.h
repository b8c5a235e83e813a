// A six-role match on the test clock in the real world scene, for the screenshot command, the
// tests and the benchmark: the arena and heroes of one catalogue arena, every role on the
// autopilot, one logic step and one engine frame per Step().
#pragma once
#include <memory>

#include "engine/core/Clock.h"
#include "match/MatchListener.h"
#include "match/MatchLinks.h"

class GameLogic;

namespace world {

class MatchStage {
 public:
  // Builds the scene (light, sky, cameras, shop stage, match nodes) and starts the match.
  explicit MatchStage(int groundId);
  ~MatchStage();
  MatchStage(const MatchStage&) = delete;
  MatchStage& operator=(const MatchStage&) = delete;

  // One 20 ms logic step and one frame; false once the match has ended.
  bool Step();
  GameLogic& logic();
  engine::TestClock& clock() { return _clock; }

 private:
  engine::TestClock _clock;
  engine::Clock* _previousClock;
  MatchLinks::Hooks _savedHooks;
  int _groundId;
  // The front end is not there: the end of the match and the pickups go nowhere; its recording
  // goes where it always goes.
  struct StageEvents final : MatchListener {
    MatchListener* saved = matchlistener::Get();
    void RoundEnded(const RoundEnd&) override {}
    void MatchEnded(const MatchEnd&) override {}
    void ReplayRecorded(const Replay& replay) override {
      if (saved) saved->ReplayRecorded(replay);
    }
    void Pickup(int, int) override {}
  };
  StageEvents _events;
};

}  // namespace world
