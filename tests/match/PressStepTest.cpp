// A fresh press in a local match is played by a step in the frame that read it; the match keeps
// its 50 steps a second however the presses come; replays and network matches are untouched.
#include <thread>

#include "MatchFixture.h"
#include "app/MatchRunner.h"
#include "match/Replay.h"

namespace {

// The game's hook between the components and the main-thread queue.
class PressedStepSystem : public engine::System {
 public:
  const char* Name() const override { return "pressed-step"; }
  void BeforeQueue() override { played += GameLogic::Instance().PlayPressedStep() ? 1 : 0; }
  int played = 0;
};

// Waits a bounded real time for the logic thread.
template <class F>
bool WaitUntil(F&& done, int ms = 5000) {
  for (int i = 0; i < ms && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return done();
}

}  // namespace

class PressStepTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    engine::Engine::Instance().AddSystem(&hook);
  }
  // A same-screen match of two player seats whose logic the test turns as the logic thread would
  // (no thread runs: the test decides exactly when each turn comes).
  void StartActingAsTheThread() {
    Multi({1, 2});
    StartManual();
    gl().manualLogic = false;
    t0 = clock.NowMs();
  }
  int64_t Ms() const { return clock.NowMs() - t0; }
  // The role's position in the scene, as the frame draws it (world units).
  static std::pair<int, int> Drawn(Role* r) {
    const auto& p = r->gameObject()->transform.localPosition;
    return {static_cast<int>(std::lround(p.x * 100)), static_cast<int>(std::lround(p.z * 100))};
  }

  PressedStepSystem hook;
  int64_t t0 = 0;
};

// The real logic thread on a clock that stands still: it plays a step only when the test moves
// the clock past the step's time, so a step that comes sooner was played by the press.
TEST_F(PressStepTest, APressIsDrawnByTheFrameThatReadItAndTheScheduleStays) {
  Multi({1, 2});
  gl().gamestartNotice();
  ASSERT_TRUE(gl().HasLogicThread());
  // Step 1 on the schedule (the thread sets its time base when it starts, whenever that is).
  for (int i = 0; i < 50 && gl().nowFrame() == 0; ++i) {
    clock.AdvanceMs(20);
    WaitUntil([&] { return gl().nowFrame() > 0; }, 100);
  }
  ASSERT_EQ(gl().nowFrame(), 1);
  Frame();

  clock.AdvanceMs(5);  // step 2 is due 15 ms from here
  Role* r1 = R(1);
  gl().OnPlayerGo("Role/Role_1");
  Frame();
  EXPECT_EQ(gl().nowFrame(), 2) << "the press's step came 15 ms before its time";
  EXPECT_EQ(hook.played, 1);
  {
    std::lock_guard<std::recursive_mutex> g(gl().MatchLock());
    EXPECT_TRUE(r1->IsFireGo);
    EXPECT_TRUE(r1->_pm.getVX() != 0 || r1->_pm.getVY() != 0) << "the step took the thrust in";
    EXPECT_EQ(Drawn(r1), std::make_pair(r1->getX(), r1->getY())) << "this frame shows the step's position";
  }

  // The next step stays due a step after the pulled one was due, not a step after the press.
  clock.AdvanceMs(15 + 19);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(gl().nowFrame(), 2);
  clock.AdvanceMs(1);
  EXPECT_TRUE(WaitUntil([&] { return gl().nowFrame() == 3; }));
}

// Every way presses can come, from none to one at every millisecond: the match never runs more
// than one step ahead of 50 a second, over any stretch, and over a long run it plays the steps
// of its time (the one played early and no more). A press that is shown early is counted.
TEST_F(PressStepTest, PressesNeverRunTheMatchFasterThanItsSchedule) {
  struct Pattern {
    const char* name;
    int everyMs;     // a press at every this many ms (0: none)
    int frameMs;     // the hook runs at every this many ms (a frame)
    bool pullsSome;  // presses are shown early at least once
  };
  const Pattern patterns[] = {
      {"no presses", 0, 16, false},
      {"a press a frame", 16, 16, true},
      {"a press every 7 ms, 60 fps", 7, 16, true},
      {"a press every ms, the hook every ms", 1, 1, true},
      {"a press a second", 1000, 16, true},
      {"a press every 21 ms, 144 fps", 21, 7, true},
  };
  const int runMs = 3000;
  for (const Pattern& p : patterns) {
    SCOPED_TRACE(p.name);
    TearDown();
    SetUp();
    StartActingAsTheThread();
    std::vector<int64_t> at;  // when each step was played
    gl().stepObserver = [&] { at.push_back(Ms()); };
    while (Ms() < runMs) {
      clock.AdvanceMs(1);
      const int64_t ms = Ms();
      // A reverse always changes the role, and turning on the spot never ends the match.
      if (p.everyMs && ms % p.everyMs == 0) gl().OnPlayerRE(ms % 2 ? "Role/Role_1" : "Role/Role_2");
      if (ms % p.frameMs == 0 && gl().PlayPressedStep()) ++hook.played;
      gl().LogicTurn();
    }
    const int onTime = runMs / GameLogic::frameTimeLen;
    EXPECT_GE(static_cast<int>(at.size()), onTime);
    EXPECT_LE(static_cast<int>(at.size()), onTime + 1);
    EXPECT_EQ(hook.played > 0, p.pullsSome) << hook.played;
    // Steps k and k + m lie at least (m - 1) steps apart: no stretch holds more than one extra.
    for (size_t k = 0; k < at.size(); ++k)
      for (size_t m = 1; k + m < at.size(); ++m)
        ASSERT_GE(at[k + m] - at[k], static_cast<int64_t>(m - 1) * GameLogic::frameTimeLen)
            << "steps " << k + 1 << " and " << k + m + 1;
  }
}

