// The seat panel, its countdown and the road of a same-screen match into the in-match panel.
#include <string>
#include <vector>

#include "UiFixture.h"
#include "match/RolePalette.h"
#include "ui/PanelGameCtrl.h"
#include "ui/RoleControlNode.h"
#include "ui/RoleManage.h"
#include "ui/SeatKeys.h"
#include "ui/ViewBits.h"

using engine::GameObject;
namespace KeyCode = engine::KeyCode;

namespace {

// Records every seat event in the order it fires.
struct EventLog {
  std::vector<std::string> list;
  std::vector<Subscription> subs;
  explicit EventLog(State_RoleCtrl& h) {
    auto add = [this](const char* name) {
      return [this, name](int v) { list.push_back(std::string(name) + "(" + std::to_string(v) + ")"); };
    };
    auto add0 = [this](const char* name) { return [this, name] { list.push_back(name); }; };
    subs.push_back(h.RoleAddEvent.Scoped(add("RoleAdd")));
    subs.push_back(h.RoleDelEvent.Scoped(add("RoleDel")));
    subs.push_back(h.RoleNumberChangeEvent.Scoped(add("RoleNumber")));
    subs.push_back(h.RoleOpenAutoEvent.Scoped(add("OpenAuto")));
    subs.push_back(h.RoleOffAutoEvent.Scoped(add("OffAuto")));
    subs.push_back(h.RoleForceAddEvent.Scoped(add("ForceAdd")));
    subs.push_back(h.InitRoleEvent.Scoped(add0("InitRole")));
    subs.push_back(h.GameReadyEvent.Scoped(add0("GameReady")));
    subs.push_back(h.GameStartEvent.Scoped(add0("GameStart")));
  }
};

RoleControlNode* Seat(GameObject* panel, int seat) {
  GameObject* o = panel ? panel->FindDeep("Seat_" + std::to_string(seat)) : nullptr;
  return o ? o->GetComponent<RoleControlNode>() : nullptr;
}

}  // namespace

TEST_F(UiTest, OpeningAnyScreenLeavesExactlyOnePanel) {
  for (UIModel m : {UIModel::Main, UIModel::SelectPlayer, UIModel::GameCtrl, UIModel::GameResult, UIModel::Main}) {
    GameObject* p = ui->addPanelByUIType(m);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name(), UIManger::ScreenName(m));
    EXPECT_EQ(PanelCount(), 1);
    Frame();
  }
  EXPECT_EQ(ui->addPanelByUIType(static_cast<UIModel>(9)), nullptr);
  EXPECT_EQ(PanelCount(), 0);
  // A screen whose resource is missing leaves the node empty and skips the follow-up.
  engine::Resources::Unregister("Prefabs/PanelGameCtrl");
  ui->OpenPlaneGameCtrl({1, 2});
  EXPECT_EQ(PanelCount(), 0);
}

