// A live scene on a test clock, with a fresh progress store, for the shop and ad screens.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "data/Advertisement.h"
#include "data/FrontEndLinks.h"
#include "data/LanguageData.h"
#include "data/MallData.h"
#include "data/ModelCenter.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/MainThreadQueue.h"
#include "engine/Resources.h"
#include "engine/Tween.h"
#include "engine/ui/UI.h"
#include "tests/data/TestHome.h"
#include "ui/State_Main.h"

class FeedKeys : public engine::System {
 public:
  const char* Name() const override { return "test-keys"; }
  void PollInput() override {
    auto list = std::move(pending);
    pending.clear();
    for (auto& f : list) f();
  }
  std::vector<std::function<void()>> pending;
};

class SceneTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    using namespace engine;
    Time::SetClock(&clock);
    clock.Set(10.0);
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
    State_Main::ResetForTests();
    LanguageData::ResetForTests();
    LanguageData::Instance().SetLang("en");
    Advertisement::ResetForTests();
    auto& links = FrontEndLinks::hooks();
    links.popup = [this](const std::string& t) { popups.push_back(t); };
    links.changedInfo = [this] { calls.push_back("changedInfo"); };
    links.changedHead = [this] { calls.push_back("changedHead"); };
    links.changeArea = [this] { calls.push_back("changeArea"); };
    links.playButtonClick = [this] { calls.push_back("click"); };
    links.showMallCamera = [this](bool on) { calls.push_back(on ? "mallCamera(on)" : "mallCamera(off)"); };
    links.showGameModelPanel = [this] { calls.push_back("showGameModelPanel"); };
  }
  void TearDown() override {
    using namespace engine;
    Tween::KillAll();
    Scene::Reset();
    Resources::Clear();
    MainThreadQueue::Instance().Clear();
    Engine::Instance().ResetForTests();
    Input::Reset();
    Time::SetClock(nullptr);
    FrontEndLinks::ResetForTests();
    State_Main::ResetForTests();
    LanguageData::ResetForTests();
    Advertisement::ResetForTests();
    MallData::ResetForTests();
    ModelCenter::ResetForTests();
    StoreTest::TearDown();
  }
  void Frame() {
    clock.Advance(1.0 / 60);
    engine::Engine::Instance().RunFrame();
  }
  void RunFor(double seconds) {
    int n = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < n; ++i) Frame();
  }
  void Tap(int code) {
    feed.pending.push_back([code] { engine::Input::FeedKey(code, true); });
    Frame();
    feed.pending.push_back([code] { engine::Input::FeedKey(code, false); });
    Frame();
  }
  int Count(const std::string& call) const {
    int n = 0;
    for (auto& c : calls) n += c == call;
    return n;
  }

  engine::TestClock clock;
  FeedKeys feed;
  std::vector<std::string> popups, calls;
};