// Mashing at every tick of a stopwatch finer than the milliseconds: however the presses and the
// frames fall, no second of the match ever holds more than its 50 steps.
TEST_F(PressStepTest, NoSecondHoldsMoreThanFiftySteps) {
  struct Pattern {
    const char* name;
    int64_t tickUs;   // the clock moves by this much between turns of the loop
    int pressEvery;   // a press every this many ticks
    int frameEvery;   // the hook runs every this many ticks
  };
  const Pattern patterns[] = {
      {"a press and a frame every ms", 1000, 1, 1},
      {"a press every ms, frames at 60 fps", 1000, 1, 16},
      {"a press and a frame every 250 us", 250, 1, 1},
      {"a press every 130 us, frames every 390 us", 130, 1, 3},
  };
  const int64_t runUs = 4000000;
  for (const Pattern& p : patterns) {
    SCOPED_TRACE(p.name);
    TearDown();
    SetUp();
    StartActingAsTheThread();
    const int64_t startUs = static_cast<int64_t>(clock.Now() * 1e6 + 0.5);
    auto us = [&] { return static_cast<int64_t>(clock.Now() * 1e6 + 0.5) - startUs; };
    std::vector<int64_t> at;
    gl().stepObserver = [&] { at.push_back(us()); };
    for (int tick = 1; us() < runUs; ++tick) {
      clock.Advance(p.tickUs / 1e6);
      if (tick % p.pressEvery == 0) gl().OnPlayerRE(tick % 2 ? "Role/Role_1" : "Role/Role_2");
      if (tick % p.frameEvery == 0 && gl().PlayPressedStep()) ++hook.played;
      gl().LogicTurn();
    }
    EXPECT_GT(hook.played, 0);
    const size_t k = 1000 / GameLogic::frameTimeLen;  // the steps of one second
    ASSERT_GT(at.size(), k);
    for (size_t i = 0; i + k < at.size(); ++i)
      ASSERT_GE(at[i + k] - at[i], 1000000) << "steps " << i + 1 << " to " << i + k + 1 << " lie within one second";
    // And the schedule still plays the steps of its time.
    EXPECT_GE(static_cast<int64_t>(at.size()), runUs / 1000 / GameLogic::frameTimeLen - 1);
  }
}

// A match with early steps is recorded with them: its replay plays the same steps to the same
// digest.
TEST_F(PressStepTest, AReplayOfAMatchWithEarlyStepsEndsOnItsLiveDigest) {
  std::vector<Replay> recorded;
  events.replayRecorded = [&](const Replay& r) { recorded.push_back(r); };
  StartActingAsTheThread();
  uint32_t s = 7;
  while (Ms() < 4000) {
    clock.AdvanceMs(1);
    s = s * 1664525u + 1013904223u;
    const uint32_t v = (s >> 16) % 90;
    const std::string path = v % 2 ? "Role/Role_1" : "Role/Role_2";
    if (v < 2)
      gl().OnPlayerGo(path);
    else if (v < 4)
      gl().OnPlayerStop(path);
    else if (v < 6)
      gl().OnPlayerRE(path);
    if (Ms() % 16 == 0) {
      hook.played += gl().PlayPressedStep() ? 1 : 0;
      Drain();
    }
    gl().LogicTurn();
  }
  ASSERT_GT(hook.played, 10);
  std::string live;
  {
    std::lock_guard<std::recursive_mutex> g(gl().MatchLock());
    live = gl().StepDigest();
  }
  gl().Clear();
  Drain();
  ASSERT_EQ(recorded.size(), 1u);
  Replay r;
  std::string reason;
  ASSERT_TRUE(Replay::Decode(recorded[0].Encode(), r, reason)) << reason;
  EXPECT_EQ(r.digest, live);
  const MatchRunner::PlayResult p = MatchRunner::Play(r);
  ASSERT_TRUE(p.ok) << p.reason;
  EXPECT_TRUE(p.matches) << "steps " << p.steps << "/" << r.steps;
  EXPECT_EQ(p.finalDigest, live);
  EXPECT_EQ(p.divergedAt, 0);
}

