// Tweens on the engine's fixed-step clock: sequence timing (append, join, interval, callback,
// loops), the default easing, and the rule that a tween dies with its scene object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Tween.h"
#include "engine/ui/UI.h"

using namespace engine;

namespace {

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene::Reset();
    Tween::KillAll();
    Engine::Instance().ResetForTests();
    EngineOptions o;
    o.headless = true;
    o.fixedStep = true;
    Engine::Instance().Configure(o);
    // Ten frames a second: every frame is exactly 0.1 s of tween time.
    Engine::Instance().SetTargetFrameRate(10);
    TweenSystem::EnsureRegistered();
    // The loop's first frame has no elapsed time; start the tests after it.
    Engine::Instance().RunFrame();
    obj = GameObject::Create("Thing", Scene::Root());
  }
  void TearDown() override {
    Tween::KillAll();
    Scene::Reset();
    Engine::Instance().ResetForTests();
    Time::SetClock(nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Instance().RunFrame();
  }
  float X() const { return obj->transform.localPosition.x; }
  GameObjectPtr obj;
};

TEST_F(TweenTest, DefaultEaseIsAGentleEaseOut) {
  EXPECT_FLOAT_EQ(Evaluate(kDefaultEase, 0), 0);
  EXPECT_FLOAT_EQ(Evaluate(kDefaultEase, 1), 1);
  EXPECT_GT(Evaluate(kDefaultEase, 0.5f), 0.5f);  // ahead of linear: fast start, soft landing
  Tween::MoveLocalX(obj.get(), 10, 1.0f);
  Frames(5);
  EXPECT_NEAR(X(), 10 * Evaluate(kDefaultEase, 0.5f), 1e-3);
  Frames(6);
  EXPECT_FLOAT_EQ(X(), 10);
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, SequenceRunsAppendJoinIntervalAndCallbackInTimeOrder) {
  std::vector<std::string> log;
  GameObject* o = obj.get();
  auto s = Tween::Sequence(o);
  auto move = Tween::MoveLocalX(o, 10, 0.5f);
  move->SetEase(Ease::Linear);
  auto scale = Tween::ScaleTo(o, 2.0f, 0.5f);
  scale->SetEase(Ease::Linear);
  auto back = Tween::MoveLocalX(o, 0, 0.3f);
  back->SetEase(Ease::Linear);
  s->Append(move)
      .Join(scale)
      .AppendCallback([&] { log.push_back("mid@" + std::to_string(X())); })
      .AppendInterval(0.2f)
      .Append(back)
      .OnComplete([&] { log.push_back("done"); });
  EXPECT_NEAR(s->duration(), 1.0f, 1e-5);

  Frames(3);  // 0.3 s: move and scale run side by side
  EXPECT_NEAR(X(), 6, 1e-3);
  EXPECT_NEAR(obj->transform.localScale.x, 1.6f, 1e-3);
  Frames(3);  // 0.6 s: both done, the callback fired once at 0.5, the interval holds still
  EXPECT_FLOAT_EQ(X(), 10);
  EXPECT_FLOAT_EQ(obj->transform.localScale.x, 2);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].rfind("mid@10", 0), 0u) << log[0];
  Frames(2);  // 0.8 s: a third of the way back
  EXPECT_NEAR(X(), 10 - 10.0f / 3, 1e-2);
  Frames(2);  // 1.0 s
  EXPECT_FLOAT_EQ(X(), 0);
  EXPECT_EQ(log.back(), "done");
  EXPECT_FALSE(s->isActive());
}

