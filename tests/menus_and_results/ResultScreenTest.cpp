// The results screen: ranking order and row contents, the mission result with stars, gold,
// messages and records, the buttons shown, and the double-gold answer.
#include <algorithm>
#include <map>
#include <vector>

#include "app/flow/ResultsFlow.h"
#include "data/Advertisement.h"
#include "data/GameConfig.h"
#include "match/Role.h"
#include "services/GameCenterManager_old.h"
#include "tests/menus_and_results/UiBFixture.h"
#include "match/RolePalette.h"
#include "ui/PanelResult.h"
#include "ui/PlayerNames.h"
#include "ui/PopupManager.h"
#include "ui/Progression.h"
#include "ui/RoleControlNode.h"
#include "ui/RoleManage.h"
#include "ui/SeatKeys.h"
#include "ui/StarCtrl.h"

using namespace engine;

namespace {
struct FakeRole {
  GameObjectPtr obj;
  Role* role;
};
FakeRole MakeRole(int id, int lifeTime) {
  FakeRole f{GameObject::Create("Role_" + std::to_string(id)), nullptr};
  f.role = f.obj->AddComponent<Role>();
  f.role->_id = id;
  f.role->lifeTime = lifeTime;
  return f;
}
}  // namespace

class ResultTest : public UiBTest {
 protected:
  PanelResult* Result() const { return Panel() ? Panel()->GetComponent<PanelResult>() : nullptr; }
  // Rows in rank order.
  std::vector<GameObject*> Rows() const {
    std::vector<GameObject*> out;
    for (int r = 1; r <= 6; ++r)
      if (GameObject* o = Panel()->FindDeep("Row" + std::to_string(r))) out.push_back(o);
    return out;
  }
  static std::string Txt(GameObject* o, const char* child) {
    auto* t = o->FindDeep(child)->GetComponent<ui::Text>();
    return t->text;
  }
  void Rounds(std::vector<std::pair<bool, int>> rounds) {
    auto* strip = ResaultTitleCtrl::Instance();
    ASSERT_NE(strip, nullptr);
    strip->ClearTitle();
    for (size_t i = 0; i < rounds.size(); ++i) {
      strip->setYesOrNo(static_cast<int>(i + 1), rounds[i].first);
      strip->setTime(static_cast<int>(i + 1), rounds[i].second);
    }
  }
};

TEST_F(ResultTest, RanksFromTheLastStandingBackToTheFirstLost) {
  // Lost first: 4, then 2, then 1; 3 won.
  std::vector<FakeRole> roles = {MakeRole(4, 3020), MakeRole(2, 15000), MakeRole(1, 41007), MakeRole(3, 41007)};
  std::vector<Role*> list;
  for (auto& r : roles) list.push_back(r.role);
  std::map<int, Color> colors = {{1, Color(1, 0, 0, 1)}, {2, Color(0, 1, 0, 1)}, {3, Color(0, 0, 1, 1)}};
  flow::OpenStandings(list, colors);
  Frame();
  ASSERT_NE(Result(), nullptr);
  auto rows = Rows();
  ASSERT_EQ(rows.size(), 4u);
  struct Expect {
    const char* rank;
    const char* time;
    bool winner;
    Color head;
  } expect[] = {{"1", "", true, rolepalette::Main(3)},  // the seats' colour families
                {"2", "41.007s", false, rolepalette::Main(1)},
                {"3", "15.000s", false, rolepalette::Main(2)},
                {"4", "3.020s", false, Color::Black()}};  // no colour given: black
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(Txt(rows[i], "TextIndex"), expect[i].rank);
    EXPECT_EQ(Txt(rows[i], "TextDate"), expect[i].time);
    EXPECT_EQ(rows[i]->FindDeep("Winner")->activeSelf(), expect[i].winner);
    EXPECT_EQ(rows[i]->FindDeep("Head")->GetComponent<ui::Image>()->color, expect[i].head);
    // Only the winner's row tells how long it lasted, apart from the (empty) time column.
    EXPECT_EQ(rows[i]->FindDeep("TextLasted")->activeSelf(), expect[i].winner);
  }
  EXPECT_EQ(Txt(rows[0], "TextLasted"), "Lasted 41.007s");
  // Rows go down the list in rank order.
  EXPECT_GT(rows[0]->transform.localPosition.y, rows[1]->transform.localPosition.y);
  // The ranking shows no mission parts; home is offered, the mission buttons are not.
  EXPECT_FALSE(Shown("Card/TextBg"));
  EXPECT_FALSE(Shown("Card/GiftNum"));
  EXPECT_TRUE(Shown("Card/Buttons/BtnHome"));
  EXPECT_FALSE(Shown("Card/Buttons/BtnAD"));
  EXPECT_FALSE(Shown("Card/Buttons/BtnNext"));
  EXPECT_FALSE(Shown("Card/Buttons/BtnShare"));
  EXPECT_EQ(Result()->_ResultState, -1);
}

