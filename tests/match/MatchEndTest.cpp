// End of a match: standings order and what the match reports of it, mission rounds and their
// chaining.
#include <algorithm>
#include <tuple>

#include "MatchFixture.h"

using MatchEndTest = MatchTest;

namespace {
std::vector<int> Ids(const std::vector<Role*>& list) {
  std::vector<int> v;
  for (const Role* r : list) v.push_back(r->_id);
  return v;
}
}  // namespace

TEST_F(MatchEndTest, NetworkStandingsByOrderOfLoss) {
  struct Case {
    std::vector<int> roles;
    std::vector<std::vector<int>> lostPerStep;  // roles lost in each step, in processing order
    std::vector<int> standings;
  } cases[] = {
      {{1, 2, 3}, {{2}, {1}}, {2, 1, 3}},
      {{1, 2, 3, 4}, {{4}, {1}, {2}}, {4, 1, 2, 3}},
      // Two lost in the same step: the earlier in processing order (highest id first) is lower.
      {{1, 2, 3}, {{3, 1}}, {3, 1, 2}},
  };
  for (const auto& c : cases) {
    for (const int player : c.roles) {
      gl().Clear();
      // Reported once, with what the flow pays this device's player by.
      std::vector<int> shown;
      int reports = 0;
      events.matchEnded = [&](const MatchEnd& e) {
        ++reports;
        shown = Ids(e.standings);
        EXPECT_EQ(e.colors.size(), c.roles.size());
        EXPECT_EQ(e.mode, GameModel::LanClient);
        EXPECT_EQ(e.playerId, player);
        EXPECT_EQ(e.roleCount, static_cast<int>(c.roles.size()));
      };
      gl().CreateAsLanClient();
      gl().setPlayerId(player);
      for (int id : c.roles) gl().addRoleInScene(id);
      Frame();
      StartManual();
      int frameId = 0;
      for (const auto& lost : c.lostPerStep) {
        for (int id : lost) {
          R(id)->x = 9000;  // outside: lost in this step
          R(id)->_pm.AddTimePower(100, 0, 20000);
        }
        for (int k = 0; k < 3; ++k) {
          LogicFrame f;
          f.id = frameId++;
          gl().OnAddLogicFrames({f});
          gl().OnRenderFame(20);
          Drain();
          if (k == 0) {
            for (int id : lost) EXPECT_TRUE(R(id)->isDead());
          }
        }
      }
      LogicFrame f;
      f.id = frameId++;
      gl().OnAddLogicFrames({f});
      gl().OnRenderFame(20);  // the end test
      EXPECT_FALSE(gl().startGame);
      Drain();
      EXPECT_EQ(shown, c.standings);
      EXPECT_EQ(reports, 1) << "player " << player;
    }
  }
}

TEST_F(MatchEndTest, SameScreenMatchEndsAndOddEndings) {
  GameModel shown = GameModel::BackGround;
  events.matchEnded = [&](const MatchEnd& e) { shown = e.mode; };
  gl().setPlayerId(3);
  Multi({2, 3});
  StartManual();
  R(2)->x = 9000;
  Step(2);
  EXPECT_FALSE(gl().startGame);
  EXPECT_EQ(shown, GameModel::Multi);

  // One role alone never ends.
  gl().Clear();
  Multi({1});
  StartManual();
  R(1)->x = 9000;
  Step(5);
  EXPECT_TRUE(gl().startGame);

  // The last two lost together: nobody is left and the match goes on.
  gl().Clear();
  Multi({1, 2});
  StartManual();
  R(1)->x = 9000;
  R(2)->x = -9000;
  Step(5);
  EXPECT_TRUE(gl().startGame);
  EXPECT_EQ(gl().nowFrame(), 5);
}

TEST_F(MatchEndTest, MissionRoundsChainAndDecide) {
  struct Case {
    std::string outcomes;  // W or L per round played
    bool passed;
  } cases[] = {{"LL", false}, {"LWL", false}, {"WLW", true}, {"WWL", true}, {"WWW", true}, {"LWW", true}};
  for (const auto& c : cases) {
    MatchLinks::ResetForTests();
    MatchLinks::hooks().usePtId = [] { return 1000; };
    MatchLinks::hooks().useModelId = [] { return 1; };
    // The match's tally counts the rounds won; each mission starts with it blank.
    GameLogic::Instance().roundTally.Clear();
    // The listener starts the next round as the game's flow does, with the match cleared.
    int nextRound = 0, wins = 0;
    int resultRound = 0;
    bool resultWin = false;
    int resultMs = 0;
    events.roundEnded = [&](const RoundEnd& e) {
      EXPECT_EQ(e.levelId, 2);
      EXPECT_EQ(e.ms, 140);  // seven played steps of 20 ms
      wins += e.won;
      EXPECT_EQ(e.roundsWon, wins);
      if (!e.missionOver) {
        nextRound = e.round + 1;
        gl().Clear();
        return;
      }
      resultRound = e.round;
      resultWin = e.passed;
      resultMs = e.ms;
    };
    gl().Clear();
    int round = 1;
    size_t played = 0;
    while (round) {
      gl().CreateAsSingle(2, round);
      gl().addRoleInScene(3);
      Frame();
      StartManual();
      for (Role* r : gl()._roleList) r->IsAutoGo = false;
      Step(7);
      const bool win = c.outcomes[played] == 'W';
      if (win)
        for (Role* r : gl()._roleList)
          if (r->_id != 3) r->_IsDead = true;
      if (!win) R(3)->_IsDead = true;
      gl().OnRenderFame(20);
      EXPECT_FALSE(gl().startGame);
      ++played;
      nextRound = 0;
      Drain();
      EXPECT_EQ(gl().getCurRound(), nextRound ? 1 : round);  // chained rounds were cleared
      round = nextRound;
    }
    EXPECT_EQ(played, c.outcomes.size()) << c.outcomes;
    EXPECT_EQ(resultRound, static_cast<int>(c.outcomes.size())) << c.outcomes;
    EXPECT_EQ(resultWin, c.passed) << c.outcomes;
    EXPECT_EQ(resultMs, 140);
    EXPECT_EQ(gl().roundTally.YesCount(), static_cast<int>(std::count(c.outcomes.begin(), c.outcomes.end(), 'W')));
  }
}

TEST_F(MatchEndTest, PlayerLostWithTheLastComputerRoleIsALoss) {
  bool lossReported = false;
  events.roundEnded = [&](const RoundEnd& e) { lossReported = !e.won; };
  gl().CreateAsSingle(0, 1);
  gl().addRoleInScene(3);
  Frame();
  StartManual();
  R(1)->_IsDead = true;
  R(3)->_IsDead = true;
  gl().OnRenderFame(20);
  Drain();
  EXPECT_TRUE(lossReported);
}
