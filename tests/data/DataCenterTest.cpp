// The progress rules: first run, best times, stars, gold, experience, arena and hero in use.
#include <cctype>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/GoldPayer.h"
#include "data/Rewards.h"
#include "match/MatchLinks.h"
#include "tests/data/TestHome.h"

TEST_F(StoreTest, FreshStoreRunsTheFirstRunSequence) {
  auto& dc = DataCenter::Instance();
  EXPECT_EQ(dc.useModeID(), 2001);
  EXPECT_EQ(dc.usePtID(), 2000);
  EXPECT_EQ(store().GetInt("Mall3001Record", -1), 2);
  EXPECT_EQ(store().GetInt("PtRecord2000", -1), 2);
  EXPECT_EQ(store().GetInt("useModeID", -1), 2001);
  EXPECT_EQ(store().GetInt("usePtID", -1), 2000);
  EXPECT_EQ(dc.GetGold(), 0);
  EXPECT_EQ(dc.GetLevel(), 0);
  EXPECT_FALSE(store().HasKey("MaxExp"));
  EXPECT_EQ(dc.GetMaxExp(), 10);
  EXPECT_EQ(store().GetInt("MaxExp", -1), 10);
}

// Both best-time records keep the lower time; 0 means no record yet.
TEST_F(StoreTest, BestTimesKeepTheLowerTime) {
  using Setter = int (DataCenter::*)(int, int);
  struct Record {
    const char* key;
    Setter set;
  } records[] = {{"Level0Record", &DataCenter::SetLevelRecordById}, {"Level0Record3r", &DataCenter::SetLevelRecord3rById}};
  struct Step {
    int t, returned, stored;
    bool flushed;
  } steps[] = {{5000, 5000, 5000, true}, {6000, 5000, 5000, false}, {5000, 5000, 5000, true}, {4000, 4000, 4000, true}};
  for (auto& r : records) {
    SCOPED_TRACE(r.key);
    auto& dc = DataCenter::Instance();
    for (auto& s : steps) {
      int before = store().flushCount();
      EXPECT_EQ((dc.*r.set)(0, s.t), s.returned) << s.t;
      EXPECT_EQ(store().GetInt(r.key, -1), s.stored);
      EXPECT_EQ(store().flushCount() > before, s.flushed) << s.t;
    }
  }
  // Level 1's record was never touched; the level list reads 0 for it.
  EXPECT_EQ(DataCenter::Instance().GetLevelRecordByID(1), 0);
  EXPECT_EQ(DataCenter::Instance().GetLevelRecord3rByID(0), 4000);
}

TEST_F(StoreTest, StarsKeepTheHigherCount) {
  auto& dc = DataCenter::Instance();
  EXPECT_EQ(dc.SetLevelStarNumByID(2, 1), 1);
  EXPECT_EQ(dc.SetLevelStarNumByID(2, 3), 3);
  EXPECT_EQ(dc.SetLevelStarNumByID(2, 2), 3);
  EXPECT_EQ(store().GetInt("Level2StarNum", -1), 3);
  EXPECT_EQ(dc.SetLevelStarNumByID(4, 0), 0);
  EXPECT_EQ(store().GetInt("Level4StarNum", -1), 0);
  EXPECT_TRUE(store().HasKey("Level4StarNum"));
}

// The setters read the held value through the cache, so a value written in an earlier run and
// never read in this one still counts.
TEST_F(StoreTest, RecordsFromAnEarlierRunStillBindTheSetters) {
  DataCenter::Instance().SetLevelRecordById(1, 3000);
  DataCenter::Instance().SetLevelStarNumByID(1, 3);
  Restart();
  auto& dc = DataCenter::Instance();
  EXPECT_TRUE(dc.dictRecord.empty() || !dc.dictRecord.count("Level1Record"));
  EXPECT_EQ(dc.SetLevelRecordById(1, 3500), 3000);
  EXPECT_EQ(dc.SetLevelStarNumByID(1, 2), 3);
  EXPECT_EQ(dc.dictRecord.at("Level1Record"), 3000);
}

TEST_F(StoreTest, GoldIsNeverNegative) {
  auto& dc = DataCenter::Instance();
  for (auto [in, held] : {std::pair{12, 12}, {-7, 0}, {0, 0}, {INT32_MAX, INT32_MAX}, {INT32_MIN, 0}}) {
    dc.SetGold(in);
    EXPECT_EQ(dc.GetGold(), held) << in;
  }
}

