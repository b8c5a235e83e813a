// The pause panel of a running match: every way to open it, the match standing still while it
// is open (no step, same digest, trails held), resume, restart and leaving with a confirmation;
// over a LAN match it only overlays.
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/SceneComponents.h"
#include "ui/PanelGameCtrl.h"
#include "ui/PanelPause.h"
#include "ui/RoleControlNode.h"
#include "ui/RoleManage.h"
#include "ui/SeatKeys.h"

using engine::GameObject;
namespace KeyCode = engine::KeyCode;

class PauseTest : public UiTest {
 protected:
  GameLogic& gl() { return GameLogic::Instance(); }
  // Frames with the logic turned as its thread would.
  void Play(double seconds) {
    int n = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < n; ++i) {
      Frame();
      gl().LogicTurn();
    }
  }
  PanelPause* Pause() {
    GameObject* p = Find("PausePanel");
    return p ? p->GetComponent<PanelPause>() : nullptr;
  }
  GameObject* Selected() { return engine::ui::UISystem::Instance().selected(); }
  void StartPairMatch() {
    ui->StartMultiGame();
    Frame();
    Tap(seatkeys::ForSeat(1).go);
    Tap(seatkeys::ForSeat(2).go);
    Tap(KeyCode::Confirm);
    RunFor(4.2);
    ASSERT_EQ(Panel()->name(), "PanelGameCtrl");
    Play(1);
    ASSERT_GT(gl().nowFrame(), 20);
  }
  // The digest after the last step; equal means no step ran and nothing moved.
  std::string Digest() {
    std::lock_guard<std::recursive_mutex> g(gl().MatchLock());
    return gl().StepDigest();
  }
};

TEST_F(PauseTest, EveryWayOpensThePauseAndTheMatchStandsStillUntilResume) {
  StartPairMatch();
  struct Way {
    const char* name;
    std::function<void()> open;
  };
  std::vector<Way> ways = {
      {"escape", [&] { Tap(KeyCode::Escape); }},
      {"remote menu key", [&] { Tap(KeyCode::Menu); }},
      {"controller Start", [&] { Tap(KeyCode::Joystick(1, 6)); }},
      {"pause button", [&] { Click(Find("ButtonPause")); }},
      {"window minimised", [&] {
         engine::Scene::ApplicationPauseAll();
         Frame();
       }},
  };
  for (auto& w : ways) {
    SCOPED_TRACE(w.name);
    calls.clear();
    w.open();
    ASSERT_TRUE(Pause()->isOpen());
    EXPECT_TRUE(PanelPause::AnyOpen());
    EXPECT_EQ(Count("Pause"), 1);
    EXPECT_EQ(Selected(), Find("PausePanel/Card/Menu/BtnResume"));
    EXPECT_TRUE(engine::TrailRenderer::frozen);
    int step = gl().nowFrame();
    std::string digest = Digest();
    // Seat keys and the remote's keys do nothing to the roles while paused.
    Tap(seatkeys::ForSeat(1).go);
    Tap(seatkeys::ForSeat(2).reverse);
    Play(3);
    EXPECT_EQ(gl().nowFrame(), step) << "no step while paused";
    EXPECT_EQ(Digest(), digest);
    EXPECT_EQ(Count("OnPlayerGo(Role/Role_1)"), 0);
    EXPECT_EQ(Count("OnPlayerRE(Role/Role_2)"), 0);
    // Confirm on the focused Resume: the match goes on at once, without a burst of steps.
    Tap(KeyCode::Confirm);
    EXPECT_FALSE(Pause()->isOpen());
    EXPECT_FALSE(engine::TrailRenderer::frozen);
    EXPECT_EQ(Selected(), nullptr) << "the arrows steer again";
    Play(0.5);
    EXPECT_GT(gl().nowFrame(), step + 10);
    EXPECT_LT(gl().nowFrame(), step + 35) << "the paused time is not made up";
  }
  // A controller's B is its seat's reverse in a match, not a pause.
  feed.pending.push_back([] {
    engine::Input::FeedKey(KeyCode::Joystick(0, seatkeys::PadReverse), true);
    engine::Input::FeedKey(KeyCode::Escape, true);
  });
  Frame();
  EXPECT_FALSE(Pause()->isOpen());
  // Escape closes the panel as Resume does.
  engine::Input::Reset();
  Tap(KeyCode::Escape);
  ASSERT_TRUE(Pause()->isOpen());
  Tap(KeyCode::Escape);
  EXPECT_FALSE(Pause()->isOpen());
  EXPECT_FALSE(gl().isPaused());
}

