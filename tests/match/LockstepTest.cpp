// The logic thread's timing rule, lockstep frame playback (bursts, gaps, order), and determinism of
// whole matches played from the same frames.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "MatchFixture.h"
#include "app/MatchRunner.h"

namespace {

// Frames with a deterministic sprinkle of presses, releases and reversals for the given slots.
std::vector<LogicFrame> MakeFrames(int count, const std::vector<int>& roles, uint32_t seed) {
  std::vector<LogicFrame> frames;
  uint32_t s = seed;
  auto next = [&] {
    s = s * 1664525u + 1013904223u;
    return s >> 16;
  };
  for (int id = 0; id < count; ++id) {
    LogicFrame f;
    f.id = id;
    for (int r : roles)
      for (int k = 0; k < 3; ++k) {
        const uint32_t v = next() % 40;
        f.actions[r - 1][k] = v == 0 ? 1 : v == 1 ? 2 : v == 2 ? 3 : 0;
      }
    frames.push_back(f);
  }
  return frames;
}

std::vector<std::string> DigestsOf(MatchRunner::Options opt) {
  std::vector<std::string> d;
  opt.onStep = [&](const GameLogic& gl) { d.push_back(gl.StepDigest()); };
  MatchRunner::Run(opt);
  return d;
}

}  // namespace

using LockstepTest = MatchTest;

TEST_F(LockstepTest, LocalStepsComeNoCloserThan20msAndAStallMakesNoBurst) {
  Multi({1, 2});
  StartManual();
  struct Turn {
    int advanceMs, steps;
  } turns[] = {{19, 0}, {1, 1}, {20, 1}, {200, 1}, {19, 0}, {1, 1}, {5, 0}};
  for (const auto& t : turns) {
    clock.AdvanceMs(t.advanceMs);
    EXPECT_EQ(gl().LogicTurn(), t.steps) << "after +" << t.advanceMs;
    Drain();
  }
  EXPECT_EQ(gl().nowFrame(), 4);
}

TEST_F(LockstepTest, BufferedFramesPlayBackToBackThenWait) {
  gl().CreateAsLanClient();
  gl().addRoleInScene(1);
  gl().addRoleInScene(2);
  Frame();
  StartManual();
  clock.AdvanceMs(20);
  EXPECT_EQ(gl().LogicTurn(), 0);  // no frame yet: waits
  std::vector<LogicFrame> frames = MakeFrames(5, {1, 2}, 7);
  gl().OnAddLogicFrames(frames);
  clock.AdvanceMs(20);
  EXPECT_EQ(gl().LogicTurn(), 13);  // up to sub-step 0 of frame 4
  EXPECT_EQ(gl()._logicFrameNum, 5);
  struct Turn {
    int steps, xframe;
  } turns[] = {{1, 14}, {1, 15}, {0, 15}, {0, 15}};
  for (const auto& t : turns) {
    clock.AdvanceMs(20);
    EXPECT_EQ(gl().LogicTurn(), t.steps);
    EXPECT_EQ(gl().nowFrame(), t.xframe);
    Drain();
  }
}

TEST_F(LockstepTest, OutOfOrderFramesPlayInIdOrderAndAGapStops) {
  gl().CreateAsLanClient();
  gl().addRoleInScene(1);
  gl().addRoleInScene(2);
  Frame();
  StartManual();
  std::vector<LogicFrame> f = MakeFrames(4, {1, 2}, 3);
  gl().OnAddLogicFrames({f[2], f[0]});
  clock.AdvanceMs(20);
  EXPECT_EQ(gl().LogicTurn(), 1);  // frame 0 sub-step 0; frame 1 missing: no burst
  for (int i = 0; i < 4; ++i) {
    clock.AdvanceMs(20);
    gl().LogicTurn();
  }
  EXPECT_EQ(gl().nowFrame(), 3);  // waits for frame 1
  EXPECT_EQ(gl()._logicFrameNum, 1);
  LogicFrame dup = f[2];
  dup.actions[0][0] = 3;
  gl().OnAddLogicFrames({f[1], dup, f[3]});  // the second copy of frame 2 is ignored
  EXPECT_EQ(gl()._logicFrameList.at(2), f[2]);
  clock.AdvanceMs(20);
  EXPECT_EQ(gl().LogicTurn(), 7);  // frame 1, frame 2, frame 3 sub-step 0
}

