// A six-role autopilot match played headless on the test clock, with every posted scene update
// run by the main-thread queue after each step: logic steps per second on one core.
#include <benchmark/benchmark.h>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "match/GameLogic.h"
#include "match/MatchListener.h"
#include "match/MatchLinks.h"
#include "app/MatchRunner.h"
#include "match/MatchState.h"
#include "match/MatchStep.h"
#include "match/ReplayPlayback.h"

namespace {

void SetUpWorld() {
  engine::Scene::Reset();
  engine::Resources::Clear();
  engine::EngineOptions o;
  o.headless = true;
  engine::Engine::Instance().Configure(o);
  MatchLinks::ResetForTests();
  MatchLinks::hooks().usePtId = [] { return 1000; };
  MatchLinks::hooks().useModelId = [] { return 1; };
  // Matches are recorded as in the game (the step's hash is part of the cost), but not written:
  // the match has no listener here.
  matchlistener::Set(nullptr);
  GameLogic::ResetInstance();
}

MatchRunner::Options SixAutopilots() {
  MatchRunner::Options opt;
  opt.mode = MatchRunner::Mode::Multi;
  opt.roles = {1, 2, 3, 4, 5, 6};
  opt.autos = opt.roles;
  opt.maxSteps = 200000;
  return opt;
}

// Whole matches, start to end: the figure that matters is steps per second.
void BM_SixRoleAutopilotMatch(benchmark::State& state) {
  SetUpWorld();
  const MatchRunner::Options opt = SixAutopilots();
  int64_t steps = 0;
  int64_t matches = 0;
  for (auto _ : state) {
    const MatchRunner::Result r = MatchRunner::Run(opt);
    steps += r.steps;
    ++matches;
    benchmark::DoNotOptimize(r.steps);
  }
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
  state.counters["steps/match"] = static_cast<double>(steps) / static_cast<double>(matches);
  state.SetItemsProcessed(steps);
}
BENCHMARK(BM_SixRoleAutopilotMatch)->Unit(benchmark::kMillisecond);

// How long matches of 2 to 6 autopilot roles last (steps/match) and how fast they play.
void BM_AutopilotMatchByRoleCount(benchmark::State& state) {
  SetUpWorld();
  MatchRunner::Options opt = SixAutopilots();
  opt.roles.resize(static_cast<size_t>(state.range(0)));
  opt.autos = opt.roles;
  int64_t steps = 0;
  int64_t matches = 0;
  for (auto _ : state) {
    const MatchRunner::Result r = MatchRunner::Run(opt);
    steps += r.steps;
    ++matches;
    benchmark::DoNotOptimize(r.steps);
  }
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
  state.counters["steps/match"] = static_cast<double>(steps) / static_cast<double>(matches);
}
BENCHMARK(BM_AutopilotMatchByRoleCount)->DenseRange(2, 6)->Unit(benchmark::kMillisecond);

// Single steps of a running six-role match (the match is restarted when it ends).
void BM_LogicStepWithDrain(benchmark::State& state) {
  SetUpWorld();
  engine::TestClock clock;
  engine::Time::SetClock(&clock);
  GameLogic& gl = GameLogic::Instance();
  auto start = [&] {
    gl.Clear();
    engine::MainThreadQueue::Instance().RunFrame(clock.Now());
    gl.manualLogic = true;
    gl._stopwatch.Start();
    gl.FindSceneNodes();
    gl.CreateAsMulti();
    for (int id = 1; id <= 6; ++id) gl.addRoleInScene(id);
    for (int id = 1; id <= 6; ++id) gl.roleAutoOpen(id);
    engine::Engine::Instance().RunFrame();
    gl.gamestartNotice();
  };
  MatchRunner::Options warm = SixAutopilots();
  warm.maxSteps = 1;
  MatchRunner::Run(warm);  // registers the stand-in nodes and templates
  start();
  for (auto _ : state) {
    clock.AdvanceMs(20);
    if (gl.LogicTurn() == 0) start();
    engine::MainThreadQueue::Instance().RunFrame(clock.Now());
  }
  state.SetItemsProcessed(state.iterations());
  gl.Clear();
  engine::Time::SetClock(nullptr);
}
BENCHMARK(BM_LogicStepWithDrain);

// One step back in a replay: the whole match re-simulated from its start, quietly, to 60 s
// (3000 steps of six autopilot roles).
void BM_ReplayResimulate60s(benchmark::State& state) {
  SetUpWorld();
  MatchRunner::Options opt = SixAutopilots();
  opt.maxSteps = 3000;
  opt.record = true;
  Replay replay;
  opt.recorded = [&](const Replay& r) { replay = r; };
  MatchRunner::Run(opt);
  if (replay.steps != 3000) {
    state.SkipWithError("the recorded match did not last 60 s");
    return;
  }
  engine::TestClock clock;
  engine::Time::SetClock(&clock);
  GameLogic& gl = GameLogic::Instance();
  gl._stopwatch.Start();
  gl.FindSceneNodes();
  auto& p = ReplayPlayback::Instance();
  std::string reason;
  p.Open(replay, reason);
  int steps = 0;
  for (auto _ : state) {
    steps = p.Resimulate(3000);
    engine::MainThreadQueue::Instance().RunFrame(clock.Now());
  }
  state.counters["steps"] = steps;
  p.Close();
  engine::Engine::Instance().RunFrame();
  engine::Time::SetClock(nullptr);
}
BENCHMARK(BM_ReplayResimulate60s)->Unit(benchmark::kMillisecond);

// One step back in a replay as the player takes it now: the state kept at the last whole second
// before the target restored, and the 49 steps after it played quietly (the most a seek back
// plays), in the same 60 s replay.
void BM_ReplaySeekBackFromKeptState(benchmark::State& state) {
  SetUpWorld();
  MatchRunner::Options opt = SixAutopilots();
  opt.maxSteps = 3000;
  opt.record = true;
  Replay replay;
  opt.recorded = [&](const Replay& r) { replay = r; };
  MatchRunner::Run(opt);
  if (replay.steps != 3000) {
    state.SkipWithError("the recorded match did not last 60 s");
    return;
  }
  engine::TestClock clock;
  engine::Time::SetClock(&clock);
  GameLogic& gl = GameLogic::Instance();
  gl._stopwatch.Start();
  gl.FindSceneNodes();
  auto& p = ReplayPlayback::Instance();
  std::string reason;
  p.Open(replay, reason);
  engine::Engine::Instance().RunFrame();  // role start-up
  p.Update(0);
  p.Seek(3000);  // played through once: every second's state is kept
  for (auto _ : state) {
    if (!gl.SeekReport(2749)) state.SkipWithError("no kept state");
    engine::MainThreadQueue::Instance().RunFrame(clock.Now());
  }
  state.counters["step"] = gl.nowFrame();
  p.Close();
  engine::Engine::Instance().RunFrame();
  engine::Time::SetClock(nullptr);
}
BENCHMARK(BM_ReplaySeekBackFromKeptState)->Unit(benchmark::kMicrosecond);

// A six-role autopilot state in the thick of its match (every role moving, forces of both kinds),
// stepped by the pure step alone.
MatchState SixRoleStateAt(int steps) {
  MatchSetup setup;
  setup.mode = GameModel::Multi;
  for (int id = 1; id <= 6; ++id) {
    const RosterRow& r = GameLogic::Roster(id);
    setup.roles.push_back({id, r.x * 100, r.y * 100, r.roate, true});
  }
  MatchState s = MatchState::Create(setup);
  MatchEvents ev;
  for (int i = 0; i < steps; ++i) {
    ev.clear();
    MatchStep(s, StepInput{}, ev);
  }
  return s;
}

// Rollback's price for one snapshot: save a six-role state to its buffer and restore it (goal:
// at most 2 us together). The plain copy, which a snapshot in memory is, beside it.
void BM_SaveRestoreSixRoles(benchmark::State& state) {
  const MatchState s = SixRoleStateAt(300);
  MatchState back;
  std::vector<uint8_t> buf;
  std::string reason;
  for (auto _ : state) {
    s.Save(buf);
    if (!back.Restore(buf.data(), buf.size(), reason)) state.SkipWithError(reason.c_str());
    benchmark::DoNotOptimize(back.step);
  }
  state.counters["bytes"] = static_cast<double>(buf.size());
}
BENCHMARK(BM_SaveRestoreSixRoles);

void BM_CopySixRoles(benchmark::State& state) {
  const MatchState s = SixRoleStateAt(300);
  MatchState back;
  for (auto _ : state) {
    back = s;
    benchmark::DoNotOptimize(back);
  }
  state.counters["bytes"] = static_cast<double>(sizeof(MatchState));
}
BENCHMARK(BM_CopySixRoles);

// Rollback's price for a late input: 12 steps of six autopilot roles played again from a
// snapshot (goal: at most 20 us), with the whole-state digest after each as a sync check does.
void BM_Resimulate12Steps(benchmark::State& state) {
  const MatchState s = SixRoleStateAt(300);
  MatchState work;
  MatchEvents ev;
  ev.reserve(64);
  const StepInput none;
  uint64_t h = 0;
  for (auto _ : state) {
    work = s;
    for (int i = 0; i < 12; ++i) {
      ev.clear();
      MatchStep(work, none, ev);
      h ^= work.Digest();
    }
    benchmark::DoNotOptimize(h);
  }
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 12, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Resimulate12Steps);

}  // namespace
