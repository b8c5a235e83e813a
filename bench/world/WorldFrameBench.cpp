// Frame cost of a six-role match in the real world scene on the software renderer at 1280x720:
// arena, heroes, arrows, trails, flames, effects, over a window with collision flashes, the
// pickup appearing and a crash burst. Reports the median draw (median_ms) and the fewest roles
// in play (one crashes near the end). WB_HIDE=Name,Name hides scene objects to see their cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/world/MatchStage.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/Renderer.h"
#include "match/GameLogic.h"
#include "match/Role.h"

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Frames of the match in flight: one logic step, one engine frame and one draw each.
void MatchFrames(benchmark::State& state, bool withCamera90) {
  engine::Log::SetEcho(false);
  engine::EngineOptions o;
  o.headless = true;
  engine::Engine::Instance().Configure(o);
  engine::Renderer renderer;
  renderer.CreateOffscreen(1280, 720);
  world::MatchStage stage(2000);
  GameLogic& gl = stage.logic();
  if (withCamera90)
    gl.ShowCamera_90();
  else
    gl.ShowCamera_45();
  // Into the match: trails out, the pickup shown, the first collisions flashed.
  for (int i = 0; i < 520 && stage.Step(); ++i) {
  }
  if (const char* hide = std::getenv("WB_HIDE")) {
    std::string h = hide;
    for (size_t a = 0; a < h.size();) {
      size_t b = h.find(',', a);
      if (b == std::string::npos) b = h.size();
      if (auto* o = engine::Scene::Root()->FindDeep(h.substr(a, b - a))) o->SetActive(false);
      a = b + 1;
    }
  }
  std::vector<double> draw;
  int triangles = 0, inPlay = 0, fewest = 6;
  for (auto _ : state) {
    state.PauseTiming();
    if (!stage.Step()) {
      state.SkipWithError("the match ended");
      break;
    }
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    renderer.DrawFrame();
    draw.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    triangles = renderer.stats().worldTriangles;
    inPlay = 0;
    for (Role* r : gl._roleList) inPlay += !r->isDead();
    fewest = std::min(fewest, inPlay);
  }
  state.counters["median_ms"] = Median(draw);
  state.counters["triangles"] = triangles;
  state.counters["fewest_roles"] = fewest;
}

void BM_MatchFrame45(benchmark::State& state) { MatchFrames(state, false); }
void BM_MatchFrame90(benchmark::State& state) { MatchFrames(state, true); }
BENCHMARK(BM_MatchFrame45)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_MatchFrame90)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
