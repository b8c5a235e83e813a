// The in-match panel, the press-and-hold buttons, the remote, popups and the back key.
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "UiFixture.h"
#include "lan/LanLinks.h"
#include "match/RolePalette.h"
#include "ui/NameTags.h"
#include "ui/EnergyBar.h"
#include "ui/MatchHud.h"
#include "ui/OnButtonPressed.h"
#include "ui/PanelGameCtrl.h"
#include "ui/SeatKeys.h"
#include "ui/ViewBits.h"
#include "ui/XMInput.h"

using engine::Color;
using engine::GameObject;
namespace KeyCode = engine::KeyCode;

namespace {
PanelGameCtrl* Ctrl(GameObject* panel) { return panel ? panel->GetComponent<PanelGameCtrl>() : nullptr; }
}  // namespace

TEST_F(UiTest, ShowOpensTheListedGroupsOrSeatThree) {
  struct Case {
    std::vector<int> seats;
    std::vector<int> shown;
  };
  for (const Case& c : {Case{{}, {3}}, Case{{1, 4}, {1, 4}}, Case{{2, 9, 0}, {2}}}) {
    ui->OpenPlaneGameCtrl(c.seats);
    for (int g = 1; g <= 6; ++g) {
      bool want = std::find(c.shown.begin(), c.shown.end(), g) != c.shown.end();
      EXPECT_EQ(Find("Group_" + std::to_string(g))->activeSelf(), want) << g;
    }
    EXPECT_FALSE(Find("Button_Start")->activeSelf());
    EXPECT_FALSE(Ctrl(Panel())->isHost);
  }
}

TEST_F(UiTest, SetGoColorWithOneEntryColoursSeatThree) {
  const Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
  ui->OpenPlaneGameCtrl({3});
  PanelGameCtrl* p = Ctrl(Panel());
  auto colour = [&](int g) { return viewbits::GetColor(Find("Group_" + std::to_string(g) + "/Image")); };
  Color before3 = colour(3), before5 = colour(5);
  p->SetGoColor({});
  EXPECT_EQ(colour(3), before3);
  // The rings wear the seats' colour families, whatever colours the match keeps.
  p->SetGoColor({{5, red}});  // a LAN client alone: whatever the id, seat 3's group
  EXPECT_EQ(colour(3), rolepalette::Main(5));
  EXPECT_EQ(colour(5), before5);
  // Its badge carries the number and colour of the role it drives, not the seat's.
  auto badge = [&] {
    auto* t = Find("Group_3/Mark/Number")->GetComponent<engine::ui::Text>();
    return std::make_pair(t->text, viewbits::GetColor(Find("Group_3/Mark")));
  };
  EXPECT_EQ(badge(), std::make_pair(rolepalette::Mark(5), rolepalette::Main(5)));
  p->SetGoColor({{1, blue}, {6, red}, {12, blue}});
  EXPECT_EQ(colour(1), rolepalette::Main(1));
  EXPECT_EQ(colour(6), rolepalette::Main(6));
  // Through the UI manager, as the LAN client calls it.
  ui->SetPlaneGameCtrl({3}, {{2, blue}}, true);
  EXPECT_EQ(colour(3), rolepalette::Main(2));
  EXPECT_EQ(badge(), std::make_pair(rolepalette::Mark(2), rolepalette::Main(2)));
  EXPECT_TRUE(Find("Button_Start")->activeSelf());
  EXPECT_TRUE(Ctrl(Panel())->isHost);
}

