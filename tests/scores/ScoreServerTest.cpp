// The score boards of the lobby program, tried as a cheater would: submissions sent to a running
// server over HTTP (an edited time, a lost round, a replay from the future, a forged signature,
// another player's run under my key, a flood from one address), each refused with its reason and
// nothing of it stored; and two servers on one Redis serving one board.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ScratchServers.h"
#include "engine/net/HttpClient.h"
#include "lobby/scores/ScoreWire.h"
#include "tests/common/MissionRuns.h"

namespace {

using scoretest::Runs;

std::string LobbyBinary() { return std::string(WB_BIN_DIR) + "/whirlbump-lobby"; }

// The lobby program on a loopback port of its own, its boards in `extra`'s place.
class ScoreServer {
 public:
  bool Start(const std::string& dir, const std::vector<std::string>& extra) {
    _port = scoretest::FreeLoopbackPort();
    std::vector<std::string> argv{LobbyBinary(), "--listen", "127.0.0.1:" + std::to_string(_port), "--log-file",
                                  dir + "/lobby-" + std::to_string(_port) + ".log"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    _pid = scoretest::Spawn(argv);
    if (_pid <= 0) return false;
    engine::HttpClient probe(Url());
    for (int i = 0; i < 250; ++i) {
      if (probe.Get("/v1/health").status == 200) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  ~ScoreServer() { scoretest::StopProcess(_pid); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }

 private:
  pid_t _pid = -1;
  int _port = 0;
};

struct Sent {
  int status = 0;
  scores::SubmitAnswer answer;
};

Sent Submit(engine::HttpClient& http, const scores::Submission& s) {
  const auto r = http.PostJson(scores::SUBMIT_PATH_CLIENT, s.ToJson());
  Sent out;
  out.status = r.status;
  EXPECT_TRUE(scores::SubmitAnswer::FromJson(r.body, out.answer)) << r.status << " " << r.error << " " << r.body;
  return out;
}

scores::Board BoardOf(engine::HttpClient& http, int level, const std::string& player = "") {
  const auto r = http.PostJson(scores::BOARD_PATH_CLIENT, scores::BoardQueryJson(level, player, {}));
  scores::Board b;
  std::string why;
  EXPECT_EQ(r.status, 200) << r.body;
  EXPECT_TRUE(scores::Board::FromJson(r.body, b, why)) << why;
  return b;
}

class ScoreServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access(LobbyBinary().c_str(), X_OK) != 0) GTEST_SKIP() << "no whirlbump-lobby built";
    scoretest::FreshSession(clock);
  }
  void TearDown() override { engine::Time::SetClock(nullptr); }
  engine::TestClock clock;
  scoretest::ScratchDir dir;
};

TEST_F(ScoreServerTest, CheatsAreRefusedWithTheirReasonAndNothingOfThemIsStored) {
  const Runs& runs = Runs::Get();
  ASSERT_GT(runs.fast.ms, 0);
  ScoreServer server;
  ASSERT_TRUE(server.Start(dir.path(), {"--scores-db", dir.path() + "/boards.db", "--scores-version", "dev"}));
  engine::HttpClient http(server.Url());
  const auto me = scoretest::NewKey(), other = scoretest::NewKey();
  const auto texts = scoretest::Texts(runs.fast.rounds);

  // Another player's run, taken first by them.
  const Sent theirs = Submit(http, scoretest::Sign(texts, 0, runs.fast.ms, other, "Other"));
  ASSERT_TRUE(theirs.answer.ok) << theirs.answer.reason;

  std::vector<Replay> shorter = runs.slow.rounds;
  shorter[2].steps -= 10;
  std::vector<std::string> future = scoretest::Texts(runs.slow.rounds);
  future[1].replace(0, future[1].find('\n'), "whirlbump-replay 7");
  int lostMs = 0;
  for (const Replay& r : runs.lostFirst.rounds) lostMs += r.steps * 20;
  scores::Submission forged = scoretest::Sign(scoretest::Texts(runs.slow.rounds), 0, runs.slow.ms, me, "Me");
  forged.sig = scoretest::Sign(forged.rounds, 0, forged.ms, other, "Me").sig;

  struct Cheat {
    const char* what;
    scores::Submission s;
    int status;
    const char* code;
  } cheats[] = {
      {"a replay edited to a faster time", scoretest::Sign(scoretest::Texts(shorter), 0, runs.slow.ms - 200, me, "Me"), 422,
       "REPLAY_MISMATCH"},
      {"another player's run under my key", scoretest::Sign(texts, 0, runs.fast.ms, me, "Me"), 409, "OTHER_PLAYERS_RUN"},
      {"a valid run with a forged signature", forged, 403, "BAD_SIGNATURE"},
      {"a mission whose first round was lost", scoretest::Sign(scoretest::Texts(runs.lostFirst.rounds), 1, lostMs, me, "Me"),
       422, "ROUND_NOT_WON"},
      {"a replay from the future", scoretest::Sign(future, 0, runs.slow.ms, me, "Me"), 422, "UNKNOWN_VERSION"},
  };
  for (const Cheat& c : cheats) {
    const Sent s = Submit(http, c.s);
    EXPECT_EQ(s.status, c.status) << c.what;
    EXPECT_EQ(s.answer.code, c.code) << c.what << ": " << s.answer.reason;
    EXPECT_FALSE(s.answer.reason.empty()) << c.what;
  }
  for (int level : {0, 1}) {
    const scores::Board b = BoardOf(http, level, engine::crypto::PublicHex(me));
    EXPECT_FALSE(b.hasMine) << "mission " << level + 1 << ": nothing of the cheats is on the board";
    EXPECT_EQ(b.top.size(), level == 0 ? 1u : 0u);
  }

  // The honest run of mine still counts.
  const Sent mine = Submit(http, scoretest::Sign(scoretest::Texts(runs.slow.rounds), 0, runs.slow.ms, me, "Me"));
  ASSERT_TRUE(mine.answer.ok) << mine.answer.reason;
  EXPECT_EQ(mine.answer.rank, 2);
  const scores::Board b = BoardOf(http, 0, engine::crypto::PublicHex(me));
  ASSERT_EQ(b.top.size(), 2u);
  EXPECT_EQ(b.top[0].name, "Other");
  EXPECT_EQ(b.top[1].ms, runs.slow.ms);
}

// A thousand submissions within about a second from one address: all but the first few are
// refused as over the limit, with a time to come back, and none of them reaches the board.
TEST_F(ScoreServerTest, AThousandSubmissionsASecondFromOneAddress) {
  const Runs& runs = Runs::Get();
  ScoreServer server;
  ASSERT_TRUE(server.Start(dir.path(), {"--scores-db", dir.path() + "/boards.db", "--scores-version", "dev"}));
  const auto key = scoretest::NewKey();
  scores::Submission s = scoretest::Sign(scoretest::Texts(runs.fast.rounds), 0, runs.fast.ms, key, "Flood");
  s.sig[0] = s.sig[0] == 'a' ? 'b' : 'a';  // every one forged: none may be stored whatever gets through
  const std::string body = s.ToJson();
  std::atomic<int> limited{0}, looked{0}, other{0}, withRetry{0};
  std::vector<std::thread> threads;
  const auto t0 = std::chrono::steady_clock::now();
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      engine::HttpClient http(server.Url());
      for (int i = 0; i < 125; ++i) {
        const auto r = http.PostJson(scores::SUBMIT_PATH_CLIENT, body);
        if (r.status == 429) {
          ++limited;
          scores::SubmitAnswer a;
          if (scores::SubmitAnswer::FromJson(r.body, a) && a.code == "RATE_LIMITED") ++withRetry;
        } else if (r.status == 403) {
          ++looked;
        } else {
          ++other;
        }
      }
    });
  for (auto& t : threads) t.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  RecordProperty("flood_seconds", std::to_string(seconds));
  EXPECT_EQ(other.load(), 0);
  EXPECT_LE(looked.load(), 11) << "the burst of one address, and at most one token earned back meanwhile";
  EXPECT_GE(limited.load(), 989);
  EXPECT_EQ(withRetry.load(), limited.load());
  engine::HttpClient http(server.Url());
  EXPECT_TRUE(BoardOf(http, 0).top.empty());
}

