// One frame of the main menu at 1280x720 on the software renderer: the info bar, the twelve
// mode entries with the highlight moving, over the world's shop stage. hidden:1 draws the menu
// over an empty world, which splits the frame between the world and the menu.
#include <benchmark/benchmark.h>

#include "bench/common/FrameRig.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "ui/PanelGameModel.h"
#include "ui/UIManger.h"

namespace {

void BM_MainMenuFrame(benchmark::State& state) {
  using namespace engine;
  Log::SetEcho(false);
  benchrig::FrameRig rig;
  if (!rig.ok()) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  auto frame = [&] { rig.Frame(); };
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
  state.counters["ui_quads"] = rig.renderer.stats().uiQuads;
  state.counters["world_tris"] = rig.renderer.stats().worldTriangles;
}

}  // namespace

BENCHMARK(BM_MainMenuFrame)->Arg(0)->Arg(1)->ArgName("hidden")->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(5)->ReportAggregatesOnly(true);