// Rewards and prices go through checked arithmetic: a balance near the int maximum stays there
// instead of wrapping negative (and then clamping to 0), and a price that cannot be paid,
// or that is negative, changes nothing.
TEST_F(StoreTest, GoldArithmeticSaturatesAndUnpayablePricesChangeNothing) {
  auto& dc = DataCenter::Instance();
  struct Case {
    int start, add, held;
  } adds[] = {{400, 5, 405}, {INT32_MAX - 2, 5, INT32_MAX}, {INT32_MAX, INT32_MAX, INT32_MAX}, {400, -500, 0},
              {400, INT32_MIN, 0}, {0, 0, 0}};
  for (auto c : adds) {
    dc.SetGold(c.start);
    EXPECT_EQ(dc.AddGold(c.add), c.held) << c.start << " + " << c.add;
    EXPECT_EQ(dc.GetGold(), c.held);
  }
  struct Spend {
    int start, price;
    bool paid;
    int held;
  } spends[] = {{400, 400, true, 0}, {400, 0, true, 400}, {400, 401, false, 400}, {400, -2000, false, 400},
                {400, INT32_MIN, false, 400}, {400, INT32_MAX, false, 400}, {0, 1, false, 0}};
  for (auto c : spends) {
    dc.SetGold(c.start);
    EXPECT_EQ(dc.SpendGold(c.price), c.paid) << c.start << " - " << c.price;
    EXPECT_EQ(dc.GetGold(), c.held) << c.start << " - " << c.price;
  }
  Restart();
  EXPECT_EQ(DataCenter::Instance().GetGold(), 0);
}

TEST_F(StoreTest, ExperienceGainsAtMostOneLevelPerCall) {
  struct Case {
    int level, cur, max, add;
    int level2, max2, cur2;
  } cases[] = {
      {0, 0, 0, 25, 1, 20, 15},   // a fresh store: the first maximum is 10
      {0, 0, 0, 35, 1, 20, 25},   // the remainder may stay above the new maximum
      {0, 0, 0, 9, 0, 10, 9},     // not enough
      {0, 9, 10, 1, 1, 20, 0},    // exactly the maximum
      {4, 10, 50, 45, 5, 60, 5},  // level L is left after 10 x (L + 1)
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " add " << c.add);
    auto& dc = DataCenter::Instance();
    dc.SetLevel(c.level);
    store().SetInt("CurExp", c.cur);
    store().SetInt("MaxExp", c.max);
    dc.SetAddExp(c.add);
    EXPECT_EQ(dc.GetLevel(), c.level2);
    EXPECT_EQ(store().GetInt("MaxExp", -1), c.max2);
    EXPECT_EQ(store().GetInt("CurExp", -1), c.cur2);
  }
}

TEST_F(StoreTest, SwitchingTheArenaSwitchesTheHeroAndNothingElse) {
  auto& dc = DataCenter::Instance();
  dc.SetMallRecordById(2003, 1);
  dc.SetUsePtId(2010);
  EXPECT_EQ(store().GetInt("PtRecord2010", -1), 2);
  EXPECT_EQ(store().GetInt("useModeID", -1), 2011);
  EXPECT_EQ(store().GetInt("usePtID", -1), 2010);
  EXPECT_EQ(dc.useModeID(), 2011);
  EXPECT_EQ(dc.usePtID(), 2010);
  EXPECT_EQ(dc.GetPtRecordById(2000), 2);  // callers demote the old arena themselves
  EXPECT_EQ(dc.GetMallRecordByID(3001), 2);
  EXPECT_EQ(dc.GetMallRecordByID(2003), 1);
  EXPECT_EQ(dc.GetMallRecordByID(2011), 0);
  EXPECT_EQ(dc.GetUsePtId(), 2010);
  EXPECT_EQ(dc.GetUseModelId(), 2011);
}

TEST_F(StoreTest, PuttingAHeroInUseLeavesTheOldOneAtTwo) {
  auto& dc = DataCenter::Instance();
  dc.SetMallRecordById(2001, 2);
  EXPECT_EQ(dc.SetMallRecordById(2003, 2), 2);
  EXPECT_EQ(dc.useModeID(), 2003);
  EXPECT_EQ(store().GetInt("useModeID", -1), 2003);
  EXPECT_EQ(dc.GetMallRecordByID(2001), 2);
  EXPECT_EQ(store().GetInt("Mall2003Record", -1), 2);
}

TEST_F(StoreTest, AchievementProgressUsesTheIdentifierAsKey) {
  auto& dc = DataCenter::Instance();
  EXPECT_EQ(dc.GetAchievementRecordById("achievementTest"), 0);
  dc.SetAchievementRecordById("achievementTest", 50);
  EXPECT_EQ(store().GetInt("achievementTest", -1), 50);
  EXPECT_EQ(dc.GetAchievementRecordById("achievementTest"), 50);
}

