// The rollback path forced at every step gives the same digest at every step as a straight run;
// and a game that leaves part of its state out of its snapshot is caught by the same check.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "online/Rollback.h"
#include "online/TestGame.h"

namespace {

using online::InputRow;
using online::OnlineSetup;
using online::Rollback;
using online::TestGame;

// Scripted rows: presses held for a random while, reversals now and then, role 4 gone half-way.
std::vector<InputRow> ScriptedRows(uint32_t seed, int steps) {
  std::mt19937 rng(seed);
  std::vector<InputRow> rows(steps);
  InputRow cur{};
  for (int s = 0; s < steps; ++s) {
    for (int r = 0; r < online::MAX_ROLES; ++r) {
      if (rng() % 9 == 0) cur[r] ^= online::INPUT_THRUST;
      if (rng() % 40 == 0) cur[r] ^= online::INPUT_REVERSED;
    }
    if (s == steps / 2) cur[3] = online::INPUT_GONE;
    rows[s] = cur;
  }
  return rows;
}

// A game whose snapshot forgets the random state: the fault the check exists to catch.
class LeakyGame final : public online::OnlineGame {
 public:
  explicit LeakyGame(const OnlineSetup& s) : _g(s), _rngShadow(s.seed) {}
  void Save(std::vector<uint8_t>& into) const override { _g.Save(into); }
  void Load(const std::vector<uint8_t>& from) override { _g.Load(from); }
  void Step(const InputRow& row) override {
    InputRow r = row;
    _rngShadow = _rngShadow * 1103515245u + 12345u;  // state outside the snapshot
    if ((_rngShadow >> 16) % 7 == 0) r[0] ^= online::INPUT_THRUST;
    _g.Step(r);
  }
  uint64_t Digest() const override { return _g.Digest(); }
  bool Over() const override { return _g.Over(); }

 private:
  TestGame _g;
  uint32_t _rngShadow;
};

template <class Game>
std::vector<uint64_t> StraightDigests(const OnlineSetup& setup, const std::vector<InputRow>& rows) {
  Game g(setup);
  std::vector<uint64_t> d;
  for (const InputRow& r : rows) {
    g.Step(r);
    d.push_back(g.Digest());
  }
  return d;
}

// Every step: the prediction for every role is wrong (the opposite thrust), the confirmation of
// step t - k arrives, and the device rolls back k steps and re-runs them.
template <class Game>
std::vector<uint64_t> RolledBackDigests(const OnlineSetup& setup, const std::vector<InputRow>& rows, int k,
                                        std::vector<int>* depths = nullptr) {
  Game g(setup);
  Rollback rb(g, online::MAX_ROLES);
  int n = static_cast<int>(rows.size());
  for (int t = 0; t < n + k; ++t) {
    if (t < n)
      for (int r = 0; r < online::MAX_ROLES; ++r) rb.SetKnown(r, t, rows[t][r] ^ online::INPUT_THRUST);
    if (t >= k) rb.Confirm(rows[t - k]);
    Rollback::Work w = rb.AdvanceTo(std::min(t + 1, n));
    if (depths) depths->push_back(w.depth);
  }
  return rb.FinalDigests();
}

class RollbackSync : public ::testing::TestWithParam<int> {};

TEST_P(RollbackSync, RollingBackEveryStepEqualsTheStraightRunDigestByDigest) {
  const int k = GetParam();
  for (uint32_t seed : {1u, 7u, 1234u}) {
    OnlineSetup setup{seed, 0x3f, 0};
    auto rows = ScriptedRows(seed, 400);
    auto straight = StraightDigests<TestGame>(setup, rows);
    std::vector<int> depths;
    auto rolled = RolledBackDigests<TestGame>(setup, rows, k, &depths);
    ASSERT_EQ(rolled.size(), straight.size()) << "seed " << seed;
    for (size_t s = 0; s < straight.size(); ++s) ASSERT_EQ(rolled[s], straight[s]) << "seed " << seed << " step " << s;
    // The path really was taken: once the pipe is full every update takes back k steps.
    for (size_t t = k + 1; t < rows.size(); ++t) ASSERT_EQ(depths[t], k) << "update " << t;
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, RollbackSync, ::testing::Values(1, 7, 15));

TEST(RollbackSyncCheck, CatchesStateLeftOutOfTheSnapshot) {
  OnlineSetup setup{5, 0x3f, 0};
  auto rows = ScriptedRows(5, 300);
  auto straight = StraightDigests<LeakyGame>(setup, rows);
  auto rolled = RolledBackDigests<LeakyGame>(setup, rows, 7);
  EXPECT_NE(rolled, straight);
}

TEST(Rollback, StopsAtThePredictionCapAndGoesOnWhenRowsCome) {
  OnlineSetup setup{3, 0x03, 0};
  TestGame g(setup);
  Rollback rb(g, online::MAX_ROLES);
  Rollback::Work w = rb.AdvanceTo(40);
  EXPECT_TRUE(w.capped);
  EXPECT_EQ(rb.Present(), online::PREDICTION_CAP);
  for (int s = 0; s < 10; ++s) rb.Confirm(InputRow{});
  w = rb.AdvanceTo(40);
  EXPECT_EQ(rb.Present(), 10 + online::PREDICTION_CAP);
  EXPECT_EQ(w.depth, 0);  // the prediction (nothing pressed) was right
  EXPECT_EQ(rb.FinalEnd(), 10);
}

TEST(Rollback, PredictsTheLastKnownInputAndKeepsAGoneRoleGone) {
  OnlineSetup setup{3, 0x07, 0};
  TestGame g(setup);
  Rollback rb(g, online::MAX_ROLES);
  InputRow first{};
  first[1] = online::INPUT_THRUST;
  first[2] = online::INPUT_GONE;
  rb.Confirm(first);
  rb.SetKnown(0, 3, online::INPUT_REVERSED);
  rb.SetKnown(2, 3, online::INPUT_THRUST);  // late words from a role that left count for nothing
  InputRow at2 = rb.Predicted(2), at5 = rb.Predicted(5);
  EXPECT_EQ(at2[0], 0);
  EXPECT_EQ(at5[0], online::INPUT_REVERSED);
  EXPECT_EQ(at5[1], online::INPUT_THRUST);
  EXPECT_EQ(at5[2], online::INPUT_GONE);
}

}  // namespace