TEST_F(UiTest, EnergyFromTheLogicThreadMovesTheBarAtTheNextFrame) {
  ui->OpenPlaneGameCtrl({1, 2});
  Frame();  // the panel subscribes when it starts
  EnergyBar* bar2 = nullptr;
  for (auto* b : Ctrl(Panel())->groupEnergyBar)
    if (b->iEnergyID == 2) bar2 = b;
  ASSERT_NE(bar2, nullptr);
  std::thread logic([] {
    State_RoleCtrl::Instance()->RoleEatProp(2, 3);
    State_RoleCtrl::Instance()->RoleEatProp(9, 1);  // no bar: nothing
  });
  logic.join();
  EXPECT_FLOAT_EQ(bar2->fillAmount(), 0.0f) << "screen objects change on the main thread only";
  Frame();
  EXPECT_FLOAT_EQ(bar2->fillAmount(), 1.0f);
  EXPECT_FLOAT_EQ(viewbits::GetFill(bar2->iBar), 1.0f);
  struct Case {
    int level;
    float fill;
  };
  for (Case c : {Case{0, 0.0f}, Case{1, 1 / 3.0f}, Case{2, 2 / 3.0f}}) {
    State_RoleCtrl::Instance()->RoleEatProp(2, c.level);
    Frame();
    EXPECT_FLOAT_EQ(bar2->fillAmount(), c.fill);
  }
  // After the panel is gone the event reaches nobody.
  ui->OpenPlaneMain();
  EXPECT_FALSE(State_RoleCtrl::Instance()->RoleEatPropEvent.HasSubscribers());
  State_RoleCtrl::Instance()->RoleEatProp(2, 3);
  Frame();
}

TEST_F(UiTest, HoldingGoRepeatsEveryTenthOfASecondAndLiftingStops) {
  ui->OpenPlaneGameCtrl({1});
  Frame();
  GameObject* go = Find("Group_1/Go");
  ASSERT_NE(go, nullptr);
  calls.clear();
  Pointer(go, engine::PointerType::Down, 1);
  EXPECT_EQ(Count("OnPlayerGo(Role/Role_1)"), 1);
  RunFor(0.05);
  EXPECT_EQ(Count("OnPlayerGo(Role/Role_1)"), 1);
  RunFor(0.1);
  EXPECT_EQ(Count("OnPlayerGo(Role/Role_1)"), 2);
  RunFor(0.3);
  int held = Count("OnPlayerGo(Role/Role_1)");
  EXPECT_GE(held, 4);
  EXPECT_LE(held, 5);
  // Sliding off stops the repeats; lifting the finger elsewhere still sends the stop.
  engine::PointerEvent move;
  move.type = engine::PointerType::Move;
  move.id = 1;
  move.pos = {640, 360};
  feed.pending.push_back([move] { engine::Input::FeedPointer(move); });
  Frame();
  RunFor(0.5);
  EXPECT_EQ(Count("OnPlayerGo(Role/Role_1)"), held);
  EXPECT_EQ(Count("OnPlayerStop(Role/Role_1)"), 0);
  engine::PointerEvent up = move;
  up.type = engine::PointerType::Up;
  feed.pending.push_back([up] { engine::Input::FeedPointer(up); });
  Frame();
  EXPECT_EQ(Count("OnPlayerStop(Role/Role_1)"), 1);
  // Reverse and autopilot act on press, once.
  Click(Find("Group_1/Roate"));
  Click(Find("Group_1/Auto"));
  EXPECT_EQ(Count("OnPlayerRE(Role/Role_1)"), 1);
  EXPECT_EQ(Count("OnPlayerAuto(Role/Role_1)"), 1);
}

TEST_F(UiTest, TwoFingersDriveTwoSeatsAtOnce) {
  ui->OpenPlaneGameCtrl({1, 3});
  Frame();
  calls.clear();
  Pointer(Find("Group_1/Go"), engine::PointerType::Down, 1);
  Pointer(Find("Group_3/Go"), engine::PointerType::Down, 2);
  Pointer(Find("Group_1/Go"), engine::PointerType::Up, 1);
  EXPECT_EQ(Count("OnPlayerStop(Role/Role_1)"), 1);
  EXPECT_EQ(Count("OnPlayerStop(Role/Role_3)"), 0);
  RunFor(0.3);
  EXPECT_GE(Count("OnPlayerGo(Role/Role_3)"), 3);
}