// A frame that came late must not make every later frame late: once the frame after it is in, the
// sub-steps still owed are played at once instead of 20 ms apart. A frame past a gap changes
// nothing, and a device that is not behind keeps the 20 ms pace.
TEST_F(LockstepTest, ADeviceBehindTheHostCatchesUpWhenTheNextFrameIsIn) {
  gl().CreateAsLanClient();
  gl().addRoleInScene(1);
  gl().addRoleInScene(2);
  Frame();
  StartManual();
  std::vector<LogicFrame> f = MakeFrames(6, {1, 2}, 5);
  gl().OnAddLogicFrames({f[0]});
  clock.AdvanceMs(20);
  EXPECT_EQ(gl().LogicTurn(), 1);  // frame 0 sub-step 0
  clock.AdvanceMs(5);
  EXPECT_EQ(gl().LogicTurn(), 0);  // on pace: sub-step 1 is 15 ms away
  gl().OnAddLogicFrames({f[2]});   // past a gap: still on pace
  clock.AdvanceMs(5);
  EXPECT_EQ(gl().LogicTurn(), 0);
  gl().OnAddLogicFrames({f[1]});   // frame 1 is in while sub-steps 1 and 2 of frame 0 are owed
  clock.AdvanceMs(1);
  EXPECT_EQ(gl().LogicTurn(), 6);  // sub-steps 1, 2 of 0, all of 1, sub-step 0 of 2
  EXPECT_EQ(gl().nowFrame(), 7);
  // Then the pace again from here: frame 2's own sub-steps 20 ms apart, and no frame 3 yet.
  struct Turn {
    int advanceMs, steps;
  } turns[] = {{19, 0}, {1, 1}, {20, 1}, {20, 0}};
  for (const auto& t : turns) {
    clock.AdvanceMs(t.advanceMs);
    EXPECT_EQ(gl().LogicTurn(), t.steps) << "after +" << t.advanceMs;
  }
  Drain();
}

TEST_F(LockstepTest, FrameActionsApplyInSlotOrderAndUnknownSlotsPopUp) {
  gl().CreateAsLanClient();
  gl().addRoleInScene(1);
  gl().addRoleInScene(2);
  Frame();
  StartManual();
  LogicFrame f;
  f.id = 0;
  f.Set(0, 0, KeyAction::FIRE_GO);
  f.Set(1, 0, KeyAction::REDIR);
  f.Set(4, 1, KeyAction::FIRE_GO);  // no role 5
  f.Set(0, 2, KeyAction::FIRE_STOP);
  f.actions[1][2] = 9;              // not an action
  gl().OnAddLogicFrames({f});
  gl().OnRenderFame(20);
  EXPECT_TRUE(R(1)->IsFireGo);
  EXPECT_FALSE(R(2)->_roateDir);
  gl().OnRenderFame(20);
  EXPECT_EQ(popups, std::vector<std::string>{"OnLogicFame not FindRoleById 4"});
  gl().OnRenderFame(20);
  EXPECT_FALSE(R(1)->IsFireGo);
  EXPECT_FALSE(R(2)->_roateDir);
  Drain();
}

TEST_F(LockstepTest, SameFramesSameDigestWhateverTheDelivery) {
  const std::vector<int> roles = {1, 2, 3, 4};
  const std::vector<LogicFrame> frames = MakeFrames(400, roles, 11);
  MatchRunner::Options opt;
  opt.mode = MatchRunner::Mode::Net;
  opt.roles = roles;
  opt.autos = {2};
  opt.playerId = 1;
  opt.frames = frames;
  const auto once = DigestsOf(opt);
  ASSERT_GT(once.size(), 100u);
  EXPECT_EQ(DigestsOf(opt), once);

  // Bursts of up to seven frames, each burst shuffled, arriving every few turns.
  MatchRunner::Options bursty = opt;
  bursty.frames.clear();
  size_t next = 0;
  uint32_t s = 5;
  bursty.deliver = [&](int turn, GameLogic& gl) {
    s = s * 1664525u + 1013904223u;
    if (turn % 5 != 0 || next >= frames.size()) return;
    const size_t n = std::min<size_t>(1 + (s >> 16) % 7, frames.size() - next);
    std::vector<LogicFrame> burst(frames.begin() + next, frames.begin() + next + n);
    std::reverse(burst.begin(), burst.end());
    if (n > 2) std::swap(burst[0], burst[n / 2]);
    gl.OnAddLogicFrames(burst);
    next += n;
  };
  EXPECT_EQ(DigestsOf(bursty), once);

  // Frames one id ahead arrive before the one that is due.
  MatchRunner::Options swapped = opt;
  swapped.frames.clear();
  swapped.deliver = [&](int turn, GameLogic& gl) {
    const int pair = turn / 3;
    if (turn % 3 || 2 * pair + 1 >= static_cast<int>(frames.size())) return;
    gl.OnAddLogicFrames({frames[2 * pair + 1]});
    gl.OnAddLogicFrames({frames[2 * pair]});
  };
  EXPECT_EQ(DigestsOf(swapped), once);
}