TEST_F(UiTest, SameScreenMatchRaisesEventsInOrderAndOpensControlsOfPersonSeats) {
  EventLog log(*State_RoleCtrl::Instance());
  ui->StartMultiGame();
  ASSERT_NE(Panel(), nullptr);
  EXPECT_TRUE(GameLogic::Instance().isModel(GameModel::Multi));
  Frame();  // the panel's first frame raises InitRoleEvent before the seats draw themselves
  GameObject* seatPanel = Panel();
  EXPECT_FALSE(Find("ButtonStart")->activeSelf());
  for (int s = 1; s <= 4; ++s) EXPECT_TRUE(Seat(seatPanel, s)->goBtnAdd->activeSelf()) << s;

  Click(Seat(seatPanel, 1)->goBtnAdd);
  EXPECT_TRUE(Find("ButtonStart")->activeSelf());
  Click(Seat(seatPanel, 2)->goBtnAdd);
  Click(Seat(seatPanel, 2)->goBtnAutoOn);
  EXPECT_EQ(GameLogic::Instance().getRoleCount(), 2);
  Click(Find("ButtonStart"));
  EXPECT_TRUE(seatPanel->GetComponent<RoleManage>()->countingDown());
  EXPECT_EQ(State_RoleCtrl::Instance()->listRealRole, std::vector<int>{1});
  RunFor(4.2);

  EXPECT_EQ(log.list, (std::vector<std::string>{"InitRole", "RoleAdd(1)", "RoleNumber(1)", "RoleAdd(2)",
                                                "RoleNumber(2)", "OpenAuto(2)", "GameReady", "GameStart"}));
  ASSERT_NE(Panel(), nullptr);
  EXPECT_EQ(Panel()->name(), "PanelGameCtrl");
  EXPECT_EQ(PanelCount(), 1);
  EXPECT_TRUE(GameLogic::Instance().startGame.load());
  EXPECT_TRUE(Find("Group_1")->activeSelf());
  EXPECT_FALSE(Find("Group_2")->activeSelf()) << "a seat on the autopilot gets no buttons";
  EXPECT_TRUE(State_RoleCtrl::Instance()->listRealRole.empty());
  // The analytics events of the seat changes went out with the ids.
  EXPECT_EQ(Count("logOtherEvent(AddRole=1)"), 1);
  EXPECT_EQ(Count("logOtherEvent(OpenAuto=2)"), 1);
  EXPECT_EQ(Count("logClickBtnEvent(GameStart)"), 1);
}

TEST_F(UiTest, SeatButtonsFollowTheSeatState) {
  ui->StartMultiGame();
  Frame();
  RoleControlNode* s = Seat(Panel(), 3);
  struct Step {
    const char* action;
    bool add, del, on, off;
    int autoState;
  };
  const Step steps[] = {
      {"add", false, true, true, false, 0},   {"autoOn", false, true, false, true, 1},
      {"autoOff", false, true, true, false, 0}, {"autoOn", false, true, false, true, 1},
      {"del", true, false, false, false, -1},  {"add", false, true, true, false, 0},
  };
  for (const Step& st : steps) {
    std::string a = st.action;
    if (a == "add") Click(s->goBtnAdd);
    else if (a == "del") Click(s->goBtnDel);
    else if (a == "autoOn") Click(s->goBtnAutoOn);
    else Click(s->goBtnAutoOff);
    SCOPED_TRACE(a);
    EXPECT_EQ(s->goBtnAdd->activeSelf(), st.add);
    EXPECT_EQ(s->goBtnDel->activeSelf(), st.del);
    EXPECT_EQ(s->goBtnAutoOn->activeSelf(), st.on);
    EXPECT_EQ(s->goBtnAutoOff->activeSelf(), st.off);
    EXPECT_EQ(s->_autoState, st.autoState);
  }
  // A freed seat removes its role from the arena; the background slid out and back.
  RunFor(0.3);
  EXPECT_EQ(s->goBackGround->transform.localPosition, s->vBgEnd);
  Click(s->goBtnDel);
  RunFor(0.3);
  EXPECT_EQ(s->goBackGround->transform.localPosition, s->vBgStart);
  EXPECT_EQ(GameLogic::Instance().getRoleCount(), 0);
  // The delete button wears the seat's colour family.
  EXPECT_EQ(RoleControlNode::DelBtnColor(3), rolepalette::Light(3));
  EXPECT_EQ(viewbits::GetColor(s->goBtnDel->Find("Image")), rolepalette::Light(s->RoleIndex));
  EXPECT_EQ(RoleControlNode::DelBtnColor(7), engine::Color::Black());
}