// Where a press waits for the schedule as before: network matches (the host's frames decide),
// replays, a caller that drives the steps itself, a paused or unstarted match, an input that
// changed nothing, and a match whose last step was already played early.
TEST_F(PressStepTest, PressesThatWaitForTheSchedule) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    std::function<void(GameLogic&)> press = [](GameLogic& gl) {
      gl.OnPlayerRE("Role/Role_1");
      gl.OnPlayerGo("Role/Role_2");
    };
  };
  const Case cases[] = {
      {"LAN client",
       [this] {
         gl().CreateAsLanClient();
         gl().setPlayerId(1);
         gl().addRoleInScene(1);
         gl().addRoleInScene(2);
         Frame();
         StartManual();
         gl().manualLogic = false;
         std::vector<LogicFrame> frames(4);
         for (int i = 0; i < 4; ++i) frames[i].id = i;
         gl().OnAddLogicFrames(frames);
       }},
      {"replay",
       [this] {
         MatchRunner::Options o;
         o.roles = {1, 2};
         o.maxSteps = 50;
         o.record = true;
         Replay rec;
         o.recorded = [&](const Replay& r) { rec = r; };
         MatchRunner::Run(o);
         std::string reason;
         ASSERT_TRUE(gl().CreateAsReport(rec, reason)) << reason;
         Frame();
         gl().ReplaySteps(1);
         gl().manualLogic = false;
       }},
      {"steps driven by the caller",
       [this] {
         Multi({1, 2});
         StartManual();
       }},
      {"paused",
       [this] {
         StartActingAsTheThread();
         gl().SetPaused(true);
       }},
      {"not started", [this] { Multi({1, 2}); }},
      {"a thrust while moving",
       [this] {
         StartActingAsTheThread();
         gl().OnPlayerGo("Role/Role_1");
         ASSERT_TRUE(gl().PlayPressedStep());
         clock.AdvanceMs(60);
         ASSERT_GT(gl().LogicTurn(), 0);
         ASSERT_FALSE(R(1)->isStop());
       },
       [](GameLogic& gl) { gl.OnPlayerGo("Role/Role_1"); }},
      {"taken in by the step on the schedule first",
       [this] {
         StartActingAsTheThread();
         clock.AdvanceMs(20);
         gl().OnPlayerRE("Role/Role_1");
         ASSERT_EQ(gl().LogicTurn(), 1);
       },
       [](GameLogic&) {}},
      {"already a step ahead",
       [this] {
         StartActingAsTheThread();
         clock.AdvanceMs(3);
         gl().OnPlayerRE("Role/Role_1");
         ASSERT_TRUE(gl().PlayPressedStep());
         clock.AdvanceMs(10);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.setUp();
    if (HasFatalFailure()) return;
    const int before = gl().nowFrame();
    c.press(gl());
    Frame();
    EXPECT_EQ(hook.played, 0);
    EXPECT_EQ(gl().nowFrame(), before);
  }
}

// The step falls due while the main thread holds the match lock and plays it for a press: the
// logic thread, which found the step due and then waited for the lock, must not play it again.
TEST_F(PressStepTest, TheLogicThreadLooksAgainAfterWaitingForTheLock) {
  Multi({1, 2});
  gl().gamestartNotice();
  for (int i = 0; i < 50 && gl().nowFrame() == 0; ++i) {
    clock.AdvanceMs(20);
    WaitUntil([&] { return gl().nowFrame() > 0; }, 100);
  }
  ASSERT_EQ(gl().nowFrame(), 1);
  {
    std::lock_guard<std::recursive_mutex> g(gl().MatchLock());
    clock.AdvanceMs(20);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the thread now waits for the lock
    gl().OnPlayerRE("Role/Role_1");
    ASSERT_TRUE(gl().PlayPressedStep());
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(gl().nowFrame(), 2);
}

// Both threads at once, the clock running and presses in every frame: the two never play one
// step twice (the count stays within the schedule's plus one at every step), and ThreadSanitizer
// builds see the schedule read and written from both.
TEST_F(PressStepTest, TheLogicThreadAndPressesNeverPlayAStepTwice) {
  Multi({1, 2});
  const int64_t start = clock.NowMs();
  std::atomic<int> over{0};
  gl().stepObserver = [&] {
    const int64_t allowed = (clock.NowMs() - start) / GameLogic::frameTimeLen + 1;
    if (gl().nowFrame() > allowed) ++over;
  };
  gl().gamestartNotice();
  for (int i = 0; i < 1500; ++i) {
    clock.AdvanceMs(1);
    // Some steps taken by presses, some left to the thread, many pressed just as one falls due.
    if (i % 45 == 0 || i % 45 == 19) gl().OnPlayerRE(i % 2 ? "Role/Role_1" : "Role/Role_2");
    Frame();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  gl().StopLogicThread();
  gl().JoinOldThreads();
  EXPECT_EQ(over.load(), 0);
  EXPECT_GT(hook.played, 0);
  EXPECT_GT(gl().nowFrame() - hook.played, 0) << "the logic thread played steps too";
}