TEST_F(TweenTest, LoopsRestartOrYoyoAndCountTheirSteps) {
  struct Case {
    LoopType type;
    float xAfter15;  // 1.5 s into loops of 1 s from 0 to 10 (linear)
  };
  for (Case c : {Case{LoopType::Restart, 5}, Case{LoopType::Yoyo, 5}}) {
    obj->transform.localPosition = {};
    int steps = 0;
    auto t = Tween::MoveLocalX(obj.get(), 10, 1.0f);
    t->SetEase(Ease::Linear).SetLoops(3, c.type).OnStepComplete([&] { ++steps; });
    Frames(15);
    EXPECT_NEAR(X(), c.xAfter15, 1e-3);
    EXPECT_EQ(steps, 1);
    Frames(4);  // 1.9 s: near the end of the second cycle (yoyo is nearly back at its start)
    EXPECT_NEAR(X(), c.type == LoopType::Yoyo ? 1 : 9, 1e-3);
    Frames(11);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(t->isActive());
    Tween::Kill(obj.get());  // nothing of this case may outlive its counter
  }
  // A sequence looped forever keeps going and calls back once per cycle.
  int cycles = 0;
  auto s = Tween::Sequence(obj.get());
  s->AppendInterval(0.3f).AppendCallback([&] { ++cycles; }).SetLoops(-1);
  Frames(10);
  EXPECT_EQ(cycles, 3);
  EXPECT_TRUE(s->isActive());
}

TEST_F(TweenTest, DestroyedObjectTakesItsTweensAndCallbacksWithIt) {
  int called = 0;
  auto label = ui::CreateUIObject("Label", obj.get(), {100, 40});
  auto* text = label->AddComponent<ui::Text>();
  auto fade = ui::Fade(text, 0, 1.0f);
  fade->OnComplete([&] { ++called; });
  auto s = Tween::Sequence(label);
  s->AppendInterval(0.5f).AppendCallback([&] { ++called; });
  auto delayed = Tween::Delay(label, 0.4f, [&] { ++called; });
  // A tween owned by another object that reads the destroyed one still must not call back.
  auto keeper = GameObject::Create("Keeper", Scene::Root());
  auto other = Tween::MoveLocalX(keeper.get(), 5, 1.0f);
  Frames(2);
  Destroy(label);
  Frames(12);
  EXPECT_EQ(called, 0);
  EXPECT_FALSE(fade->isActive());
  EXPECT_FALSE(s->isActive());
  EXPECT_FALSE(delayed->isActive());
  EXPECT_FLOAT_EQ(keeper->transform.localPosition.x, 5);  // the others are untouched

  // A callback that destroys the owner stops the rest of its own sequence.
  int after = 0;
  auto s2 = Tween::Sequence(keeper.get());
  s2->AppendCallback([&] { DestroyImmediate(keeper.get()); }).AppendInterval(0.1f).AppendCallback([&] { ++after; });
  Frames(3);
  EXPECT_EQ(after, 0);
  EXPECT_FALSE(s2->isActive());

  // Kill with complete jumps to the end once; a later kill changes nothing.
  int completes = 0;
  auto t = Tween::MoveLocalX(obj.get(), 8, 1.0f);
  t->OnComplete([&] { ++completes; });
  Frames(1);
  Tween::Kill(obj.get(), true);
  Tween::Kill(obj.get(), true);
  EXPECT_FLOAT_EQ(X(), 8);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, ColourAndCanvasGroupFadesReachTheirTargets) {
  auto panel = ui::CreateUIObject("Panel", obj.get(), {100, 40});
  auto* img = panel->AddComponent<ui::Image>();
  auto* group = panel->AddComponent<ui::CanvasGroup>();
  img->color = Color(1, 0, 0, 1);
  ui::ColorTo(img, Color(0, 0, 1, 0.5f), 0.4f)->SetEase(Ease::Linear);
  ui::Fade(group, 0.0f, 0.2f)->SetEase(Ease::Linear);
  Frames(2);
  EXPECT_NEAR(img->color.r, 0.5f, 1e-3);
  EXPECT_NEAR(img->color.b, 0.5f, 1e-3);
  EXPECT_NEAR(img->color.a, 0.75f, 1e-3);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  Frames(2);
  EXPECT_FLOAT_EQ(img->color.b, 1);
  EXPECT_FLOAT_EQ(img->color.a, 0.5f);
}

}  // namespace
