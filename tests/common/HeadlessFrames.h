// What the screen tests share: a headless engine on a test clock, with input fed at the start of
// a frame, where the platform layer would feed it. A fixture inherits it beside its own base and
// calls StartEngine/StopEngine around the set-up of its own singletons.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Tween.h"
#include "engine/ui/UI.h"

namespace testscene {

class FeedSystem : public engine::System {
 public:
  const char* Name() const override { return "test-feed"; }
  void PollInput() override {
    auto list = std::move(pending);
    pending.clear();
    for (auto& f : list) f();
  }
  std::vector<std::function<void()>> pending;
};

class HeadlessFrames {
 protected:
  // An empty scene and a fresh engine whose clock reads `now`; the feed runs first, as the
  // platform layer does, so the UI sees this frame's events.
  void StartEngine(double now) {
    using namespace engine;
    Time::SetClock(&clock);
    clock.Set(now);
    MainThreadQueue::Instance().Clear();
    Tween::KillAll();
    Scene::Reset();
    Resources::Clear();
    Input::Reset();
    Engine::Instance().ResetForTests();
    EngineOptions o;
    o.headless = true;
    Engine::Instance().Configure(o);
    Engine::Instance().AddSystem(&feed);
    ui::UISystem::Instance().ResetForTests();
    ui::UISystem::EnsureRegistered();
    TweenSystem::EnsureRegistered();
  }
  void StopEngine() {
    using namespace engine;
    Tween::KillAll();
    Scene::Reset();
    Resources::Clear();
    MainThreadQueue::Instance().Clear();
    Engine::Instance().ResetForTests();
    Input::Reset();
    Time::SetClock(nullptr);
  }

  // One 60 Hz frame.
  void Frame() {
    clock.Advance(1.0 / 60);
    engine::Engine::Instance().RunFrame();
  }
  void RunFor(double seconds) {
    int n = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < n; ++i) Frame();
  }
  // How often `call` stands in a recorded list of calls.
  static int CountIn(const std::vector<std::string>& calls, const std::string& call) {
    int n = 0;
    for (auto& c : calls) n += c == call;
    return n;
  }

  engine::TestClock clock;
  FeedSystem feed;
};

}  // namespace testscene