TEST_F(PauseTest, HeldGoStopsWhenThePauseOpens) {
  StartPairMatch();
  Key(seatkeys::ForSeat(1).go, true);
  calls.clear();
  Tap(KeyCode::Escape);
  EXPECT_EQ(Count("OnPlayerStop(Role/Role_1)"), 1);
  Key(seatkeys::ForSeat(1).go, false);
  Tap(KeyCode::Confirm);
  Play(0.2);
  EXPECT_EQ(Count("OnPlayerGo(Role/Role_1)"), 0) << "a key let go while paused starts nothing";
}

TEST_F(PauseTest, RestartCountsTheSameSeatsDownAgainAndLeavingAsksFirst) {
  StartPairMatch();
  Tap(KeyCode::Escape);
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(Selected(), Find("PausePanel/Card/Menu/BtnRestart"));
  Tap(KeyCode::Confirm);
  ASSERT_EQ(Panel()->name(), "PanelPlayerSelect");
  Frame();
  EXPECT_TRUE(Panel()->GetComponent<RoleManage>()->countingDown());
  EXPECT_FALSE(gl().isPaused());
  RunFor(4.2);
  ASSERT_EQ(Panel()->name(), "PanelGameCtrl");
  Play(0.5);

  // Quit asks; the safe answer goes back to the panel, the other one leaves.
  Tap(KeyCode::Escape);
  Tap(KeyCode::DownArrow);
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(Selected(), Find("PausePanel/Card/Menu/BtnQuit"));
  Tap(KeyCode::Confirm);
  EXPECT_TRUE(Pause()->asking());
  EXPECT_EQ(Selected(), Find("PausePanel/Card/Ask/BtnStay"));
  Tap(KeyCode::Escape);
  EXPECT_FALSE(Pause()->asking());
  EXPECT_TRUE(Pause()->isOpen());
  EXPECT_EQ(Selected(), Find("PausePanel/Card/Menu/BtnQuit"));
  // Keep playing resumes.
  Tap(KeyCode::Confirm);
  Tap(KeyCode::Confirm);
  EXPECT_FALSE(Pause()->isOpen());
  EXPECT_FALSE(gl().isPaused());
  Tap(KeyCode::UpArrow);
  Tap(KeyCode::Confirm);
  Click(Find("PausePanel/Card/Ask/BtnLeave"));
  ASSERT_EQ(Panel()->name(), "PanelMain_new");
  EXPECT_FALSE(gl().isPaused());
  EXPECT_FALSE(PanelPause::AnyOpen());
  EXPECT_FALSE(engine::TrailRenderer::frozen);
}

TEST_F(PauseTest, AMissionPausesAndRestartsAtItsFirstRound) {
  ui->StartSingleGame(0, 2);
  RunFor(4.3);
  ASSERT_EQ(Panel()->name(), "PanelGameCtrl");
  Play(0.5);
  int step = gl().nowFrame();
  ASSERT_GT(step, 0);
  Tap(KeyCode::UpArrow);
  EXPECT_EQ(Selected(), Find("PausePanel/Card/Menu/BtnQuit"));
  Play(1);
  EXPECT_EQ(gl().nowFrame(), step);
  calls.clear();
  Click(Find("PausePanel/Card/Menu/BtnRestart"));
  EXPECT_EQ(Count("CreateAsSingle(0,1)"), 1);
  EXPECT_EQ(Panel()->name(), "PanelPlayerSelect");
}

TEST_F(PauseTest, OverALanMatchThePanelSaysTheMatchGoesOn) {
  gl().CreateAsLanClient();
  ui->OpenPlaneGameCtrl({3});
  Frame();
  Tap(KeyCode::Escape);
  ASSERT_TRUE(Pause()->isOpen());
  EXPECT_TRUE(Find("PausePanel/Card/Note")->activeInHierarchy());
  EXPECT_FALSE(Find("PausePanel/Card/Menu/BtnRestart")->activeInHierarchy());
  EXPECT_EQ(Count("Pause"), 0);
  EXPECT_FALSE(gl().isPaused());
  // Down from Resume skips the hidden Restart.
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(Selected(), Find("PausePanel/Card/Menu/BtnQuit"));
}