TEST_F(UiTest, SeatKeysAndControllersDriveTheRolesOfSeatsWithControls) {
  ui->OpenPlaneGameCtrl({2, 4});
  Frame();
  calls.clear();
  seatkeys::Keys k4 = seatkeys::ForSeat(4), k1 = seatkeys::ForSeat(1);
  Key(k4.go, true);
  RunFor(0.25);
  Key(k4.go, false);
  EXPECT_GE(Count("OnPlayerGo(Role/Role_4)"), 3);
  EXPECT_EQ(Count("OnPlayerStop(Role/Role_4)"), 1);
  Tap(k4.reverse);
  Tap(k4.autopilot);
  EXPECT_EQ(Count("OnPlayerRE(Role/Role_4)"), 1);
  EXPECT_EQ(Count("OnPlayerAuto(Role/Role_4)"), 1);
  Tap(k1.go);  // seat 1 has no controls in this match
  EXPECT_EQ(Count("OnPlayerGo(Role/Role_1)"), 0);
  // Controllers go to the seats with controls in seat order: the second one drives seat 4.
  Tap(KeyCode::Joystick(1, seatkeys::PadReverse));
  EXPECT_EQ(Count("OnPlayerRE(Role/Role_4)"), 2);
  Tap(KeyCode::Joystick(0, seatkeys::PadAuto));
  EXPECT_EQ(Count("OnPlayerAuto(Role/Role_2)"), 1);
}

// Keys and controllers reach the role of their seat, not the buttons on screen: buttons renamed
// (or restyled) by a layout change leave the keyboard and the controllers working.
TEST_F(UiTest, SeatKeysDoNotDependOnTheNamesOfTheButtons) {
  ui->OpenPlaneGameCtrl({2});
  Frame();
  for (const auto& [from, to] : {std::pair<const char*, const char*>{"Go", "Thrust"}, {"Roate", "Turn"}, {"Auto", "Pilot"}})
  {
    engine::GameObject* b = Find(std::string("Group_2/") + from);
    ASSERT_NE(b, nullptr) << from;
    b->SetName(to);
  }
  calls.clear();
  const seatkeys::Keys k = seatkeys::ForSeat(2);
  Key(k.go, true);
  RunFor(0.25);
  Key(k.go, false);
  Tap(k.reverse);
  Tap(k.autopilot);
  EXPECT_GE(Count("OnPlayerGo(Role/Role_2)"), 3) << "held Go is sent again every 0.1 s";
  EXPECT_EQ(Count("OnPlayerStop(Role/Role_2)"), 1);
  EXPECT_EQ(Count("OnPlayerRE(Role/Role_2)"), 1);
  EXPECT_EQ(Count("OnPlayerAuto(Role/Role_2)"), 1);
}

TEST_F(UiTest, InASameScreenMatchEachControllerKeepsTheSeatItTook) {
  // Controller n took seat n + 1 on the seat panel; seats 1 and 3 stayed free.
  GameLogic::Instance().CreateAsMulti();
  ui->OpenPlaneGameCtrl({2, 4});
  Frame();
  calls.clear();
  Tap(KeyCode::Joystick(0, seatkeys::PadReverse));
  Tap(KeyCode::Joystick(2, seatkeys::PadReverse));
  EXPECT_EQ(Count("OnPlayerRE(Role/Role_2)") + Count("OnPlayerRE(Role/Role_4)"), 0);
  Tap(KeyCode::Joystick(1, seatkeys::PadReverse));
  Tap(KeyCode::Joystick(3, seatkeys::PadAuto));
  EXPECT_EQ(Count("OnPlayerRE(Role/Role_2)"), 1);
  EXPECT_EQ(Count("OnPlayerAuto(Role/Role_4)"), 1);
}

TEST_F(UiTest, RemoteKeysDriveTheOwnRoleOneCommandPerFrame) {
  ui->OpenPlaneGameCtrl({3});
  Frame();
  struct Case {
    int key;
    bool down;
    const char* call;  // nullptr: none
  };
  const Case cases[] = {
      {KeyCode::LeftArrow, true, "OnPlayerRE(Role/Role_3)"},
      {KeyCode::LeftArrow, false, nullptr},
      {KeyCode::RightArrow, true, "OnPlayerAuto(Role/Role_3)"},
      {KeyCode::RightArrow, false, nullptr},
      {KeyCode::Confirm, true, "OnPlayerGo(Role/Role_3)"},
      {KeyCode::Confirm, false, "OnPlayerStop(Role/Role_3)"},
      {KeyCode::JoystickButton0, true, "OnPlayerGo(Role/Role_3)"},
      {KeyCode::JoystickButton0, false, "OnPlayerStop(Role/Role_3)"},
      // Up and escape open the pause panel (below), they never steer.
  };
  for (const Case& c : cases) {
    calls.clear();
    Key(c.key, c.down);
    SCOPED_TRACE(std::to_string(c.key) + (c.down ? " down" : " up"));
    if (c.call) {
      EXPECT_EQ(calls, std::vector<std::string>{c.call});
    } else {
      EXPECT_TRUE(calls.empty());
    }
  }
  // Left and confirm in one frame: only the first matching rule acts.
  calls.clear();
  feed.pending.push_back([] {
    engine::Input::FeedKey(KeyCode::Confirm, true);
    engine::Input::FeedKey(KeyCode::LeftArrow, true);
  });
  Frame();
  EXPECT_EQ(calls, std::vector<std::string>{"OnPlayerRE(Role/Role_3)"});
}

