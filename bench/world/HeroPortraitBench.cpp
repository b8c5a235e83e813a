// Cost of one hero picture for the results rows and the winner's card: a copy of the hero as a
// role drives it, drawn in software at three times 128 x 128 and averaged down into its sprite
// (heroportrait::Of on a role whose hero changed). The pictures are made when a match ends, so
// this is what the results screen's first frame or the winner's moment pays per role.
#include <benchmark/benchmark.h>

#include "app/world/MatchStage.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/Renderer.h"
#include "ui/HeroPortrait.h"

namespace {

void BM_HeroPortrait(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::EngineOptions o;
  o.headless = true;
  engine::Engine::Instance().Configure(o);
  engine::Renderer renderer;
  renderer.CreateOffscreen(1280, 720);
  world::MatchStage stage(2000);  // the world's resources: arenas and heroes
  int n = 0;
  for (auto _ : state) {
    // Every turn a role's hero changes: each call draws one picture.
    const int role = 1 + n % 6, model = 2001 + (n / 6) % 6;
    ++n;
    heroportrait::Reset();
    benchmark::DoNotOptimize(heroportrait::Of(role, model));
  }
  heroportrait::Reset();
}
BENCHMARK(BM_HeroPortrait)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
