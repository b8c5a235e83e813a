// The game's queue of mission runs for the boards: a run made offline is kept in the saves
// folder (also across a restart) and sent once a server answers; an answer that says "later"
// keeps it, a refusal drops it with its reason; the player's identity stays the same.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "lobby/scores/ScoreWire.h"
#include "services/ScoreClient.h"
#include "tests/services/ServicesTestUtil.h"

namespace {

// A won round of mission 1 as the game records it (only what the queue looks at).
Replay WonRound(int round, int steps) {
  Replay r;
  r.mode = 1;
  r.level = 0;
  r.round = round;
  r.playerId = 3;
  r.finished = true;
  r.winner = 3;
  r.steps = steps;
  return r;
}

class ScoreClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    dir = FreshTempDir("scoreclient");
    ScoreClient::ResetForTests();
  }
  void TearDown() override {
    ScoreClient::ResetForTests();
    std::filesystem::remove_all(dir);
    engine::Log::SetEcho(true);
  }
  std::string dir;
};

TEST_F(ScoreClientTest, ARunMadeOfflineIsKeptAndSentLater) {
  ScoreClient::Instance().Open(dir, "", "Ana");
  const std::string id = ScoreClient::Instance().playerId();
  std::string why;
  ASSERT_TRUE(ScoreClient::Instance().QueueRun(0, {WonRound(1, 100), WonRound(2, 120), WonRound(3, 90)}, why)) << why;
  EXPECT_FALSE(ScoreClient::Instance().QueueRun(0, {WonRound(1, 100), WonRound(3, 120), WonRound(2, 90)}, why))
      << "rounds out of order are no run";
  EXPECT_EQ(ScoreClient::Instance().SendQueued(), 0) << "no server: it waits";

  // A restart, now with a server that is not there, then one that asks to wait, then one that takes it.
  ScoreClient::ResetForTests();
  ScoreClient& c = ScoreClient::Instance();
  c.Open(dir, "http://127.0.0.1:9", "Ana");
  EXPECT_EQ(c.playerId(), id) << "the same identity after a restart";
  EXPECT_EQ(c.queued(), 1u);
  std::vector<std::string> bodies;
  int answer = 0;
  c.SetTransport([&](const std::string& path, const std::string& body) {
    bodies.push_back(body);
    if (answer == 0) return ScoreClient::Reply{0, "", "connection refused"};
    if (answer == 429) return ScoreClient::Reply{429, R"({"ok":false,"code":"RATE_LIMITED","reason":"later"})", ""};
    return ScoreClient::Reply{200, R"({"ok":true,"rank":3,"best_ms":6200,"new_best":true})", ""};
  });
  EXPECT_EQ(c.SendQueued(), 0);
  answer = 429;
  EXPECT_EQ(c.SendQueued(), 0);
  EXPECT_EQ(c.queued(), 1u);
  answer = 200;
  EXPECT_EQ(c.SendQueued(), 1);
  EXPECT_EQ(c.queued(), 0u);
  ASSERT_EQ(bodies.size(), 3u);
  scores::Submission s;
  ASSERT_TRUE(scores::Submission::FromJson(bodies.back(), s, why)) << why;
  EXPECT_EQ(s.player, id);
  EXPECT_EQ(s.name, "Ana");
  EXPECT_EQ(s.ms, (100 + 120 + 90) * 20);
  EXPECT_EQ(s.rounds.size(), 3u);
  EXPECT_TRUE(engine::crypto::VerifyHex(s.SigningText(), s.sig, id));

  // Sent is sent: a restart finds the queue empty.
  ScoreClient::ResetForTests();
  ScoreClient::Instance().Open(dir, "", "Ana");
  EXPECT_EQ(ScoreClient::Instance().queued(), 0u);
}

TEST_F(ScoreClientTest, ARefusedRunLeavesTheQueueWithItsReason) {
  ScoreClient& c = ScoreClient::Instance();
  c.Open(dir, "http://127.0.0.1:9", "Ana");
  std::string why;
  ASSERT_TRUE(c.QueueRun(0, {WonRound(1, 100), WonRound(2, 120), WonRound(3, 90)}, why));
  ASSERT_TRUE(c.QueueRun(0, {WonRound(1, 101), WonRound(2, 120), WonRound(3, 90)}, why));
  c.SetTransport([](const std::string&, const std::string&) {
    return ScoreClient::Reply{422, R"({"ok":false,"code":"REPLAY_MISMATCH","reason":"round 1 does not play back"})", ""};
  });
  EXPECT_EQ(c.SendQueued(), 2) << "a refusal is final: the queue does not hold it for ever";
  EXPECT_EQ(c.queued(), 0u);
  EXPECT_EQ(c.lastRefusal(), "round 1 does not play back");
}

TEST_F(ScoreClientTest, ABadNameOrADamagedQueueFallsBackWithoutLosingTheIdentity) {
  {
    ScoreClient::Instance().Open(dir, "", "Ana");
  }
  const std::string id = ScoreClient::Instance().playerId();
  ScoreClient::ResetForTests();
  std::ofstream(dir + "/score-queue.json") << "{ not json";
  ScoreClient& c = ScoreClient::Instance();
  c.Open(dir, "", "far too long a name, really");
  EXPECT_EQ(c.displayName(), "Player");
  EXPECT_FALSE(c.nameProblem().empty());
  EXPECT_EQ(c.queued(), 0u);
  EXPECT_EQ(c.playerId(), id);
}

}  // namespace
