// The two board backends pass one table of cases: best times kept, runs taken once, ranks with
// ties, the top ten, names, and what is stored surviving a reconnect.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ScratchServers.h"
#include "lobby/scores/ScoreStore.h"

namespace {

using scores::AddResult;
using scores::BoardRow;
using scores::RunRecord;
using scores::ScoreStore;

// Runs the same parameterized cases against a SQLite file and a live redis-server, reaching both
// through the ScoreStore interface. The fixture opens a store in a new scratch place before each
// case, so boards start empty. Its helpers turn small player numbers into ids and report a backend
// error as a test failure, which leaves the cases to check results alone. Opens that have to fail
// are covered by a plain test outside the fixture.
std::string Player(int n) {
  std::string p(64, '0');
  const std::string tail = std::to_string(n);
  // Zero padding makes text order equal number order, which the tie checks rely on: 14 becomes 62
  // zeros followed by "14".
  p.replace(64 - tail.size(), tail.size(), tail);
  return p;
}

struct Backend {
  const char* name;
  // Opens the store (again, for the reconnect case) in the scratch place of this run.
  std::function<std::unique_ptr<ScoreStore>(std::string& error)> open;
};

class ScoreStoreTest : public ::testing::TestWithParam<const char*> {
 protected:
  // The server has to be up before Open(), which picks the backend by whether redis is set. A skip
  // here leaves store null and the case body does not run.
  void SetUp() override {
    if (std::string(GetParam()) == "redis") {
      redis = std::make_unique<scoretest::ScratchRedis>();
      if (redis->url().empty()) GTEST_SKIP() << "no redis-server here";
    }
    std::string error;
    store = Open(error);
    ASSERT_TRUE(store) << error;
  }
  // A second call reaches the same data, since dir and redis live as long as the fixture.
  std::unique_ptr<ScoreStore> Open(std::string& error) {
    if (redis) return scores::OpenRedisScoreStore(redis->url(), error);
    return scores::OpenSqliteScoreStore(dir.path() + "/scores.db", error);
  }
  AddResult Add(const std::string& run, int player, int level, int ms, bool* best = nullptr,
                const std::string& name = "") {
    bool newBest = false;
    std::string error;
    const AddResult r =
        store->AddRun(RunRecord{run, Player(player), name.empty() ? "P" + std::to_string(player) : name, level, ms},
                      newBest, error);
    EXPECT_NE(r, AddResult::Failed) << error;
    if (best) *best = newBest;
    return r;
  }
  // A player without a row is no error: the call succeeds, found turns false and the returned row
  // means nothing.
  BoardRow Row(int level, int player, bool& found) {
    BoardRow row;
    std::string error;
    EXPECT_TRUE(store->Row(level, Player(player), row, found, error)) << error;
    return row;
  }
  std::vector<BoardRow> Top(int level) {
    std::vector<BoardRow> rows;
    std::string error;
    EXPECT_TRUE(store->Top(level, scores::BOARD_TOP, rows, error)) << error;
    return rows;
  }

  // Members are destroyed in reverse order: the store closes first, then the server stops, then
  // the folder goes.
  scoretest::ScratchDir dir;
  std::unique_ptr<scoretest::ScratchRedis> redis;
  std::unique_ptr<ScoreStore> store;
};

TEST_P(ScoreStoreTest, BestTimesRunsAndRanks) {
  bool best = false;
  EXPECT_EQ(Add("r1", 1, 0, 9000, &best), AddResult::Added);
  EXPECT_TRUE(best);
  EXPECT_EQ(Add("r2", 1, 0, 9500, &best), AddResult::Added) << "a slower run still counts as taken";
  EXPECT_FALSE(best);
  EXPECT_EQ(Add("r3", 1, 0, 8000, &best, "Renamed"), AddResult::Added);
  EXPECT_TRUE(best);
  EXPECT_EQ(Add("r3", 1, 0, 8000), AddResult::AlreadyMine);
  EXPECT_EQ(Add("r3", 2, 0, 8000), AddResult::OtherPlayers) << "a run is one player's, whoever sends it again";

  bool found = false;
  BoardRow me = Row(0, 1, found);
  ASSERT_TRUE(found);
  EXPECT_EQ(me.ms, 8000);
  EXPECT_EQ(me.rank, 1);
  EXPECT_EQ(me.name, "Renamed");
  Row(1, 1, found);
  EXPECT_FALSE(found) << "boards are per mission";
  Row(0, 2, found);
  EXPECT_FALSE(found) << "the refused run gave player 2 no row";

  // Ties fall in player order, on both backends.
  EXPECT_EQ(Add("r4", 3, 0, 8000), AddResult::Added);
  // Player 0 comes last yet ranks first, so arrival order does not decide a tie.
  EXPECT_EQ(Add("r5", 0, 0, 8000), AddResult::Added);
  EXPECT_EQ(Row(0, 0, found).rank, 1);
  EXPECT_EQ(Row(0, 1, found).rank, 2);
  EXPECT_EQ(Row(0, 3, found).rank, 3);
}

TEST_P(ScoreStoreTest, TheTopTenInOrderWithNames) {
  // Later players are faster (player 1 has 19900 ms, player 14 has 18600), so insertion order is
  // the reverse of rank order and players 14 to 5 make the top ten.
  for (int p = 1; p <= 14; ++p) Add("t" + std::to_string(p), p, 2, 20000 - p * 100, nullptr, "Név " + std::to_string(p));
  const auto top = Top(2);
  ASSERT_EQ(top.size(), 10u);
  for (size_t i = 0; i < top.size(); ++i) {
    EXPECT_EQ(top[i].rank, static_cast<int>(i) + 1);
    EXPECT_EQ(top[i].player, Player(14 - static_cast<int>(i)));
    EXPECT_EQ(top[i].ms, 20000 - (14 - static_cast<int>(i)) * 100);
    EXPECT_EQ(top[i].name, "Név " + std::to_string(14 - i));
  }
  EXPECT_TRUE(Top(3).empty());
  bool found = false;
  // Ranks go on past the ten listed rows.
  EXPECT_EQ(Row(2, 1, found).rank, 14);
}

TEST_P(ScoreStoreTest, WhatIsStoredOutlivesTheConnection) {
  Add("k1", 7, 4, 31000);
  std::string error;
  // The old connection closes before the new one opens. The redis server keeps running meanwhile,
  // so this case does not cover a server restart.
  store.reset();
  store = Open(error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(Add("k1", 7, 4, 31000), AddResult::AlreadyMine);
  bool found = false;
  EXPECT_EQ(Row(4, 7, found).ms, 31000);
  EXPECT_TRUE(found);
}

INSTANTIATE_TEST_SUITE_P(Backends, ScoreStoreTest, ::testing::Values("sqlite", "redis"),
                         [](const auto& info) { return std::string(info.param); });

TEST(ScoreStoreOpen, UnreachableOrUnusablePlacesAreRefusedWithAReason) {
  std::string error;
  EXPECT_FALSE(scores::OpenSqliteScoreStore("/proc/no/such/dir/scores.db", error));
  EXPECT_FALSE(error.empty());
  error.clear();
  const int port = scoretest::FreeLoopbackPort();
  EXPECT_FALSE(scores::OpenRedisScoreStore("redis://127.0.0.1:" + std::to_string(port), error));
  EXPECT_FALSE(error.empty());
  for (const char* bad : {"http://127.0.0.1:6379", "redis://host:99999", "redis://h:1/x"}) {
    // Cleared each time so that an earlier message cannot satisfy the next check.
    error.clear();
    EXPECT_FALSE(scores::OpenRedisScoreStore(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

}  // namespace
