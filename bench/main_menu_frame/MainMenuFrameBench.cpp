// One frame of the main menu at 1280x720 on the software renderer: the info bar, the twelve
// mode entries with the highlight moving, over the world's shop stage. hidden:1 draws the menu
// over an empty world, which splits the frame between the world and the menu.
#include <benchmark/benchmark.h>

#include "app/MainScene.h"
#include "app/layouts/UiRoot.h"
#include "data/MallData.h"
#include "data/ModelCenter.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Object.h"
#include "engine/Renderer.h"
#include "engine/Tween.h"
#include "engine/ui/UISystem.h"
#include "ui/PanelGameModel.h"
#include "ui/UIManger.h"

namespace {

void BM_MainMenuFrame(benchmark::State& state) {
  using namespace engine;
  Log::SetEcho(false);
  TestClock clock;
  Time::SetClock(&clock);
  Engine& eng = Engine::Instance();
  eng.ResetForTests();
  EngineOptions o;
  o.headless = true;
  eng.Configure(o);
  Renderer renderer;
  if (!renderer.CreateOffscreen(1280, 720)) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  ui::UISystem::Instance().SetScreenSize(1280, 720);
  ui::UISystem::EnsureRegistered();
  TweenSystem tweens;
  eng.AddSystem(&tweens);
  eng.AddSystem(&renderer);

  app::BuildMainScene();
  if (!UIManger::Instance()) layouts::BuildUiRoot(Scene::Root());
  auto frame = [&] {
    clock.Advance(1.0 / 60);
    eng.RunFrame();
  };
  UIManger* ui = UIManger::Instance();
  ui->OpenPlaneMain();
  frame();
  frame();
  GameObject* panel = ui->CurrentPanel();
  PanelGameModel* grid = panel ? panel->Find("GameModel")->GetComponent<PanelGameModel>() : nullptr;
  if (!grid) {
    state.SkipWithError("no main menu");
    return;
  }
  if (state.range(0) >= 1)
    for (auto& c : Scene::Root()->children())
      if (c.get() != ui->gameObject()) c->SetActive(false);
  int n = 0;
  for (auto _ : state) {
    // The highlight walks the grid, as a remote would.
    if (++n % 30 == 0) grid->SetSelectMode((n / 30) % 12);
    frame();
  }
  state.counters["ui_quads"] = renderer.stats().uiQuads;
  state.counters["world_tris"] = renderer.stats().worldTriangles;

  app::StopMainScene();
  // The shop's tables point into the scene just destroyed: the next run builds them afresh.
  MallData::ResetForTests();
  ModelCenter::ResetForTests();
  Tween::KillAll();
  MainThreadQueue::Instance().Clear();
  eng.ResetForTests();
  Time::SetClock(nullptr);
}

}  // namespace

BENCHMARK(BM_MainMenuFrame)->Arg(0)->Arg(1)->ArgName("hidden")->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(5)->ReportAggregatesOnly(true);
