// A small deterministic game for the online session's tests and benchmarks: discs that turn,
// thrust, bump and fall off a square, with a random state in the step, so that anything the
// session fails to save or restore shows in the digest. Not the match.
#pragma once
#include <array>
#include <cstdint>

#include "online/OnlineGame.h"

namespace online {

class TestGame final : public OnlineGame {
 public:
  // maxSteps: the match ends there at the latest, so every run has a final step.
  explicit TestGame(const OnlineSetup& setup, int maxSteps = 3000);
  void Save(std::vector<uint8_t>& into) const override;
  void Load(const std::vector<uint8_t>& from) override;
  void Step(const InputRow& row) override;
  uint64_t Digest() const override;
  bool Over() const override;
  int StepCount() const { return static_cast<int>(_s.step); }
  int X(int role) const { return _s.disc[role].x; }
  bool Thrusting(int role) const { return _s.disc[role].thrust != 0; }

 private:
  struct Disc {
    int32_t x = 0, y = 0, vx = 0, vy = 0;
    uint8_t dir = 0, thrust = 0, reversed = 0, out = 1;
  };
  struct State {
    uint32_t rng = 0, step = 0, maxSteps = 0;
    std::array<Disc, MAX_ROLES> disc{};
  };
  uint32_t Next();
  State _s;
};

// A game factory for sessions (maxSteps as above).
GameFactory TestGameFactory(int maxSteps = 3000);

}  // namespace online