TEST_F(UiTest, HostStartsByDownArrowOnlyWithTwoRoles) {
  GameLogic& gl = GameLogic::Instance();
  gl.CreateAsLanClient();
  gl.addRoleInScene(3);
  ui->OpenPlaneGameCtrl({3}, true);
  Frame();
  PanelGameCtrl* p = Ctrl(Panel());
  ASSERT_TRUE(p->isHost);
  // The waiting line counts the players in the arena.
  ASSERT_TRUE(Find("HostInfo")->activeSelf());
  EXPECT_NE(viewbits::GetText(Find("HostInfo")).find("1"), std::string::npos);
  Tap(KeyCode::DownArrow);
  EXPECT_TRUE(p->isHost);
  EXPECT_TRUE(Find("Button_Start")->activeSelf());
  ASSERT_EQ(PopupManager::History().size(), 1u);
  EXPECT_EQ(Count("LocalClientLogic.StartGame"), 0);
  gl.addRoleInScene(1);
  Frame();
  EXPECT_NE(viewbits::GetText(Find("HostInfo")).find("2"), std::string::npos);
  Tap(KeyCode::DownArrow);
  EXPECT_FALSE(p->isHost);
  EXPECT_FALSE(Find("Button_Start")->activeSelf());
  EXPECT_TRUE(Find("HostInfo")->activeSelf()) << "waits for the host's start to come back";
  gl.StartGame();
  Frame();
  EXPECT_FALSE(Find("HostInfo")->activeSelf());
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(Count("LocalClientLogic.StartGame"), 1);
}

TEST_F(UiTest, AJoinedPlayerSeesThePlayersUntilTheHostStarts) {
  GameLogic& gl = GameLogic::Instance();
  gl.CreateAsLanClient();
  for (int id : {1, 2, 3}) gl.addRoleInScene(id);
  ui->OpenPlaneGameCtrl({3}, false);
  Frame();
  ASSERT_TRUE(Find("HostInfo")->activeSelf());
  EXPECT_NE(viewbits::GetText(Find("HostInfo")).find("3"), std::string::npos);
  gl.StartGame();  // the host's start came
  Frame();
  EXPECT_FALSE(Find("HostInfo")->activeSelf());
}

TEST_F(UiTest, HostStartedByTouchIsNotStartedAgainByTheDownArrow) {
  GameLogic& gl = GameLogic::Instance();
  gl.CreateAsLanClient();
  for (int id : {1, 3}) gl.addRoleInScene(id);
  ui->OpenPlaneGameCtrl({3}, true);
  Frame();
  PanelGameCtrl* p = Ctrl(Panel());
  ASSERT_TRUE(p->isHost);
  Click(Find("Button_Start"));
  EXPECT_EQ(Count("LocalClientLogic.StartGame"), 1);
  EXPECT_FALSE(p->isHost);
  gl.StartGame();  // the host's start came back
  Frame();
  EXPECT_FALSE(Find("HostInfo")->activeSelf());
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(Count("LocalClientLogic.StartGame"), 1);
}

