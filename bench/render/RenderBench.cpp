// Frame cost of the software renderer and of text drawing with the glyph cache.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/RenderDemo.h"
#include "engine/Renderer.h"
#include "engine/ui/UI.h"

using namespace engine;

namespace {

struct Setup {
  Renderer renderer;
  explicit Setup(bool demoScene) {
    Scene::Reset();
    Engine::Instance().ResetForTests();
    EngineOptions o;
    o.headless = true;
    o.fixedStep = true;
    Engine::Instance().Configure(o);
    renderer.CreateOffscreen(1280, 720);
    if (demoScene) demo::Build(true);
    Engine::Instance().AddSystem(&ui::UISystem::Instance());
  }
  ~Setup() {
    Scene::Reset();
    Engine::Instance().ResetForTests();
    Time::SetClock(nullptr);
  }
};

// One 1280x720 frame of the showcase scene (world, trails, sparks, UI with text).
void BM_DemoFrameSoftware(benchmark::State& state) {
  Setup s(true);
  for (int i = 0; i < 40; ++i) Engine::Instance().RunFrame();  // trails and sparks in flight
  for (auto _ : state) {
    Engine::Instance().RunFrame();
    s.renderer.DrawFrame();
  }
  state.counters["triangles"] = s.renderer.stats().worldTriangles;
  state.counters["drawCalls"] = s.renderer.stats().drawCalls;
}
BENCHMARK(BM_DemoFrameSoftware)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A 40-character label whose text changes every frame, drawn on an otherwise empty frame;
// the empty frame's own cost is measured separately so the label cost is the difference.
void LabelFrame(benchmark::State& state, bool withLabel) {
  Setup s(false);
  auto canvas = ui::CreateCanvasObject("C");
  Scene::Root()->AddChild(canvas);
  GameObject* o = ui::CreateUIObject("L", canvas.get(), {900, 60});
  auto* t = o->AddComponent<ui::Text>();
  t->fontSize = 28;
  t->enabled = withLabel;
  int n = 0;
  char buf[64];
  for (auto _ : state) {
    std::snprintf(buf, sizeof buf, "Score %06d  Time %03d.%03ds  Round 2 / 3", n, n / 1000 % 1000, n % 1000);
    t->text = buf;  // 40 characters
    ++n;
    s.renderer.DrawFrame();
  }
}
void BM_EmptyFrame(benchmark::State& state) { LabelFrame(state, false); }
void BM_EmptyFramePlusLabel40(benchmark::State& state) { LabelFrame(state, true); }
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_EmptyFramePlusLabel40)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
