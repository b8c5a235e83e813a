// A six-role autopilot match played headless on the test clock, with every posted scene update
// run by the main-thread queue after each step: logic steps per second on one core.
#include <benchmark/benchmark.h>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/MainThreadQueue.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "match/GameLogic.h"
#include "match/MatchLinks.h"
#include "app/MatchRunner.h"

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

}  // namespace