TEST_F(UiTest, OneSeatCannotStartAndTheUpArrowLeavesEvenDuringTheCountdown) {
  ui->StartMultiGame();
  Frame();
  Click(Seat(Panel(), 1)->goBtnAdd);
  ASSERT_TRUE(Find("ButtonStart")->activeSelf());
  Click(Find("ButtonStart"));
  ASSERT_EQ(PopupManager::History().size(), 1u);
  EXPECT_EQ(PopupManager::History()[0], "At least 2 players are needed to start.");
  EXPECT_EQ(Panel()->name(), "PanelPlayerSelect");
  EXPECT_FALSE(Panel()->GetComponent<RoleManage>()->countingDown());

  Click(Seat(Panel(), 4)->goBtnAdd);
  Click(Find("ButtonStart"));
  RunFor(1.5);
  Tap(KeyCode::UpArrow);
  ASSERT_NE(Panel(), nullptr);
  EXPECT_EQ(Panel()->name(), "PanelMain_new");
  EXPECT_EQ(Count("Clear"), 1);
  EXPECT_EQ(GameLogic::Instance().getRoleCount(), 0);
  RunFor(4);  // the countdown died with its panel
  EXPECT_EQ(Panel()->name(), "PanelMain_new");
  EXPECT_FALSE(GameLogic::Instance().startGame.load());
}

TEST_F(UiTest, CountdownShowsReadyOrRoundThenThreeTwoOne) {
  struct Case {
    bool mission;
    std::string first;
  };
  for (const Case& c : {Case{false, "Ready!"}, Case{true, "Round 2"}}) {
    SCOPED_TRACE(c.first);
    int clicksBefore = ui->asButtonClick->playCount();
    if (c.mission) {
      ui->StartSingleGame(0, 2);
    } else {
      ui->StartMultiGame();
      Frame();
      Click(Seat(Panel(), 1)->goBtnAdd);
      Click(Seat(Panel(), 2)->goBtnAdd);
      Click(Find("ButtonStart"));
      clicksBefore = ui->asButtonClick->playCount();
    }
    RoleManage* rm = Panel()->GetComponent<RoleManage>();
    if (c.mission) {
      Frame();  // the mission's seat panel starts its countdown in its first frame
      EXPECT_EQ(GameLogic::Instance().getRoleCount() >= 1, true);
    }
    std::vector<std::string> captions;
    GameObject* panel = Panel();
    for (int i = 0; i < 60 * 5 && ui->CurrentPanel() == panel; ++i) {
      std::string t = rm->labelText();
      if (captions.empty() || captions.back() != t) captions.push_back(t);
      Frame();
    }
    EXPECT_EQ(captions, (std::vector<std::string>{c.first, "3", "2", "1"}));
    EXPECT_EQ(Panel()->name(), "PanelGameCtrl");
    // A click with each of 3, 2, 1; the last step (0, never shown) starts the battle music.
    EXPECT_EQ(ui->asButtonClick->playCount() - clicksBefore, 3);
    EXPECT_TRUE(ui->asBGM->loop);
    ui->OpenPlaneMain();
    GameLogic::Instance().Clear();
    Frame();
  }
}

TEST_F(UiTest, MissionTakesSeatThreeWithoutAClickAndShowsItsControls) {
  ui->StartSingleGame(1, 1);
  Frame();
  RoleControlNode* s3 = Seat(Panel(), 3);
  EXPECT_TRUE(s3->_isExisit);
  EXPECT_EQ(s3->_autoState, -1);
  EXPECT_FALSE(s3->gameObject()->activeSelf());
  EXPECT_FALSE(Find("ButtonStart")->activeSelf());
  EXPECT_FALSE(Find("ButtonExit")->activeSelf());
  RunFor(4.2);
  ASSERT_EQ(Panel()->name(), "PanelGameCtrl");
  for (int g = 1; g <= 6; ++g) EXPECT_EQ(Find("Group_" + std::to_string(g))->activeSelf(), g == 3) << g;
  EXPECT_EQ(Count("logOtherEvent(AddRole=3)"), 0) << "a forced join sends no analytics";
}

