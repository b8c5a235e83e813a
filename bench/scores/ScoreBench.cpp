// What a score server spends on one submission: the three rounds of a mission run played again
// (a quick win and a long one; also four at once), and the whole path of a submission through the service (form,
// signature, the rounds, the board file), whose rate is the submissions one instance verifies.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "lobby/scores/RunCheck.h"
#include "lobby/scores/ScoreService.h"
#include "tests/common/MissionRuns.h"

namespace {

struct Fixture {
  engine::TestClock clock;
  scoretest::Run quick, slow;
  Fixture() {
    scoretest::FreshSession(clock);
    quick = scoretest::PlayMission(0, 0.99, 45);
    scoretest::FreshSession(clock);
    slow = scoretest::PlayMission(0, 0.99, 20);
    scoretest::FreshSession(clock);
  }
  static Fixture& Get() {
    // The match tells of every role it builds; a benchmark's output is its figures.
    engine::Log::SetEcho(false);
    static Fixture f;
    return f;
  }
};

void BM_VerifyRun(benchmark::State& state, int which) {
  Fixture& f = Fixture::Get();
  const scoretest::Run& run = which == 0 ? f.quick : f.slow;
  if (run.ms == 0) return state.SkipWithError("the mission run was not won");
  const auto texts = scoretest::Texts(run.rounds);
  int steps = 0;
  for (const Replay& r : run.rounds) steps += r.steps;
  for (auto _ : state) {
    const auto v = scores::CheckRun(texts, 0, run.ms, {});
    if (!v.ok) return state.SkipWithError(v.reason.c_str());
    benchmark::DoNotOptimize(v.runId);
  }
  state.counters["run_ms"] = run.ms;
  state.counters["steps"] = steps;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_VerifyRun, quick_win, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VerifyRun, long_win, 1)->Unit(benchmark::kMillisecond);
// Runs verify side by side (each over its own match state): what several cores of one server give.
BENCHMARK_CAPTURE(BM_VerifyRun, long_win, 1)->Threads(4)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same run again and again: after the first it is refused as a duplicate, which costs the
// whole check and a read of the board file (an insert more only for the first).
void BM_SubmitThroughTheService(benchmark::State& state, int which) {
  Fixture& f = Fixture::Get();
  const scoretest::Run& run = which == 0 ? f.quick : f.slow;
  if (run.ms == 0) return state.SkipWithError("the mission run was not won");
  const std::string dir = "/tmp/wb-scores-bench-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  std::string error;
  auto store = scores::OpenSqliteScoreStore(dir + "/b.db", error);
  if (!store) return state.SkipWithError(error.c_str());
  scores::ScoreServiceOptions opt;
  opt.burst = 1e12;
  scores::ScoreService service(*store, opt);
  const auto key = scoretest::NewKey();
  const std::string body = scoretest::Sign(scoretest::Texts(run.rounds), 0, run.ms, key, "Bench").ToJson();
  for (auto _ : state) {
    const auto r = service.Submit(body, "127.0.0.1");
    if (r.status != 200 && r.status != 409) return state.SkipWithError(r.body.c_str());
  }
  state.SetItemsProcessed(state.iterations());
  std::filesystem::remove_all(dir);
}
BENCHMARK_CAPTURE(BM_SubmitThroughTheService, quick_win, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SubmitThroughTheService, long_win, 1)->Unit(benchmark::kMillisecond);

}  // namespace
