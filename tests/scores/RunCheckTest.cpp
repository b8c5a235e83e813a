// A mission run is taken only when its rounds play back to what they claim: edited times, lost
// rounds, other missions' rounds, rearranged roles and replays of other versions are refused
// with their own reasons.
#include <gtest/gtest.h>

#include <functional>

#include "tests/common/MissionRuns.h"
#include "lobby/scores/RunCheck.h"

namespace {

using scoretest::Runs;

struct Cheat {
  const char* what;
  std::function<void(std::vector<Replay>& rounds, int& ms)> edit;
  // Applied to the encoded texts, after `edit` (for edits the replay type cannot express).
  std::function<void(std::vector<std::string>& texts)> editText;
  const char* code;  // empty: accepted
};

void ReplaceOnce(std::string& s, const std::string& from, const std::string& to) {
  const auto at = s.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  s.replace(at, from.size(), to);
}

class RunCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { scoretest::FreshSession(clock); }
  void TearDown() override { engine::Time::SetClock(nullptr); }
  engine::TestClock clock;
};

TEST_F(RunCheckTest, OnlyRunsThatPlayBackToTheirClaimAreTaken) {
  const Runs& runs = Runs::Get();
  ASSERT_GT(runs.fast.ms, 0) << "the chasing player wins mission 1";
  ASSERT_EQ(runs.lostFirst.rounds.size(), 3u);
  ASSERT_FALSE(runs.lostFirst.result.rounds[0].won) << "mission 2's first round is lost in this run";

  const Cheat cheats[] = {
      {"the run as played", nullptr, nullptr, ""},
      {"a round cut shorter, its checksum left",
       nullptr,
       [](std::vector<std::string>& t) {
         Replay r;
         std::string why;
         ASSERT_TRUE(Replay::Decode(t[1], r, why));
         ReplaceOnce(t[1], "end 1 " + std::to_string(r.steps), "end 1 " + std::to_string(r.steps - 25));
       },
       "BAD_REQUEST"},
      {"a round cut shorter and written anew",
       [](std::vector<Replay>& r, int& ms) {
         r[1].steps -= 25;
         ms -= 25 * 20;
       },
       nullptr, "REPLAY_MISMATCH"},
      {"the presses made earlier",
       [](std::vector<Replay>& r, int&) {
         ASSERT_FALSE(r[2].inputs.empty());
         for (ReplayInput& in : r[2].inputs) in.step = std::max(0, in.step - 7);
       },
       nullptr, "REPLAY_MISMATCH"},
      {"a faster total claimed", [](std::vector<Replay>&, int& ms) { ms -= 1000; }, nullptr, "TIME_MISMATCH"},
      {"a replay from a newer game",
       nullptr,
       [](std::vector<std::string>& t) { ReplaceOnce(t[0], "whirlbump-replay " + std::to_string(Replay::kFormatVersion) + "\n", "whirlbump-replay 9\n"); },
       "UNKNOWN_VERSION"},
      {"another game version", [](std::vector<Replay>& r, int&) { r[2].gameVersion = "0.1.0"; }, nullptr,
       "UNKNOWN_VERSION"},
      {"a round of another mission", [](std::vector<Replay>& r, int&) { r[1].level = 1; }, nullptr, "NOT_A_MISSION"},
      {"rounds out of order", [](std::vector<Replay>& r, int&) { std::swap(r[0].round, r[1].round); }, nullptr,
       "NOT_A_MISSION"},
      {"a same-screen match", [](std::vector<Replay>& r, int&) { r[0].mode = 2; }, nullptr, "NOT_A_MISSION"},
      {"the opponent left out",
       [](std::vector<Replay>& r, int&) { r[0].roles.erase(r[0].roles.begin()); },
       nullptr, "NOT_A_MISSION"},
      {"the opponent moved to the edge", [](std::vector<Replay>& r, int&) { r[0].roles[0].bx = 4900; }, nullptr,
       "NOT_A_MISSION"},
      {"the opponent's button pressed",
       [](std::vector<Replay>& r, int&) { r[0].inputs.insert(r[0].inputs.begin(), ReplayInput{0, 1, 1}); },
       nullptr, "NOT_A_MISSION"},
      {"two rounds only",
       [](std::vector<Replay>& r, int& ms) {
         ms -= r[2].steps * 20;
         r.pop_back();
       },
       nullptr, "NOT_A_MISSION"},
  };
  for (const Cheat& c : cheats) {
    SCOPED_TRACE(c.what);
    std::vector<Replay> rounds = runs.fast.rounds;
    int ms = runs.fast.ms;
    if (c.edit) c.edit(rounds, ms);
    std::vector<std::string> texts = scoretest::Texts(rounds);
    if (c.editText) c.editText(texts);
    const scores::RunVerdict v = scores::CheckRun(texts, 0, ms, {});
    if (*c.code == 0) {
      EXPECT_TRUE(v.ok) << v.code << ": " << v.reason;
      EXPECT_EQ(v.ms, runs.fast.ms);
      EXPECT_EQ(v.runId.size(), 64u);
    } else {
      EXPECT_FALSE(v.ok);
      EXPECT_EQ(v.code, c.code) << v.reason;
      EXPECT_FALSE(v.reason.empty());
    }
  }
}