TEST_F(UiTest, SeatKeysTakeSeatsAndSwitchTheAutopilot) {
  ui->StartMultiGame();
  Frame();
  seatkeys::Keys k2 = seatkeys::ForSeat(2);
  Tap(k2.go);
  EXPECT_TRUE(Seat(Panel(), 2)->_isExisit);
  Tap(k2.autopilot);
  EXPECT_EQ(Seat(Panel(), 2)->_autoState, 1);
  Tap(k2.autopilot);
  EXPECT_EQ(Seat(Panel(), 2)->_autoState, 0);
  Tap(k2.reverse);
  EXPECT_FALSE(Seat(Panel(), 2)->_isExisit);
  // The second controller's A takes seat 2.
  Tap(KeyCode::Joystick(1, seatkeys::PadGo));
  EXPECT_TRUE(Seat(Panel(), 2)->_isExisit);
  EXPECT_EQ(State_RoleCtrl::Instance()->listRole, std::vector<int>{2});
}

TEST(SeatKeys, FourSeatsHaveDistinctKeysClearOfTheScreenKeys) {
  std::vector<int> all;
  for (int s = 1; s <= 4; ++s) {
    seatkeys::Keys k = seatkeys::ForSeat(s);
    for (int c : {k.go, k.reverse, k.autopilot}) {
      EXPECT_GT(c, 0);
      EXPECT_NE(c, KeyCode::A) << "the mode grid's development key";
      EXPECT_TRUE(c >= 'a' && c <= 'z') << "letters only: no keypad, arrows, Enter or Escape";
      for (int o : all) EXPECT_NE(c, o);
      all.push_back(c);
    }
  }
  EXPECT_EQ(seatkeys::Hint(1), engine::KeyName('q') + " / " + engine::KeyName('w') + " / " + engine::KeyName('e'));
}

TEST_F(UiTest, RemoteArrowsAndConfirmSeatTwoPlayersAndStart) {
  auto& sys = engine::ui::UISystem::Instance();
  ui->StartMultiGame();
  Frame();
  Frame();
  // Confirm takes the focused seat; the focus goes on to the next free seat, never onto the
  // autopilot of the seat just taken, and to Start once two sit.
  Tap(KeyCode::Confirm);
  EXPECT_TRUE(Seat(Panel(), 1)->_isExisit);
  EXPECT_EQ(sys.selected(), Find("Seats/Seat_2/ButtonAdd"));
  Tap(KeyCode::Confirm);
  EXPECT_TRUE(Seat(Panel(), 2)->_isExisit);
  EXPECT_EQ(Seat(Panel(), 1)->_autoState, 0);
  EXPECT_EQ(Seat(Panel(), 2)->_autoState, 0);
  EXPECT_EQ(sys.selected(), Find("ButtonStart"));
  // An explicit move reaches the seats' own buttons.
  Tap(KeyCode::LeftArrow);
  GameObject* picked = sys.selected();
  ASSERT_NE(picked, nullptr);
  EXPECT_NE(picked, Find("ButtonStart"));
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(sys.selected(), Find("ButtonStart"));
  Tap(KeyCode::Confirm);
  EXPECT_TRUE(Panel()->GetComponent<RoleManage>()->countingDown());
  RunFor(4.2);
  EXPECT_EQ(Panel()->name(), "PanelGameCtrl");
  EXPECT_EQ(sys.selected(), nullptr) << "the remote's arrows steer now";
}

// Two people on one keyboard: their Go keys seat them and Enter starts, with the focus on Start
// and the hint line naming the keys. A third controller's A takes its seat without starting.
TEST_F(UiTest, TwoGoKeysThenEnterStartAndAControllerJoiningDoesNotStart) {
  auto& sys = engine::ui::UISystem::Instance();
  ui->StartMultiGame();
  Frame();
  auto* hint = Find("Hints");
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->activeInHierarchy());
  EXPECT_NE(hint->GetComponent<engine::ui::Text>()->text, "");
  Tap(seatkeys::ForSeat(1).go);
  Tap(seatkeys::ForSeat(2).go);
  EXPECT_EQ(sys.selected(), Find("ButtonStart"));
  // Controller 3's A is a confirm too; here it takes seat 3 and nothing else.
  for (bool down : {true, false}) {
    feed.pending.push_back([down] {
      engine::Input::FeedKey(KeyCode::Joystick(2, seatkeys::PadGo), down);
      engine::Input::FeedKey(KeyCode::Confirm, down);
    });
    Frame();
  }
  auto* rm = Panel()->GetComponent<RoleManage>();
  EXPECT_TRUE(Seat(Panel(), 3)->_isExisit);
  EXPECT_FALSE(rm->countingDown());
  EXPECT_EQ(Seat(Panel(), 3)->_autoState, 0);
  Tap(KeyCode::Confirm);
  EXPECT_TRUE(rm->countingDown());
  EXPECT_FALSE(hint->activeInHierarchy());
}