TEST_F(UiTest, ExitByKeyClearsTheMatchAndReturnsToTheMenu) {
  auto& sys = engine::ui::UISystem::Instance();
  ui->OpenPlaneGameCtrl({1});
  Frame();
  // Up asks first: the pause panel on Quit, then the question on its safe answer.
  Tap(KeyCode::UpArrow);
  ASSERT_EQ(Panel()->name(), "PanelGameCtrl");
  EXPECT_EQ(sys.selected(), Find("PausePanel/Card/Menu/BtnQuit"));
  Tap(KeyCode::Confirm);
  EXPECT_EQ(sys.selected(), Find("PausePanel/Card/Ask/BtnStay"));
  Tap(KeyCode::LeftArrow);
  EXPECT_EQ(sys.selected(), Find("PausePanel/Card/Ask/BtnLeave"));
  EXPECT_EQ(Count("Clear"), 0);
  Tap(KeyCode::Confirm);
  EXPECT_EQ(Panel()->name(), "PanelMain_new");
  EXPECT_EQ(Count("Clear"), 1);
  EXPECT_EQ(Count("SocketQuit"), 1);
  EXPECT_TRUE(ui->asBGM->loop);
}

TEST_F(UiTest, SilentHostIsReportedOnceAfterFiveSeconds) {
  // A started LAN match whose host sends no frames: its step count stands still.
  GameLogic& gl = GameLogic::Instance();
  gl.CreateAsLanClient();
  for (int id : {1, 3}) gl.addRoleInScene(id);
  gl.StartGame();
  ui->OpenPlaneGameCtrl({3});
  Frame();
  RunFor(4.8);
  EXPECT_TRUE(PopupManager::History().empty());
  RunFor(1);
  ASSERT_EQ(PopupManager::History().size(), 1u);
  EXPECT_EQ(PopupManager::History()[0], "The host is not answering.");
  RunFor(3);
  EXPECT_EQ(PopupManager::History().size(), 1u) << "one notice per silence";
  gl.xframe = gl.xframe + 1;  // a frame came and was played; a new silence is reported again
  Frame();
  RunFor(4.8);
  EXPECT_EQ(PopupManager::History().size(), 1u);
  RunFor(0.4);
  EXPECT_EQ(PopupManager::History().size(), 2u);
  Tap(KeyCode::UpArrow);  // and the exit still works
  Tap(KeyCode::Confirm);
  Click(Find("PausePanel/Card/Ask/BtnLeave"));
  EXPECT_EQ(Panel()->name(), "PanelMain_new");
}

// The host gone (its device switched off, the app killed): a device in its lobby or in the match
// says so and is back on the main menu; one whose match has ended keeps its results.
TEST_F(UiTest, AHostThatLeftTakesTheDeviceBackToTheMenuWithTheNotice) {
  GameLogic& gl = GameLogic::Instance();
  struct Case {
    const char* what;
    bool finished;
  };
  for (Case c : {Case{"lobby", false}, Case{"finished match", true}}) {
    SCOPED_TRACE(c.what);
    PopupManager::ClearHistory();
    gl.CreateAsLanClient();
    ui->OpenPlaneGameCtrl({3});
    Frame();
    if (c.finished) gl.xframe = 300;  // played, and over: startGame is false again
    LanLinks::HostLeft();
    RunFor(0.1);
    if (c.finished) {
      EXPECT_TRUE(gl.isModel(GameModel::LanClient));
      EXPECT_TRUE(PopupManager::History().empty());
      gl.Clear();
      continue;
    }
    EXPECT_EQ(Panel()->name(), "PanelMain_new");
    EXPECT_FALSE(gl.isModel(GameModel::LanClient));
    ASSERT_EQ(PopupManager::History().size(), 1u);
    EXPECT_EQ(PopupManager::History()[0], "The host has left the game.");
  }
}