TEST_F(StoreTest, EraseAllKeepsThisRunAndRepeatsTheFirstRunAtTheNextStart) {
  auto& dc = DataCenter::Instance();
  dc.SetUsePtId(2020);
  dc.SetGold(300);
  dc.SetLevelStarNumByID(0, 3);
  dc.DeleteAll();
  EXPECT_EQ(dc.GetGold(), 0);
  EXPECT_EQ(dc.usePtID(), 2020);
  EXPECT_EQ(dc.GetLevelStarNumByID(0), 3);  // cached until the next start
  Restart();
  auto& next = DataCenter::Instance();
  EXPECT_EQ(next.usePtID(), 2000);
  EXPECT_EQ(next.useModeID(), 2001);
  EXPECT_EQ(next.GetLevelStarNumByID(0), 0);
}

// What each way of earning pays, reaching the store through the one payer as the game pays it.
TEST_F(StoreTest, RewardsPayByPlaceAndByLevelAndStars) {
  auto& dc = DataCenter::Instance();
  struct Place {
    int place;
    bool winner;
    int roles, paid;
  } places[] = {{0, false, 3, 0}, {1, false, 3, 1}, {2, true, 3, 4}, {0, false, 4, 0},
                {2, false, 4, 1}, {3, true, 4, 6}, {5, true, 6, 10}, {1, true, 2, 2}};
  for (const auto& p : places) {
    dc.SetGold(100);
    EXPECT_EQ(GoldPayer::PayNetworkPlace(p.place, p.winner, p.roles), p.paid);
    EXPECT_EQ(dc.GetGold(), 100 + p.paid) << "place " << p.place << " of " << p.roles;
  }
  struct Mission {
    int level, stars, paid;
  } missions[] = {{0, 1, 5}, {0, 2, 5}, {0, 3, 10}, {1, 2, 32}, {4, 3, 2 * 245}};
  for (const auto& m : missions) {
    dc.SetGold(100);
    EXPECT_EQ(GoldPayer::PayMission(m.level, m.stars), m.paid);
    EXPECT_EQ(dc.GetGold(), 100 + m.paid) << "level " << m.level << ", " << m.stars << " stars";
  }
  dc.SetGold(100);
  GoldPayer::PayMissionAgain(32);
  GoldPayer::PayAdWatched();
  EXPECT_EQ(dc.GetGold(), 100 + 32 + Rewards::kAdGold);
}

// The experience rules are the README's table: each amount it names, in the order it names them.
TEST(ExperienceRules, AreTheTableInTheReadme) {
  std::ifstream in(std::string(WB_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(in);
  std::map<std::string, std::vector<int>> rows;
  int perfect = -1;
  for (std::string line; std::getline(in, line);) {
    auto numbers = [](const std::string& s) {
      std::vector<int> out;
      for (size_t i = 0; i < s.size();)
        if (std::isdigit(static_cast<unsigned char>(s[i]))) {
          size_t end = i;
          out.push_back(std::stoi(s.substr(i), &end));
          i += end;
        } else {
          ++i;
        }
      return out;
    };
    for (const char* row : {"| Same-screen match |", "| LAN match |", "| Mission (its results, won or lost) |"})
      if (line.rfind(row, 0) == 0) rows[row] = numbers(line.substr(std::string(row).size()));
    if (line.rfind("So a perfect first mission", 0) == 0 && !numbers(line).empty()) perfect = numbers(line).back();
  }
  EXPECT_EQ(rows["| Same-screen match |"], std::vector<int>{Rewards::SameScreenExp()});
  EXPECT_EQ(rows["| LAN match |"],
            (std::vector<int>{Rewards::NetworkExp(false), Rewards::NetworkExp(true) - Rewards::NetworkExp(false)}));
  const int base = Rewards::MissionExp(0, false, false);
  EXPECT_EQ(rows["| Mission (its results, won or lost) |"],
            (std::vector<int>{base, Rewards::MissionExp(1, false, false) - base, Rewards::MissionExp(0, true, false) - base,
                              Rewards::MissionExp(0, false, true) - base}));
  EXPECT_EQ(perfect, Rewards::MissionExp(3, true, true));
  // Stars beyond what a mission has count as its three.
  EXPECT_EQ(Rewards::MissionExp(9, true, false), Rewards::MissionExp(3, true, false));
  EXPECT_EQ(Rewards::MissionExp(-2, false, false), base);
}