// A lost round stays lost whatever the file says of its winner: the winner is read from the
// round played here.
TEST_F(RunCheckTest, ALostRoundIsRefusedEvenWithItsWinnerEdited) {
  const Runs& runs = Runs::Get();
  std::vector<Replay> rounds = runs.lostFirst.rounds;
  int ms = 0;
  for (const Replay& r : rounds) ms += r.steps * 20;
  scores::RunVerdict v = scores::CheckRun(scoretest::Texts(rounds), 1, ms, {});
  EXPECT_EQ(v.code, "ROUND_NOT_WON") << v.reason;
  EXPECT_NE(v.reason.find("round 1"), std::string::npos) << v.reason;

  rounds[0].winner = 3;
  rounds[0].finished = true;
  v = scores::CheckRun(scoretest::Texts(rounds), 1, ms, {});
  EXPECT_EQ(v.code, "ROUND_NOT_WON") << v.reason;
}

// The same play gives the same run id, another play another: duplicates are found by what was
// played, not by the file's bytes (a new date or name in the file changes nothing).
TEST_F(RunCheckTest, TheRunIdComesFromThePlayNotTheFile) {
  const Runs& runs = Runs::Get();
  ASSERT_GT(runs.slow.ms, 0);
  const auto a = scores::CheckRun(scoretest::Texts(runs.fast.rounds), 0, runs.fast.ms, {});
  std::vector<Replay> renamed = runs.fast.rounds;
  for (Replay& r : renamed) {
    r.started = "2031-01-01T00:00:00Z";
    r.roles.back().name = "someone else";
  }
  const auto b = scores::CheckRun(scoretest::Texts(renamed), 0, runs.fast.ms, {});
  const auto c = scores::CheckRun(scoretest::Texts(runs.slow.rounds), 0, runs.slow.ms, {});
  ASSERT_TRUE(a.ok && b.ok && c.ok) << a.reason << b.reason << c.reason;
  EXPECT_EQ(a.runId, b.runId);
  EXPECT_NE(a.runId, c.runId);
}

// A server told which versions it plays refuses its own build's replays once that is not one.
TEST_F(RunCheckTest, PlayableVersionsAreAList) {
  const Runs& runs = Runs::Get();
  scores::RunCheckOptions opt;
  opt.playableVersions = {"2.0.0"};
  const auto v = scores::CheckRun(scoretest::Texts(runs.fast.rounds), 0, runs.fast.ms, opt);
  EXPECT_EQ(v.code, "UNKNOWN_VERSION");
  opt.playableVersions.insert(runs.fast.rounds[0].gameVersion);
  EXPECT_TRUE(scores::CheckRun(scoretest::Texts(runs.fast.rounds), 0, runs.fast.ms, opt).ok);
}

}  // namespace