// The back key leaves like the exit button, the countdown included; a controller's B frees its
// own taken seat instead.
TEST_F(UiTest, BackKeyLeavesTheSeatPanelUnlessAControllerFreesItsSeat) {
  struct Case {
    const char* name;
    bool countdown;
    int padB;  // -1: the keyboard's escape; else the controller whose B goes down
    bool padSeated;
    bool leaves;
  } cases[] = {
      {"escape", false, -1, false, true},
      {"escape in the countdown", true, -1, false, true},
      {"B of a seated controller", false, 0, true, false},
      {"B of a controller without a seat", false, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui->StartMultiGame();
    Frame();
    Tap(seatkeys::ForSeat(3).go);
    Tap(seatkeys::ForSeat(4).go);
    if (c.padSeated) Tap(KeyCode::Joystick(c.padB, seatkeys::PadGo));
    if (c.countdown) Tap(KeyCode::Confirm);
    calls.clear();
    if (c.padB < 0) {
      Tap(KeyCode::Escape);
    } else {
      // A controller's B arrives as its own button and as the back key in the same frame.
      feed.pending.push_back([&] {
        engine::Input::FeedKey(KeyCode::Joystick(c.padB, seatkeys::PadReverse), true);
        engine::Input::FeedKey(KeyCode::Escape, true);
      });
      Frame();
    }
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Panel()->name(), c.leaves ? "PanelMain_new" : "PanelPlayerSelect");
    EXPECT_EQ(Count("Clear"), c.leaves ? 1 : 0);
    if (!c.leaves) { EXPECT_FALSE(Seat(Panel(), c.padB + 1)->_isExisit); }
    engine::Input::Reset();
    Frame();
  }
}

// A controller used at a seat: that seat's key caps on the panel and its controls in the match
// name the pad's buttons (A go, B reverse, Y autopilot); the other seats keep their desktop keys.
TEST_F(UiTest, ASeatTakenByAControllerNamesThePadsButtons) {
  auto caps = [this](const std::string& card) {
    std::string s;
    for (int i = 0; i < 3; ++i)
      s += Find("Seats/" + card + "/Keys/Key" + std::to_string(i) + "/Cap/Key")->GetComponent<engine::ui::Text>()->text + " ";
    return s;
  };
  ui->StartMultiGame();
  Frame();
  EXPECT_EQ(caps("Seat_2"), "Z X C ");
  Tap(KeyCode::Joystick(1, seatkeys::PadGo));  // controller 2 takes seat 2
  Tap(seatkeys::ForSeat(1).go);
  EXPECT_TRUE(Seat(Panel(), 2)->_isExisit);
  EXPECT_EQ(caps("Seat_2"), "A B Y ");
  EXPECT_EQ(caps("Seat_1"), "Q W E ");
  // In the match, and on a seat panel opened again in this run.
  ui->OpenPlaneGameCtrl({1, 2});
  Frame();
  auto hint = [this](int group, const char* control) {
    return Find("Group_" + std::to_string(group) + "/" + control + "/KeyHint/Key")->GetComponent<engine::ui::Text>()->text;
  };
  EXPECT_EQ(hint(2, "Go") + hint(2, "Roate") + hint(2, "Auto"), "ABY");
  EXPECT_EQ(hint(1, "Go") + hint(1, "Roate") + hint(1, "Auto"), "QWE");
  ui->StartMultiGame();
  Frame();
  EXPECT_EQ(caps("Seat_2"), "A B Y ");
}

