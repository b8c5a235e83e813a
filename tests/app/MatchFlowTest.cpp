// What the game's flow does after a match or a mission round: who is paid for a network match
// and how much, and which rounds set the level's record.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/flow/MatchFlow.h"
#include "match/Role.h"
#include "tests/data/TestHome.h"

using MatchFlowTest = StoreTest;

TEST_F(MatchFlowTest, ANetworkMatchPaysOnlyThisDevicesPlayerOnceForItsPlace) {
  struct Case {
    GameModel mode;
    int player;
    std::vector<int> standings;  // first one out first, the winner last
    int paid;
  } cases[] = {
      {GameModel::LanClient, 3, {4, 1, 2, 3}, 6},  // the winner of four
      {GameModel::LanClient, 4, {4, 1, 2, 3}, 0},  // the first one out
      {GameModel::LanServer, 1, {4, 1, 2, 3}, 1},
      {GameModel::LanServer, 2, {2, 1, 3}, 0},
      {GameModel::Arena, 3, {2, 1, 3}, 4},
      {GameModel::LanClient, 5, {2, 1, 3}, 0},  // not in the standings
      {GameModel::Multi, 3, {4, 1, 2, 3}, 0},   // a shared screen pays nobody
  };
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<Role>> roles;
    MatchEnd e;
    e.mode = c.mode;
    e.playerId = c.player;
    e.roleCount = static_cast<int>(c.standings.size());
    for (int id : c.standings) {
      roles.push_back(std::make_unique<Role>());
      roles.back()->_id = id;
      e.standings.push_back(roles.back().get());
    }
    auto& dc = DataCenter::Instance();
    dc.SetGold(50);
    flow::TheMatchFlow().MatchEnded(e);
    EXPECT_EQ(dc.GetGold(), 50 + c.paid) << "mode " << static_cast<int>(c.mode) << ", player " << c.player;
  }
}

TEST_F(MatchFlowTest, OnlyWonRoundsSetTheLevelsRecordAndTheFasterOneStays) {
  auto& dc = DataCenter::Instance();
  auto round = [](int r, bool won, int ms, bool over) {
    RoundEnd e;
    e.levelId = 1;
    e.round = r;
    e.won = won;
    e.ms = ms;
    e.missionOver = over;
    flow::TheMatchFlow().RoundEnded(e);
  };
  round(1, false, 3000, false);
  EXPECT_EQ(dc.GetLevelRecordByID(1), 0);
  round(2, true, 9000, false);
  EXPECT_EQ(dc.GetLevelRecordByID(1), 9000);
  round(3, true, 12000, true);
  EXPECT_EQ(dc.GetLevelRecordByID(1), 9000);
  EXPECT_EQ(dc.GetGold(), 0) << "gold of a mission comes with its results";
}
