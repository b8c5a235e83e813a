// One frame of the in-match screen at 1280x720 on the software renderer: six roles moving in
// the arena, every control group, the energy bars, the start button and two popups in flight.
// hidden:1 draws the screens over an empty world and hidden:2 nothing at all, which splits the
// frame's cost between the world, the screens and the renderer's fixed work.
#include <benchmark/benchmark.h>

#include "app/MainScene.h"
#include "app/layouts/UiRoot.h"
#include "data/MallData.h"
#include "data/ModelCenter.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/MainThreadQueue.h"
#include "engine/Object.h"
#include "engine/Renderer.h"
#include "engine/Tween.h"
#include "engine/ui/UISystem.h"
#include "match/GameLogic.h"
#include "app/MatchTemplates.h"
#include "ui/PanelGameCtrl.h"
#include "ui/PopupManager.h"
#include "ui/State_RoleCtrl.h"
#include "ui/UIManger.h"

namespace {

void BM_InMatchFrame(benchmark::State& state) {
  using namespace engine;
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
  MatchTemplates::EnsureSceneNodes();
  MatchTemplates::EnsureRoleTemplates();
  if (!UIManger::Instance()) layouts::BuildUiRoot(Scene::Root());
  auto frame = [&] {
    clock.Advance(1.0 / 60);
    eng.RunFrame();
  };
  frame();
  frame();

  GameLogic& gl = GameLogic::Instance();
  gl.manualLogic = true;
  gl.CreateAsMulti();
  for (int id = 1; id <= 6; ++id) gl.addRoleInScene(id);
  UIManger* ui = UIManger::Instance();
  ui->goColors = gl.getRoleColors();
  ui->OpenPlaneGameCtrl({1, 2, 3, 4, 5, 6}, true);
  frame();
  gl.gamestartNotice();
  for (int id = 1; id <= 6; ++id) State_RoleCtrl::Instance()->RoleEatProp(id, id % 4);
  frame();

  // Parts shown: 0 everything, 1 the screens only (world hidden), 2 nothing (the frame's floor).
  const int parts = static_cast<int>(state.range(0));
  if (parts >= 1)
    for (auto& c : Scene::Root()->children())
      if (c.get() != ui->gameObject()) c->SetActive(false);
  if (parts >= 2) ui->gameObject()->SetActive(false);
  int steps = 0;
  for (auto _ : state) {
    // Keep the scene alive: logic steps move the roles, popups keep flying.
    gl.OnRenderFame(20);
    if (++steps % 60 == 1) {
      PopupManager::AddText("At least 2 players are needed to start.");
      PopupManager::AddText("Gold +5");
    }
    frame();
  }
  state.counters["ui_quads"] = renderer.stats().uiQuads;
  state.counters["world_tris"] = renderer.stats().worldTriangles;

  gl.Clear();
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

BENCHMARK(BM_InMatchFrame)->Arg(0)->Arg(1)->Arg(2)->ArgName("hidden")->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(5)->ReportAggregatesOnly(true);