// A remote frees a seat it took: from a seat's buttons left and right walk them in reading order,
// a taken seat's autopilot and then its leave button, which the up arrow (it leaves the panel)
// never reached; down goes to Start.
TEST_F(UiTest, RemoteArrowsReachATakenSeatsLeaveButtonAndFreeIt) {
  auto& sys = engine::ui::UISystem::Instance();
  ui->StartMultiGame();
  Frame();
  Frame();
  for (int seat : {1, 2, 3}) Tap(seatkeys::ForSeat(seat).go);  // one seat too many
  ASSERT_TRUE(Seat(Panel(), 3)->_isExisit);
  sys.SetSelected(Find("Seats/Seat_1/ButtonOn"));
  Frame();
  const char* walk[] = {"Seat_1/ButtonDel", "Seat_2/ButtonOn", "Seat_2/ButtonDel", "Seat_3/ButtonOn", "Seat_3/ButtonDel",
                        "Seat_4/ButtonAdd"};
  for (const char* want : walk) {
    Tap(KeyCode::RightArrow);
    EXPECT_EQ(sys.selected(), Find(std::string("Seats/") + want)) << want;
  }
  // Down from the far seat goes to Start, not to the recording strip beside it.
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(sys.selected(), Find("ButtonStart"));
  sys.SetSelected(Find("Seats/Seat_4/ButtonAdd"));
  Frame();
  Tap(KeyCode::LeftArrow);
  Tap(KeyCode::Confirm);  // seat 3's leave button
  EXPECT_FALSE(Seat(Panel(), 3)->_isExisit);
  EXPECT_EQ(Panel()->name(), "PanelPlayerSelect");
  // Two seats are left: the focus goes to Start, and confirm starts.
  EXPECT_EQ(sys.selected(), Find("ButtonStart"));
  Tap(KeyCode::Confirm);
  EXPECT_TRUE(Panel()->GetComponent<RoleManage>()->countingDown());
}

// The remote's arrows move the seat panel's focus; they do not also steer the roles waiting in the
// arena: the remote reader's right arrow toggled seat 3's autopilot behind its card's back. (The
// LAN scripted run checks the same on the menus.)
TEST_F(UiTest, ArrowsThatMoveAFocusDoNotSteerTheOwnRole) {
  ui->StartMultiGame();
  Frame();
  for (int seat : {1, 3}) Tap(seatkeys::ForSeat(seat).go);
  Role* three = GameLogic::Instance().FindRoleById(3);
  ASSERT_NE(three, nullptr);
  const bool dir = three->roateDir();
  for (int i = 0; i < 3; ++i) Tap(KeyCode::RightArrow);
  Tap(KeyCode::LeftArrow);
  EXPECT_FALSE(three->IsAutoGo) << "the card still says a person drives seat 3";
  EXPECT_EQ(Seat(Panel(), 3)->_autoState, 0);
  EXPECT_EQ(three->roateDir(), dir);
}

// Confirm on a taken seat's autopilot switch keeps the focus on the switch: a second confirm
// switches it back, it does not start the match from Start.
TEST_F(UiTest, TheFocusStaysOnTheAutopilotSwitchItConfirmed) {
  auto& sys = engine::ui::UISystem::Instance();
  ui->StartMultiGame();
  Frame();
  for (int seat : {1, 2}) Tap(seatkeys::ForSeat(seat).go);
  sys.SetSelected(Find("Seats/Seat_2/ButtonOn"));
  Frame();
  Tap(KeyCode::Confirm);
  EXPECT_EQ(Seat(Panel(), 2)->_autoState, 1);
  EXPECT_EQ(sys.selected(), Find("Seats/Seat_2/ButtonOff"));
  Tap(KeyCode::Confirm);
  EXPECT_EQ(Seat(Panel(), 2)->_autoState, 0);
  EXPECT_EQ(sys.selected(), Find("Seats/Seat_2/ButtonOn"));
  EXPECT_FALSE(Panel()->GetComponent<RoleManage>()->countingDown());
}