TEST_F(ResultTest, FourRolesInASameScreenMatchReportTheAchievementThreeDoNot) {
  const std::string id = std::string(GameCenterManager_old::Prefix) + "Multiplayer_Arena_p2";
  GameLogic::Instance().CreateAsMulti();
  std::vector<FakeRole> roles = {MakeRole(1, 100), MakeRole(2, 200), MakeRole(3, 300)};
  std::vector<Role*> three = {roles[0].role, roles[1].role, roles[2].role};
  flow::OpenStandings(three, {});
  Frame();
  EXPECT_EQ(DataCenter::Instance().GetAchievementRecordById(id), 0);
  roles.push_back(MakeRole(4, 400));
  std::vector<Role*> four = three;
  four.push_back(roles[3].role);
  flow::OpenStandings(four, {});
  Frame();
  EXPECT_EQ(DataCenter::Instance().GetAchievementRecordById(id), 100);
}

TEST_F(ResultTest, MissionWonInAllThreeRoundsPaysDoubleGoldAndKeepsTheRecord) {
  GameLogic::Instance()._gameModel = GameModel::Single;
  DataCenter::Instance().SetGold(10);
  Rounds({{true, 10000}, {true, 11000}, {true, 12345}});
  flow::OpenMissionResults(1, 3, true, 12345);
  Frame();
  auto* r = Result();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->_ResultState, 1);
  EXPECT_EQ(r->_Gold, 64);  // level 2: 32, doubled for three stars
  EXPECT_EQ(DataCenter::Instance().GetGold(), 74);
  EXPECT_EQ(TextOf("Card/GiftNum"), "64");
  EXPECT_EQ(DataCenter::Instance().GetLevelStarNumByID(1), 3);
  EXPECT_EQ(DataCenter::Instance().GetLevelRecord3rByID(1), 33345);
  EXPECT_EQ(TextOf("Card/TextBg/TextSingle"), "Level 2 perfect! This run 33.345s, best 33.345s");
  EXPECT_TRUE(Shown("Card/TextBg/NewRecord"));
  EXPECT_EQ(r->goStars->GetComponent<StarCtrl>()->shownStars(), 3);
  EXPECT_TRUE(Shown("Card/Buttons/BtnNext"));
  EXPECT_TRUE(Shown("Card/Buttons/BtnAD"));
  EXPECT_TRUE(Shown("Card/Buttons/BtnRestart"));
}

TEST_F(ResultTest, SlowerThreeRoundRunShowsTheOlderBestWithoutTheRecordMark) {
  GameLogic::Instance()._gameModel = GameModel::Single;
  DataCenter::Instance().SetLevelRecord3rById(0, 20000);
  Rounds({{true, 9000}, {true, 9000}, {true, 9500}});
  flow::OpenMissionResults(0, 3, true, 9500);
  Frame();
  EXPECT_EQ(TextOf("Card/TextBg/TextSingle"), "Level 1 perfect! This run 27.500s, best 20.000s");
  EXPECT_FALSE(Shown("Card/TextBg/NewRecord"));
  EXPECT_EQ(Result()->_Gold, 10);
}