TEST_F(UiTest, PopupRisesFadesAndIsGoneAfterTwoSeconds) {
  GameObject* layer = PopupManager::Instance()->gameObject();
  std::thread other([] { PopupManager::AddText("Gold +5"); });
  other.join();
  PopupManager::AddText("");
  EXPECT_EQ(layer->childCount(), 0) << "built on the main thread";
  Frame();
  ASSERT_EQ(layer->childCount(), 2);
  GameObject* a = layer->GetChild(0);
  GameObject* b = layer->GetChild(1);
  auto* rtA = engine::ui::RT(a);
  auto* rtB = engine::ui::RT(b);
  // In the toast area under the top bar, one slot under the other, never on top of each other.
  const float halfH = engine::ui::RT(layer->parent())->size().y * 0.5f;
  const float startA = rtA->CanvasPosition().y, hA = rtA->size().y;
  // Where the first slot's toast stands once it has risen in: its top kTop under the top edge.
  const float risenA = engine::ui::RT(layer)->CanvasPosition().y + halfH - PopupManager::kTop - hA / 2;
  EXPECT_GT(startA, engine::ui::RT(layer)->CanvasPosition().y + halfH * 0.4f) << "in the upper part of the screen";
  EXPECT_NEAR(startA - rtB->CanvasPosition().y - (rtB->size().y - rtA->size().y) / 2, PopupManager::kSlotStep, 2.0f)
      << "stacked";
  // An empty text still has its 40 by 20 margin.
  EXPECT_GE(rtB->size().x, 40.0f);
  EXPECT_GT(rtB->size().y, 20.0f);
  EXPECT_LT(rtB->size().x, 45.0f);
  auto* group = a->GetComponent<engine::ui::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_LT(group->alpha, 0.2f);
  // A third one while both slots are taken waits its turn.
  PopupManager::AddText("Level up! Level 2");
  Frame();
  EXPECT_EQ(layer->childCount(), 2);
  EXPECT_EQ(PopupManager::Instance()->waiting(), 1u);
  RunFor(0.5);
  EXPECT_NEAR(rtA->CanvasPosition().y, risenA, 1.0f);
  EXPECT_NEAR(group->alpha, 1.0f, 0.05f);
  RunFor(0.95);  // still waiting at 1.47 s
  EXPECT_NEAR(rtA->CanvasPosition().y, risenA, 1.0f);
  RunFor(0.45);
  EXPECT_EQ(layer->childCount(), 2);
  EXPECT_LT(group->alpha, 0.4f);
  RunFor(0.2);
  // The first two are gone; the third took the first slot.
  ASSERT_EQ(layer->childCount(), 1);
  EXPECT_EQ(PopupManager::Instance()->waiting(), 0u);
  GameObject* c = layer->GetChild(0);
  const float shift = (hA - engine::ui::RT(c)->size().y) / 2;  // centres of toasts of other heights
  EXPECT_GT(engine::ui::RT(c)->CanvasPosition().y, startA + shift - 5);
  EXPECT_LT(engine::ui::RT(c)->CanvasPosition().y, risenA + shift + 1);
  RunFor(2.1);
  EXPECT_EQ(layer->childCount(), 0);
  EXPECT_EQ(PopupManager::History(), (std::vector<std::string>{"Gold +5", "", "Level up! Level 2"}));
}

TEST_F(UiTest, BackKeyWarnsOnceAndASecondPressWithinTwoSecondsQuits) {
  auto& engine = engine::Engine::Instance();
  Tap(KeyCode::Escape);
  Frame();
  EXPECT_TRUE(PopupManager::History().empty()) << "no back key off Android";
  EXPECT_EQ(ui->putDownNum, 0);

  UIManger::backKeyPlatform = true;
  Tap(KeyCode::Escape);
  Frame();
  ASSERT_EQ(PopupManager::History().size(), 1u);
  EXPECT_EQ(PopupManager::History()[0], "Press back again to quit.");
  EXPECT_FALSE(engine.quitRequested());
  RunFor(3);
  EXPECT_EQ(ui->putDownNum, 0);
  EXPECT_FALSE(ui->isStartRest);
  Tap(KeyCode::Escape);
  Frame();
  EXPECT_EQ(PopupManager::History().size(), 2u);
  EXPECT_FALSE(engine.quitRequested());
  RunFor(1.5);
  Tap(KeyCode::Escape);
  EXPECT_TRUE(engine.quitRequested());
}

