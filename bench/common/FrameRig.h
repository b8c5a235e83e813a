// What the frame benchmarks share: the engine headless on a test clock, an offscreen software
// renderer at 1280x720, the tweens, the world's main scene and the UI root. Leaving the rig takes
// it all down again, so the next run of a benchmark builds everything afresh.
#pragma once
#include <functional>

#include "app/MainScene.h"
#include "app/layouts/UiRoot.h"
#include "data/MallData.h"
#include "data/ModelCenter.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/Renderer.h"
#include "engine/core/Tween.h"
#include "engine/ui/UISystem.h"
#include "ui/UIManger.h"

namespace benchrig {

class FrameRig {
 public:
  // afterScene runs once the main scene stands, before the UI root is built.
  explicit FrameRig(const std::function<void()>& afterScene = {}) {
    using namespace engine;
    Time::SetClock(&clock);
    Engine& eng = Engine::Instance();
    eng.ResetForTests();
    EngineOptions o;
    o.headless = true;
    eng.Configure(o);
    if (!renderer.CreateOffscreen(1280, 720)) return;
    ui::UISystem::Instance().SetScreenSize(1280, 720);
    ui::UISystem::EnsureRegistered();
    eng.AddSystem(&tweens);
    eng.AddSystem(&renderer);
    app::BuildMainScene();
    _built = true;
    if (afterScene) afterScene();
    if (!UIManger::Instance()) layouts::BuildUiRoot(Scene::Root());
  }
  ~FrameRig() {
    using namespace engine;
    if (_built) {
      app::StopMainScene();
      // The shop's tables point into the scene just destroyed: the next run builds them afresh.
      MallData::ResetForTests();
      ModelCenter::ResetForTests();
      Tween::KillAll();
      MainThreadQueue::Instance().Clear();
    }
    Engine::Instance().ResetForTests();
    Time::SetClock(nullptr);
  }
  FrameRig(const FrameRig&) = delete;
  FrameRig& operator=(const FrameRig&) = delete;

  // False when no offscreen renderer could be made (nothing else was built then).
  bool ok() const { return _built; }
  // One 60 Hz frame.
  void Frame() {
    clock.Advance(1.0 / 60);
    engine::Engine::Instance().RunFrame();
  }

  engine::TestClock clock;
  engine::Renderer renderer;
  engine::TweenSystem tweens;

 private:
  bool _built = false;
};

}  // namespace benchrig