TEST_F(ResultTest, TwoRoundsWonPaySingleGoldWithThePlainPassMessage) {
  GameLogic::Instance()._gameModel = GameModel::Single;
  Rounds({{true, 10000}, {false, 5000}, {true, 12000}});
  flow::OpenMissionResults(2, 3, true, 12000);
  Frame();
  EXPECT_EQ(Result()->_Gold, 81);
  EXPECT_EQ(TextOf("Card/TextBg/TextSingle"), "Level 3 cleared!");
  EXPECT_EQ(DataCenter::Instance().GetLevelRecord3rByID(2), 0);
  EXPECT_EQ(DataCenter::Instance().GetLevelStarNumByID(2), 2);
}

TEST_F(ResultTest, LostMissionStillStoresItsStarsAndOffersNoGold) {
  GameLogic::Instance()._gameModel = GameModel::Single;
  Rounds({{true, 10000}, {false, 5000}, {false, 4000}});
  flow::OpenMissionResults(0, 3, false, 4000);
  Frame();
  EXPECT_EQ(Result()->_ResultState, 0);
  EXPECT_EQ(DataCenter::Instance().GetLevelStarNumByID(0), 1);
  EXPECT_EQ(DataCenter::Instance().GetGold(), 0);
  EXPECT_EQ(TextOf("Card/TextBg/TextSingle"), "Level 1 failed. Try again!");
  EXPECT_TRUE(Shown("Card/TextBg"));
  EXPECT_FALSE(Shown("Card/GiftNum"));
  EXPECT_FALSE(Shown("Card/Buttons/BtnNext"));
  EXPECT_FALSE(Shown("Card/Buttons/BtnAD"));
}

TEST_F(ResultTest, LastMissionOffersNoNextButton) {
  GameLogic::Instance()._gameModel = GameModel::Single;
  Rounds({{true, 1000}, {true, 1000}, {false, 1000}});
  flow::OpenMissionResults(4, 3, true, 1000);
  Frame();
  EXPECT_EQ(Result()->_Gold, 245);
  EXPECT_FALSE(Shown("Card/Buttons/BtnNext"));
  EXPECT_TRUE(Shown("Card/Buttons/BtnAD"));
}

TEST_F(ResultTest, WatchedAdPaysTheGoldAgainSkippedAdBringsTheButtonBack) {
  GameLogic::Instance()._gameModel = GameModel::Single;
  Rounds({{true, 1000}, {true, 1000}, {false, 1000}});
  flow::OpenMissionResults(1, 3, true, 1000);
  Frame();
  auto* r = Result();
  EXPECT_EQ(DataCenter::Instance().GetGold(), 32);
  r->HandleShowResult2x(ShowResult::Skipped);
  EXPECT_TRUE(Shown("Card/Buttons/BtnAD"));
  EXPECT_EQ(DataCenter::Instance().GetGold(), 32);
  r->HandleShowResult2x(ShowResult::Finished);
  EXPECT_EQ(DataCenter::Instance().GetGold(), 64);
  EXPECT_EQ(TextOf("Card/GiftNum"), "64");
  EXPECT_FALSE(Shown("Card/Buttons/BtnAD"));
  Frame();
  ASSERT_FALSE(PopupManager::History().empty());
  EXPECT_EQ(PopupManager::History().back(), "Gold x2");
}

TEST_F(ResultTest, TakingTheGoldOfferByRemoteLeavesASelectedButton) {
  GameLogic::Instance()._gameModel = GameModel::Single;
  Rounds({{true, 1000}, {true, 1000}, {false, 1000}});
  flow::OpenMissionResults(1, 3, true, 1000);
  Frame();
  auto& sys = engine::ui::UISystem::Instance();
  GameObject* ad = Find("Card/Buttons/BtnAD");
  sys.SetSelected(ad);
  Result()->OnClickAD();
  ASSERT_NE(sys.selected(), nullptr);
  EXPECT_TRUE(sys.selected()->activeInHierarchy());
  EXPECT_EQ(sys.selected(), Find("Card/Buttons/BtnNext"));
}

