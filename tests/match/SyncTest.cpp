// Rollback at every step: for every scripted match, restoring the state saved k steps back and
// playing those steps again gives, at every step, the digest of the straight run. Catches state
// the step keeps outside the saved value (an order, a counter, a list).
#include "MatchFixture.h"
#include "ScriptedMatches.h"
#include "match/ReplaySim.h"

using SyncTest = MatchTest;

TEST_F(SyncTest, EveryStepReplayedFromASnapshotGivesTheStraightDigest) {
  const auto replays = scripted::AllReplays();
  ASSERT_GE(replays.size(), 16u);
  for (const auto& [name, replay] : replays) {
    std::vector<uint64_t> straight;  // whole-state digest after every step, index = step
    {
      ReplaySim sim(replay);
      straight.push_back(sim.state().Digest());
      while (sim.Step()) straight.push_back(sim.state().Digest());
      ASSERT_TRUE(sim.Matches()) << name;
    }
    for (int k : {1, 7, 15}) {
      ReplaySim sim(replay);
      // The last k + 1 saved states as bytes, the chain beside each, by step.
      std::vector<std::vector<uint8_t>> saved(static_cast<size_t>(k) + 1);
      std::vector<uint64_t> chains(saved.size());
      auto slot = [&](int step) { return static_cast<size_t>(step) % saved.size(); };
      sim.state().Save(saved[slot(0)]);
      for (int step = 1; step < static_cast<int>(straight.size()); ++step) {
        ASSERT_TRUE(sim.Step()) << name << " k=" << k << " step " << step;
        sim.state().Save(saved[slot(step)]);
        chains[slot(step)] = sim.chain();
        if (step < k) continue;
        // Back k steps, from the bytes, and forward again; play goes on from the re-played state.
        const std::vector<uint8_t>& back = saved[slot(step - k)];
        std::string reason;
        ASSERT_TRUE(sim.RestoreBuffer(back.data(), back.size(), chains[slot(step - k)], reason)) << reason;
        for (int i = 0; i < k; ++i) ASSERT_TRUE(sim.Step()) << name << " k=" << k << " step " << step;
        ASSERT_EQ(sim.state().Digest(), straight[static_cast<size_t>(step)]) << name << " k=" << k << " step " << step;
      }
      EXPECT_FALSE(sim.Step()) << name << " k=" << k << ": ends where the straight run ended";
      EXPECT_TRUE(sim.Matches()) << name << " k=" << k;
    }
  }
}
