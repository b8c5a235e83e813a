// One frame of the in-match screen at 1280x720 on the software renderer: six roles moving in
// the arena, every control group, the energy bars, the start button and two popups in flight.
// hidden:1 draws the screens over an empty world and hidden:2 nothing at all, which splits the
// frame's cost between the world, the screens and the renderer's fixed work.
#include <benchmark/benchmark.h>

#include "app/MatchTemplates.h"
#include "bench/common/FrameRig.h"
#include "engine/core/Object.h"
#include "match/GameLogic.h"
#include "ui/PanelGameCtrl.h"
#include "ui/PopupManager.h"
#include "ui/State_RoleCtrl.h"
#include "ui/UIManger.h"

namespace {

void BM_InMatchFrame(benchmark::State& state) {
  using namespace engine;
  benchrig::FrameRig rig([] {
    MatchTemplates::EnsureSceneNodes();
    MatchTemplates::EnsureRoleTemplates();
  });
  if (!rig.ok()) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  auto frame = [&] { rig.Frame(); };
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
  state.counters["ui_quads"] = rig.renderer.stats().uiQuads;
  state.counters["world_tris"] = rig.renderer.stats().worldTriangles;
  gl.Clear();
}

}  // namespace

BENCHMARK(BM_InMatchFrame)->Arg(0)->Arg(1)->Arg(2)->ArgName("hidden")->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(5)->ReportAggregatesOnly(true);