TEST_F(ResultTest, UpArrowGoesHomeAndClearsTheMatch) {
  std::vector<FakeRole> roles = {MakeRole(1, 100), MakeRole(2, 200)};
  flow::OpenStandings({roles[0].role, roles[1].role}, {});
  Frame();
  calls.clear();
  Tap(KeyCode::UpArrow);
  Frame();
  ASSERT_NE(Panel(), nullptr);
  EXPECT_EQ(Panel()->name(), "PanelMain_new");
  EXPECT_EQ(PanelCount(), 1);
}

TEST_F(ResultTest, NextStartsTheFollowingMissionWithAFreshStrip) {
  GameLogic::Instance()._gameModel = GameModel::Single;
  Rounds({{true, 1000}, {true, 1000}, {true, 1000}});
  flow::OpenMissionResults(0, 3, true, 1000);
  Frame();
  calls.clear();
  Click(Find("Card/Buttons/BtnNext"));
  EXPECT_EQ(Count("CreateAsSingle(1,1)"), 1);
  EXPECT_EQ(ResaultTitleCtrl::Instance()->getYesCount(), 0);
}

// Retry is one press to the next match with the same people, seats, autopilots and arena; home
// keeps the seats for the next same-screen match of the run, without starting it.
TEST_F(ResultTest, RetryCountsDownAtOnceWithTheSameSeatsAndHomeKeepsThem) {
  auto seat = [&](int s) { return Panel()->FindDeep("Seat_" + std::to_string(s))->GetComponent<RoleControlNode>(); };
  auto& gl = GameLogic::Instance();
  ui->StartMultiGame();
  Frame();
  Tap(seatkeys::ForSeat(1).go);
  Tap(seatkeys::ForSeat(3).go);
  Tap(seatkeys::ForSeat(3).autopilot);
  std::string arena = gl._AreaNode.lock() ? gl._AreaNode.lock()->name() : "";
  Tap(KeyCode::Confirm);
  ASSERT_TRUE(Panel()->GetComponent<RoleManage>()->countingDown());
  RunFor(4.2);
  ASSERT_EQ(Panel()->name(), "PanelGameCtrl");

  for (int round = 0; round < 2; ++round) {
    flow::OpenStandings({gl.FindRoleById(3), gl.FindRoleById(1)}, gl.getRoleColors());
    Frame();
    calls.clear();
    Click(Find("Card/Buttons/BtnRestart"));
    ASSERT_EQ(Panel()->name(), "PanelPlayerSelect");
    Frame();
    auto* rm = Panel()->GetComponent<RoleManage>();
    EXPECT_TRUE(rm->countingDown()) << "round " << round;
    EXPECT_TRUE(seat(1)->_isExisit);
    EXPECT_EQ(seat(1)->_autoState, 0);
    EXPECT_TRUE(seat(3)->_isExisit);
    EXPECT_EQ(seat(3)->_autoState, 1);
    EXPECT_FALSE(seat(2)->_isExisit);
    EXPECT_EQ(gl.getRoleCount(), 2);
    ASSERT_NE(gl.FindRoleById(3), nullptr);
    EXPECT_TRUE(gl.FindRoleById(3)->IsAutoGo) << "the autopilot drives seat 3 again";
    EXPECT_EQ(gl._AreaNode.lock() ? gl._AreaNode.lock()->name() : "", arena);
    RunFor(4.2);
    ASSERT_EQ(Panel()->name(), "PanelGameCtrl");
    EXPECT_TRUE(gl.startGame);
  }

  // Home, then the same-screen tile again: the seats are there, the start is the players' own.
  flow::OpenStandings({gl.FindRoleById(3), gl.FindRoleById(1)}, gl.getRoleColors());
  Frame();
  Click(Find("Card/Buttons/BtnHome"));
  ASSERT_EQ(Panel()->name(), "PanelMain_new");
  ui->StartMultiGame();
  Frame();
  Frame();
  auto* rm = Panel()->GetComponent<RoleManage>();
  EXPECT_FALSE(rm->countingDown());
  EXPECT_TRUE(seat(1)->_isExisit);
  EXPECT_TRUE(seat(3)->_isExisit);
  EXPECT_FALSE(seat(1)->goBtnAdd->activeSelf()) << "a retaken seat shows no join button";
  EXPECT_EQ(ui::UISystem::Instance().selected(), Find("ButtonStart"));
  Tap(KeyCode::Confirm);
  EXPECT_TRUE(rm->countingDown());
}

