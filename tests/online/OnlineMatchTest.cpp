// The real match behind the online session: rolled back at every step it plays the straight run
// digest by digest, six devices over a lossy network end on the same state, and the replay made
// from the confirmed rows plays back to that state in the replay player.
#include <gtest/gtest.h>

#include <random>

#include "match/ReplaySim.h"
#include "online/OnlineMatch.h"
#include "online/Rollback.h"
#include "tests/online/OnlineRig.h"

namespace {

using online::InputRow;

std::vector<InputRow> MatchRows(uint32_t seed, int steps) {
  std::mt19937 rng(seed);
  std::vector<InputRow> rows(steps);
  InputRow cur{};
  for (int s = 0; s < steps; ++s) {
    for (int r = 0; r < online::MAX_ROLES; ++r) {
      // Short presses, long pauses: roles stay in long enough to bump and fall.
      if ((cur[r] & online::INPUT_THRUST) ? rng() % 6 == 0 : rng() % 25 == 0) cur[r] ^= online::INPUT_THRUST;
      if (rng() % 60 == 0) cur[r] ^= online::INPUT_REVERSED;
    }
    if (s == steps / 3) cur[4] = online::INPUT_GONE;
    rows[s] = cur;
  }
  return rows;
}

class MatchRollback : public ::testing::TestWithParam<int> {};

TEST_P(MatchRollback, EveryStepRolledBackPlaysTheStraightMatch) {
  const int k = GetParam();
  const online::OnlineSetup setup{1, 0x3f, 0};
  const auto rows = MatchRows(9, 600);
  online::OnlineMatch straight(setup);
  std::vector<uint64_t> want;
  for (const auto& r : rows) {
    straight.Step(r);
    want.push_back(straight.Digest());
  }
  online::OnlineMatch g(setup);
  online::Rollback rb(g, online::MAX_ROLES);
  const int n = static_cast<int>(rows.size());
  for (int t = 0; t < n + k; ++t) {
    if (t < n)
      for (int r = 0; r < online::MAX_ROLES; ++r) rb.SetKnown(r, t, rows[t][r] ^ online::INPUT_THRUST);
    if (t >= k) rb.Confirm(rows[t - k]);
    rb.AdvanceTo(std::min(t + 1, n));
  }
  ASSERT_EQ(rb.FinalDigests().size(), want.size());
  for (size_t s = 0; s < want.size(); ++s) ASSERT_EQ(rb.FinalDigests()[s], want[s]) << "step " << s;
  EXPECT_EQ(g.State().LegacyDigest(), straight.State().LegacyDigest());
  // Long enough to roll back through bumps and crashes, not a match over at once.
  EXPECT_GT(straight.State().step, 300);
  EXPECT_GT(straight.State().lostCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, MatchRollback, ::testing::Values(1, 7, 15));

TEST(OnlineMatch, SixDevicesEndOnOneMatchWhoseReplayPlaysBackToIt) {
  onlinetest::Rig rig(6, 31, {online::OnlineMatchFactory()});
  rig.net.SetDefault({50, 10, 0.03, 0.02, 0.02});
  ASSERT_TRUE(rig.Join(12));
  rig.RunUntil(rig.now + 120000, [&] { return rig.AllEnded(); });
  ASSERT_TRUE(rig.AllEnded());
  auto& host = *rig.all[0].host;
  ASSERT_EQ(host.End().reason, online::EndReason::END_OVER) << host.End().message;
  const auto* hostGame = static_cast<online::OnlineMatch*>(host.Game());
  EXPECT_TRUE(hostGame->State().over);
  for (auto& d : rig.all) {
    EXPECT_EQ(d.Core().End().reason, online::EndReason::END_OVER) << d.Core().End().message;
    EXPECT_EQ(d.Core().End().finalDigest, host.End().finalDigest);
    EXPECT_EQ(static_cast<online::OnlineMatch*>(d.Core().Game())->State().LegacyDigest(),
              hostGame->State().LegacyDigest());
  }
  // The replay goes through its text form and the replay player, as a kept file would.
  Replay written = online::OnlineReplay(host.Setup(), host.ConfirmedRows(), true);
  Replay read;
  std::string why;
  ASSERT_TRUE(Replay::Decode(written.Encode(), read, why)) << why;
  ReplaySim sim(read);
  for (int i = 0; i < 1000000 && sim.Step();) ++i;
  EXPECT_TRUE(sim.Matches());
  EXPECT_EQ(sim.state().LegacyDigest(), hostGame->State().LegacyDigest());
  EXPECT_TRUE(read.finished);
  EXPECT_GT(read.steps, 100);  // seconds of play with bumps and crashes, not an instant end
  EXPECT_GT(read.inputs.size(), 20u);
}

TEST(OnlineMatch, APlayerWhoLeavesLetsGoOfTheButtonAndNothingMore) {
  std::array<uint8_t, online::MAX_ROLES> before{};
  before[0] = online::INPUT_THRUST | online::INPUT_REVERSED;
  before[1] = online::INPUT_THRUST;
  InputRow row{};
  row[0] = online::INPUT_GONE;
  row[1] = online::INPUT_REVERSED;  // a reversal and a release in one step
  std::vector<StepAction> out;
  online::OnlineMatch::Actions(before, row, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].roleId, 1);
  EXPECT_EQ(out[0].action, static_cast<int>(KeyAction::FIRE_STOP));
  EXPECT_EQ(out[1].action, static_cast<int>(KeyAction::REDIR));
  EXPECT_EQ(out[2].action, static_cast<int>(KeyAction::FIRE_STOP));
  out.clear();
  before = {online::INPUT_GONE};
  online::OnlineMatch::Actions(before, InputRow{online::INPUT_THRUST}, out);
  EXPECT_TRUE(out.empty());
}

}  // namespace
