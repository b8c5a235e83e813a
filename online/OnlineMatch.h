// The match as an online session plays it: the match state and its pure step behind the session's
// game interface. Input bytes become the match's own actions (a press, a release, a reversal), so
// an online match replays as a same-screen match of the same roles.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "match/MatchState.h"
#include "match/MatchStep.h"
#include "match/Replay.h"
#include "online/OnlineGame.h"

namespace online {

class OnlineMatch final : public OnlineGame {
 public:
  explicit OnlineMatch(const OnlineSetup& setup);
  void Save(std::vector<uint8_t>& into) const override;
  void Load(const std::vector<uint8_t>& from) override;
  void Step(const InputRow& row) override;
  uint64_t Digest() const override;
  bool Over() const override { return _state.over; }

  const MatchState& State() const { return _state; }
  // What the last step did (for a view; a rolled-back step's events come again when re-run).
  const MatchEvents& Events() const { return _events; }
  // The actions a row turns into after the previous row, in ascending role id (what a replay
  // records).
  static void Actions(const std::array<uint8_t, MAX_ROLES>& before, const InputRow& row,
                      std::vector<StepAction>& out);

 private:
  MatchState _state;
  std::array<uint8_t, MAX_ROLES> _prev{};  // the last row each role's actions were made from
  MatchEvents _events;
  StepInput _in;
};

GameFactory OnlineMatchFactory();

// The replay of an online match from its confirmed rows: a same-screen match of the same roles
// with the actions the rows made, checked every second by the state digest, so `whirlbump
// replay FILE --headless --digest` verifies it on any device.
Replay OnlineReplay(const OnlineSetup& setup, const std::vector<InputRow>& rows, bool finished);

}  // namespace online