// The end of a match on the in-match panel, on the test clock: the last crash is held, keys
// hammered meanwhile change nothing, then the winner's moment, which any key cuts short; left
// alone it opens the results by itself; a panel closed first opens nothing; no panel, no wait.
TEST_F(UiTest, TheEndHoldsTheLastCrashThenShowsTheWinnerAndAnyKeySkips) {
  EXPECT_FALSE(MatchHud::EndWith(1, [] {})) << "no panel on screen: the caller opens at once";
  GameLogic::Instance()._gameModel = GameModel::Multi;
  ui->OpenPlaneGameCtrl({1, 2});
  Frame();
  int opened = 0;
  GameObject* winner = Find("Winner");
  ASSERT_NE(winner, nullptr);
  ASSERT_TRUE(MatchHud::EndWith(2, [&] { ++opened; }));
  RunFor(0.5);
  Tap(KeyCode::Confirm);
  Tap('q');
  RunFor(MatchHud::kHoldSeconds - 0.7);
  EXPECT_EQ(opened, 0) << "the hold ignores the keys of the match";
  EXPECT_FALSE(winner->activeSelf());
  RunFor(0.4);
  EXPECT_EQ(MatchHud::EndPhase(), 2);
  EXPECT_TRUE(winner->activeSelf());
  EXPECT_EQ(viewbits::GetText(winner->Find("Title")), "P2 wins!");
  EXPECT_EQ(viewbits::GetText(winner->Find("Chip/Number")), rolepalette::Mark(2));
  EXPECT_EQ(viewbits::GetColor(winner->Find("Band")), rolepalette::Main(2));
  Tap(KeyCode::Space);
  EXPECT_EQ(opened, 1);
  RunFor(3);
  EXPECT_EQ(opened, 1) << "once only";

  // Left alone: hold and moment, then the results.
  ASSERT_TRUE(MatchHud::EndWith(1, [&] { ++opened; }));
  RunFor(MatchHud::kHoldSeconds + MatchHud::kWinnerSeconds - 0.2);
  EXPECT_EQ(opened, 1);
  RunFor(0.4);
  EXPECT_EQ(opened, 2);

  // No winner (a lost mission round): the hold alone.
  ASSERT_TRUE(MatchHud::EndWith(0, [&] { ++opened; }));
  RunFor(MatchHud::kHoldSeconds + 0.1);
  EXPECT_EQ(opened, 3);

  // The panel closed during the hold (the exit): nothing opens later.
  ASSERT_TRUE(MatchHud::EndWith(1, [&] { ++opened; }));
  ui->OpenPlaneMain();
  RunFor(5);
  EXPECT_EQ(opened, 3);
}

// Name tags in a bunch: each moved only up or down until none covers another, the higher
// vehicle's tag going up; a tag that would leave the top of the screen goes below its vehicle.
TEST(NameTagsSpread, StacksTagsApartAndKeepsThemOnScreen) {
  using Box = NameTags::Box;
  auto box = [](int id, float x, float vehicleTop) {
    Box b;
    b.id = id;
    b.size = {112, 30};
    b.vehicleTop = vehicleTop;
    b.vehicleBottom = vehicleTop + 60;
    b.centre = {x, vehicleTop - 4 - 15};
    return b;
  };
  auto meet = [](const Box& a, const Box& b) {
    return std::abs(a.centre.x - b.centre.x) < (a.size.x + b.size.x) / 2 && std::abs(a.centre.y - b.centre.y) < (a.size.y + b.size.y) / 2;
  };
  struct Case {
    const char* what;
    std::vector<Box> in;
  } cases[] = {
      {"apart already", {box(1, 100, 300), box(2, 400, 300)}},
      {"two side by side", {box(1, 100, 300), box(2, 150, 310)}},
      {"four in a bunch", {box(1, 300, 300), box(2, 330, 305), box(3, 360, 310), box(4, 310, 320)}},
      {"at the top edge", {box(1, 300, 40), box(2, 320, 60)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Box> out = c.in;
    NameTags::Spread(out, 600);
    ASSERT_EQ(out.size(), c.in.size());
    for (size_t i = 0; i < out.size(); ++i) {
      const Box& o = out[i];
      const Box& orig = *std::find_if(c.in.begin(), c.in.end(), [&](const Box& b) { return b.id == o.id; });
      EXPECT_EQ(o.centre.x, orig.centre.x) << "tag " << o.id << " moved sideways";
      EXPECT_GE(o.centre.y - o.size.y / 2, 0) << "tag " << o.id << " off the top";
      EXPECT_LE(o.centre.y + o.size.y / 2, 600) << "tag " << o.id << " off the bottom";
      for (size_t j = i + 1; j < out.size(); ++j) EXPECT_FALSE(meet(o, out[j])) << "tags " << o.id << " and " << out[j].id;
    }
  }
  // Tags that meet nothing stay where they were.
  std::vector<Box> alone = cases[0].in;
  NameTags::Spread(alone, 600);
  for (const Box& b : alone) EXPECT_FLOAT_EQ(b.centre.y, b.vehicleTop - 19);
}