// Several servers behind one address keep one board in Redis: a run taken through one is a
// duplicate through the other, and both show the same rows.
TEST_F(ScoreServerTest, TwoServersOnOneRedisServeOneBoard) {
  scoretest::ScratchRedis redis;
  if (redis.url().empty()) GTEST_SKIP() << "no redis-server here";
  const Runs& runs = Runs::Get();
  ScoreServer a, b;
  ASSERT_TRUE(a.Start(dir.path(), {"--redis", redis.url(), "--scores-version", "dev"}));
  ASSERT_TRUE(b.Start(dir.path(), {"--redis", redis.url(), "--scores-version", "dev"}));
  engine::HttpClient viaA(a.Url()), viaB(b.Url());
  const auto alice = scoretest::NewKey(), bob = scoretest::NewKey();
  const auto run = scoretest::Sign(scoretest::Texts(runs.fast.rounds), 0, runs.fast.ms, alice, "Alice");
  ASSERT_TRUE(Submit(viaA, run).answer.ok);
  EXPECT_EQ(Submit(viaB, run).answer.code, "DUPLICATE");
  EXPECT_EQ(Submit(viaB, scoretest::Sign(run.rounds, 0, run.ms, bob, "Bob")).answer.code, "OTHER_PLAYERS_RUN");
  const auto bobs = Submit(viaB, scoretest::Sign(scoretest::Texts(runs.slow.rounds), 0, runs.slow.ms, bob, "Bob"));
  ASSERT_TRUE(bobs.answer.ok) << bobs.answer.reason;
  for (engine::HttpClient* via : {&viaA, &viaB}) {
    const scores::Board board = BoardOf(*via, 0, engine::crypto::PublicHex(bob));
    ASSERT_EQ(board.top.size(), 2u);
    EXPECT_EQ(board.top[0].name, "Alice");
    EXPECT_EQ(board.mine.rank, 2);
  }
}

TEST_F(ScoreServerTest, BoardsThatCannotBeOpenedStopTheServerWithAReason) {
  const pid_t pid = scoretest::Spawn({LobbyBinary(), "--listen", "127.0.0.1:0", "--scores-db", "/proc/nowhere/x.db"});
  ASSERT_GT(pid, 0);
  int status = 0;
  for (int i = 0; i < 500 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