TEST_F(LockstepTest, LogicThreadPlaysFramesFromANetworkThread) {
  const std::vector<int> roles = {2, 3, 5};
  const std::vector<LogicFrame> frames = MakeFrames(60, roles, 21);
  MatchRunner::Options opt;
  opt.mode = MatchRunner::Mode::Net;
  opt.roles = roles;
  opt.frames = frames;
  const auto expected = DigestsOf(opt);

  MatchTemplates::EnsureSceneNodes();
  gl().FindSceneNodes();
  gl()._stopwatch.Start();
  gl().CreateAsLanClient();
  for (int r : roles) gl().addRoleInScene(r);
  Frame();
  std::vector<std::string> got;
  std::mutex gotLock;
  gl().stepObserver = [&] {
    std::lock_guard<std::mutex> g(gotLock);
    got.push_back(gl().StepDigest());
  };
  std::thread net([&] {
    gl().StartGame();
    for (size_t i = 0; i < frames.size(); i += 4) {
      std::vector<LogicFrame> part(frames.begin() + i, frames.begin() + std::min(frames.size(), i + 4));
      gl().OnAddLogicFrames(part);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    {
      std::lock_guard<std::mutex> g(gotLock);
      if (got.size() >= expected.size()) break;
    }
    clock.AdvanceMs(20);
    Drain();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  net.join();
  gl().Clear();  // stops the thread
  gl().OnDestory();
  Drain();
  std::lock_guard<std::mutex> g(gotLock);
  ASSERT_GE(got.size(), expected.size());
  got.resize(expected.size());
  EXPECT_EQ(got, expected);
}

TEST_F(LockstepTest, LocalMatchOnTheLogicThreadStopsOnClearAndRestarts) {
  for (int match = 0; match < 3; ++match) {
    Multi({1, 2, 3});
    gl().gamestartNotice();
    EXPECT_TRUE(gl().HasLogicThread());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (gl().nowFrame() < 30 && std::chrono::steady_clock::now() < deadline) {
      clock.AdvanceMs(20);
      gl().OnPlayerGo("Role/Role_1");  // inputs from the main thread while the thread steps
      gl().OnPlayerRE("Role/Role_2");
      Drain();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_GE(gl().nowFrame(), 30);
    gl().Clear();
    EXPECT_FALSE(gl().HasLogicThread());
    Drain();
  }
  gl().OnDestory();
}

// The host's start message (network thread) racing with the main thread's Clear and a new match:
// nothing deadlocks and no logic thread ever runs beside another.
TEST_F(LockstepTest, StartFromTheNetworkThreadRacingClearNeverRunsTwoThreads) {
  const std::vector<LogicFrame> frames = MakeFrames(10, {1, 2}, 4);
  for (int round = 0; round < 40; ++round) {
    gl().Clear();
    Drain();
    gl().CreateAsLanClient();
    gl().addRoleInScene(1);
    gl().addRoleInScene(2);
    Frame();
    std::thread net([&] {
      gl().StartGame();
      gl().OnAddLogicFrames(frames);
    });
    for (int k = 0; k < round % 4; ++k) {
      clock.AdvanceMs(20);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    gl().Clear();
    net.join();
    Drain();
  }
  gl().Clear();
  gl().OnDestory();
  Drain();
  EXPECT_LE(gl().maxLiveLogicThreads(), 1);
  EXPECT_FALSE(gl().HasLogicThread());
}

TEST_F(LockstepTest, MatchEndStopsTheThreadWhichNeverWaitsForItself) {
  Multi({1, 2});
  bool shown = false;
  events.matchEnded = [&](const MatchEnd&) { shown = true; };
  {
    std::lock_guard<std::recursive_mutex> g(gl().MatchLock());
    R(1)->x = 9000;
  }
  gl().gamestartNotice();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!shown && std::chrono::steady_clock::now() < deadline) {
    clock.AdvanceMs(20);
    Drain();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  EXPECT_TRUE(shown);
  EXPECT_FALSE(gl().startGame);
  EXPECT_FALSE(gl().HasLogicThread());
  EXPECT_EQ(gl().nowFrame(), 1);
  gl().JoinOldThreads();
}

TEST_F(LockstepTest, WholeMatchesRunToTheirEnd) {
  MatchRunner::Options six;
  six.mode = MatchRunner::Mode::Multi;
  six.roles = {1, 2, 3, 4, 5, 6};
  six.autos = six.roles;
  const auto r = MatchRunner::Run(six);
  EXPECT_EQ(r.stopReason, "end");
  ASSERT_EQ(r.standings.size(), 6u);
  EXPECT_GT(r.steps, 500);

  MatchRunner::Options mission;
  mission.mode = MatchRunner::Mode::Single;
  mission.level = 1;
  mission.autos = {3};
  const auto m = MatchRunner::Run(mission);
  EXPECT_EQ(m.stopReason, "end");
  ASSERT_GE(m.rounds.size(), 2u);
  int won = 0;
  for (const auto& rr : m.rounds) {
    won += rr.won;
    EXPECT_GT(rr.ms, 0);
    EXPECT_EQ(rr.ms % 20, 0);
  }
  EXPECT_EQ(m.missionPassed, won >= 2);
}

// Outside network matches a frames file is the seats' presses: each sub-step's action reaches its
// role just before that step, in a same-screen match and in every round of a mission, and no
// other role notices.
TEST_F(LockstepTest, LocalModesPressTheFramesOfAFileAtTheirSteps) {
  struct Case {
    MatchRunner::Mode mode;
    std::vector<int> roles;
    int role;  // the one pressed
  } cases[] = {{MatchRunner::Mode::Multi, {1, 2, 3}, 2}, {MatchRunner::Mode::Single, {3}, 3}};
  for (const Case& c : cases) {
    MatchRunner::Options opt;
    opt.mode = c.mode;
    opt.roles = c.roles;
    opt.maxSteps = 60;
    // Held from step 31 (frame 10, sub-step 1) to step 45 (frame 15, sub-step 0), counting from
    // 0 as a network match plays its frames: the 32nd step is the first with the button down.
    LogicFrame go, stop;
    go.id = 10;
    go.actions[c.role - 1][1] = static_cast<uint8_t>(KeyAction::FIRE_GO);
    stop.id = 15;
    stop.actions[c.role - 1][0] = static_cast<uint8_t>(KeyAction::FIRE_STOP);
    std::vector<std::map<int, std::string>> still, pressed;
    auto watch = [](std::vector<std::map<int, std::string>>& into) {
      return [&into](const GameLogic& gl) {
        std::map<int, std::string> rows;
        std::istringstream in(MatchRunner::TraceLines(gl));
        std::string line;
        while (std::getline(in, line)) {
          std::istringstream ls(line);
          int step = 0, id = 0;
          ls >> step >> id;
          rows[id] = line;
        }
        into.push_back(rows);
      };
    };
    opt.onStep = watch(still);
    MatchRunner::Run(opt);
    opt.frames = {go, stop};
    opt.onStep = watch(pressed);
    MatchRunner::Run(opt);
    ASSERT_EQ(still.size(), pressed.size());
    ASSERT_EQ(still.size(), 60u);
    for (size_t step = 0; step < still.size(); ++step)
      for (const auto& [id, row] : still[step]) {
        const bool moved = row != pressed[step].at(id);
        EXPECT_EQ(moved, id == c.role && step >= 31) << "step " << step + 1 << " role " << id << "\n"
                                                       << row << "\n" << pressed[step].at(id);
      }
  }
}

TEST(SimCommand, TraceIsReproducibleAndWellFormed) {
  const std::string bin = std::string(WB_BIN_DIR) + "/whirlbump";
  // The sanitizer builds make only the test programs, not the game.
  if (!std::ifstream(bin).good()) GTEST_SKIP() << "no " << bin << " in this build";
  const std::string dir = ::testing::TempDir();
  const std::string framesPath = dir + "/wb_sim_frames.txt";
  {
    std::ofstream out(framesPath);
    out << "# id then 18 bytes\n";
    for (const LogicFrame& f : MakeFrames(50, {1, 2, 3}, 9)) {
      out << f.id;
      for (int s = 0; s < 6; ++s)
        for (int k = 0; k < 3; ++k) out << ' ' << int(f.actions[s][k]);
      out << '\n';
    }
  }
  auto run = [&](const std::string& args) {
    std::string cmd = bin + " sim " + args + " 2>/dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
  };
  const std::string args = "--mode net --roles 1,2,3 --auto 2 --frames " + framesPath + " --trace";
  const std::string a = run(args);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(run(args), a);
  std::istringstream in(a);
  std::string line;
  int traceLines = 0;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::vector<long> v;
    long x;
    while (ls >> x) v.push_back(x);
    if (v.size() == 9 && ls.eof()) {
      ++traceLines;
      EXPECT_GE(v[1], 1);
      EXPECT_LE(v[1], 3);
      EXPECT_TRUE(v[8] == 0 || v[8] == 1);
    }
  }
  EXPECT_EQ(traceLines, 150 * 3);  // 50 frames of three steps, three roles
  EXPECT_NE(a.find("steps 150 (waiting for frame 50)"), std::string::npos);

  const std::string bad = run("--mode nowhere");
  EXPECT_EQ(bad.find("steps"), std::string::npos);
}

// A role lost in step n is back at its start before step n + 1, however late the main thread runs
// its queue: the autopilot may aim at a lost role, so a reset left to the main thread made the
// outcome of a live match depend on the main thread's timing.
TEST_F(LockstepTest, CrashResetDoesNotDependOnWhenTheMainThreadRuns) {
  MatchRunner::Options multi;
  multi.roles = {4, 2, 1};
  multi.autos = {1, 2, 4};
  MatchRunner::Options six;
  six.roles = {1, 2, 3, 4, 5, 6};
  six.autos = six.roles;
  MatchRunner::Options mission;
  mission.mode = MatchRunner::Mode::Single;
  mission.level = 4;
  mission.roles = {3};
  mission.autos = {3};
  MatchRunner::Options net;
  net.mode = MatchRunner::Mode::Net;
  net.roles = {1, 2, 3, 4, 5, 6};
  net.autos = {2, 5};
  net.frames = MakeFrames(900, {1, 3, 4, 6}, 11);
  struct Case {
    const char* name;
    MatchRunner::Options opt;
    int steps;  // of the sim's trace with the queue run after every step; 0: not pinned
  } cases[] = {{"multi 4,2,1", multi, 828}, {"six on autopilot", six, 0}, {"mission 5", mission, 0}, {"net", net, 0}};
  for (auto& c : cases) {
    std::vector<std::string> reference;
    int referenceSteps = 0;
    for (int every : {1, 4, 7}) {
      MatchRunner::Options o = c.opt;
      o.queueEvery = every;
      std::vector<std::string> trace;
      o.onStep = [&](const GameLogic& gl) { trace.push_back(MatchRunner::TraceLines(gl)); };
      const auto r = MatchRunner::Run(o);
      if (c.opt.mode != MatchRunner::Mode::Net) { EXPECT_EQ(r.stopReason, "end") << c.name; }
      if (every == 1) {
        reference = trace;
        referenceSteps = r.steps;
        if (c.steps) { EXPECT_EQ(r.steps, c.steps) << c.name; }
        continue;
      }
      ASSERT_EQ(trace.size(), reference.size()) << c.name << ", queue every " << every << " steps";
      for (size_t i = 0; i < trace.size(); ++i)
        ASSERT_EQ(trace[i], reference[i]) << c.name << ", queue every " << every << " steps, step " << i + 1;
      EXPECT_EQ(r.steps, referenceSteps);
    }
  }
}