// Experience for every finished match by the table in the README: the store gains it when the
// results open, a level gained brings its popup and its fanfare a moment later.
TEST_F(ResultTest, EveryFinishedMatchEarnsExperienceAndALevelUpIsAnnounced) {
  struct Case {
    progression::Outcome o;
    int exp;
  } cases[] = {
      {{GameModel::Multi, false, 0, false}, 3},     {{GameModel::LanClient, false, 0, false}, 4},
      {{GameModel::LanServer, true, 0, false}, 8},  {{GameModel::Single, false, 1, false}, 5},
      {{GameModel::Single, true, 2, false}, 12},    {{GameModel::Single, true, 3, true}, 20},
      {{GameModel::Single, true, 9, false}, 15},    {{GameModel::BackGround, true, 3, true}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(progression::ExpFor(c.o), c.exp) << static_cast<int>(c.o.mode);

  auto& dc = DataCenter::Instance();
  // A same-screen ranking: 3 experience, no level.
  GameLogic::Instance()._gameModel = GameModel::Multi;
  std::vector<FakeRole> roles = {MakeRole(2, 3000), MakeRole(1, 9000)};
  flow::OpenStandings({roles[0].role, roles[1].role}, {});
  EXPECT_EQ(dc.GetCurExp(), 3);
  EXPECT_EQ(dc.GetLevel(), 0);
  // A perfect first mission with its record: 20 more, one level (10 needed), 13 carried over.
  PopupManager::ClearHistory();
  GameLogic::Instance()._gameModel = GameModel::Single;
  Rounds({{true, 9000}, {true, 9500}, {true, 8000}});
  flow::OpenMissionResults(0, 3, true, 8000);
  EXPECT_EQ(dc.GetLevel(), 1);
  EXPECT_EQ(dc.GetCurExp(), 13);
  EXPECT_EQ(dc.GetMaxExp(), 20);
  GameObject* sound = Scene::FindDeep("LevelUpSound");
  auto* fanfare = sound ? sound->GetComponent<AudioSource>() : nullptr;
  ASSERT_NE(fanfare, nullptr);
  EXPECT_EQ(fanfare->playCount(), 0);
  RunFor(1.5);
  EXPECT_EQ(fanfare->playCount(), 1);
  auto h = PopupManager::History();
  EXPECT_NE(std::find(h.begin(), h.end(), "+20 XP"), h.end());
  EXPECT_NE(std::find(h.begin(), h.end(), "Level up! Level 1"), h.end());
}

// Who each row is: the player's name and hero; in a LAN match the device's own row says "you";
// the same-screen rankings of one run count the wins of each seat across rematches.
TEST_F(ResultTest, RowsNameThePlayersTheirHeroesTheirOwnRowAndTheRunsWins) {
  PanelResult::ResetRunWins();
  auto& gl = GameLogic::Instance();
  auto row = [&](int rank, const char* child) { return Txt(Rows()[rank - 1], child); };
  gl._gameModel = GameModel::Multi;
  std::vector<FakeRole> roles = {MakeRole(2, 3000), MakeRole(1, 9000)};
  std::map<int, Color> colors = {{1, Color(1, 0, 0, 1)}, {2, Color(0, 1, 0, 1)}};
  flow::OpenStandings({roles[0].role, roles[1].role}, colors);
  EXPECT_EQ(row(1, "TextName"), "P1");
  EXPECT_EQ(row(1, "TextWins"), "Wins: 1");
  EXPECT_EQ(row(2, "TextName"), "P2");
  EXPECT_EQ(row(2, "TextWins"), "");
  EXPECT_EQ(Txt(Rows()[0], "Number"), rolepalette::Mark(1));
  EXPECT_FALSE(Rows()[0]->FindDeep("You")->activeSelf());
  // A rematch won by seat 1 again, then one won by seat 2.
  flow::OpenStandings({roles[0].role, roles[1].role}, colors);
  EXPECT_EQ(row(1, "TextWins"), "Wins: 2");
  flow::OpenStandings({roles[1].role, roles[0].role}, colors);
  EXPECT_EQ(row(1, "TextName"), "P2");
  EXPECT_EQ(row(1, "TextWins"), "Wins: 1");
  EXPECT_EQ(row(2, "TextWins"), "Wins: 2");

  // A LAN client playing role 2: its own row is marked, the others are not, and no wins count.
  gl._gameModel = GameModel::LanClient;
  gl.setPlayerId(2);
  flow::OpenStandings({roles[0].role, roles[1].role}, colors);
  EXPECT_FALSE(Rows()[0]->FindDeep("You")->activeSelf());
  EXPECT_TRUE(Rows()[1]->FindDeep("You")->activeSelf());
  EXPECT_EQ(row(1, "TextWins"), "");
  gl.setPlayerId(0);
  PanelResult::ResetRunWins();
}

// A LAN ranking names every role by the name its device joined the host with, as the host's
// player list carries it: the same names on every device, made fit to show; without a name the
// seat's number (or, for this device's own role, its model).
TEST_F(ResultTest, LanRowsNameEachDeviceByTheNameItJoinedWith) {
  auto& gl = GameLogic::Instance();
  gl._gameModel = GameModel::LanClient;
  gl.setPlayerId(2);
  GameConfig::Instance().SystemInfo_deviceModel = "Test Board";
  std::vector<FakeRole> roles = {MakeRole(5, 1000), MakeRole(4, 2000), MakeRole(3, 3000), MakeRole(1, 4000),
                                 MakeRole(2, 5000)};
  std::vector<Role*> list;
  for (auto& r : roles) list.push_back(r.role);
  auto names = [&] {
    flow::OpenStandings(list, {});
    std::vector<std::string> out;
    for (GameObject* r : Rows()) out.push_back(Txt(r, "TextName"));
    return out;
  };
  struct Case {
    std::vector<std::pair<int, std::string>> wire;
    std::vector<std::string> rows;  // ranks 1 to 5: roles 2, 1, 3, 4, 5
  } cases[] = {
      {{{1, "kitchen-pc"}, {2, "tv-box"}, {3, "lucia"}, {4, "garden"}, {5, "den"}},
       {"tv-box", "kitchen-pc", "lucia", "garden", "den"}},
      // Control characters go, spaces are trimmed, a long name is cut on a whole character.
      {{{1, "  a\tb\x1b[2J "}, {2, "a-very-long-device-name"}, {3, "caf\xC3\xA9\xC2\x85"}},
       {"a-very-long-d\xE2\x80\xA6", "ab[2J", "caf\xC3\xA9", "P4", "P5"}},
      // Two devices of one name are told apart by their seats; an empty name is no name.
      {{{1, "localhost"}, {2, "   "}, {3, "localhost"}, {4, "localhost"}},
       {"Test Board", "localhost (1)", "localhost (3)", "localhost (4)", "P5"}},
  };
  for (const Case& c : cases) {
    playernames::SetNetworkNames(c.wire);
    EXPECT_EQ(names(), c.rows);
  }
  playernames::SetNetworkNames({});
  gl.setPlayerId(0);
}
