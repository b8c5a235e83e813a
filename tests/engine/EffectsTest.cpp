// Particles and trails on the fixed-step clock: a one-shot burst dies out while a looping
// emitter keeps going, the length scale stretches sparks along their motion, and a trail
// switched off stops laying points and starts afresh when switched on.
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Mesh.h"
#include "engine/core/Object.h"
#include "engine/core/SceneComponents.h"

using namespace engine;

namespace {

class Effects : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene::Reset();
    Engine::Instance().ResetForTests();
    EngineOptions o;
    o.headless = true;
    o.fixedStep = true;
    Engine::Instance().Configure(o);
    Engine::Instance().SetTargetFrameRate(50);  // 20 ms frames
    Engine::Instance().RunFrame();
  }
  void TearDown() override {
    Scene::Reset();
    Engine::Instance().ResetForTests();
    Time::SetClock(nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Instance().RunFrame();
  }
};

TEST_F(Effects, OneShotBurstDiesOutLoopingEmitterKeepsGoing) {
  auto a = GameObject::Create("Burst", Scene::Root());
  auto* burst = a->AddComponent<ParticleSystem>();
  burst->loop = false;
  burst->burst = 30;
  burst->rate = 0;
  burst->duration = 0.1f;
  burst->lifetime = 0.5f;
  auto b = GameObject::Create("Smoke", Scene::Root());
  auto* smoke = b->AddComponent<ParticleSystem>();
  smoke->loop = true;
  smoke->rate = 50;
  smoke->duration = 0.2f;
  smoke->lifetime = 0.3f;
  Frames(2);
  EXPECT_EQ(burst->particles().size(), 30u);
  Frames(50);  // one second: every burst particle (at most 1.3 x 0.5 s) is gone
  EXPECT_TRUE(burst->particles().empty());
  EXPECT_FALSE(burst->isPlaying);
  EXPECT_TRUE(smoke->isPlaying);
  EXPECT_GT(smoke->particles().size(), 5u);
  // Played again, the burst fires once more.
  burst->Play();
  Frames(1);
  EXPECT_EQ(burst->particles().size(), 30u);
  smoke->Stop();
  Frames(30);
  EXPECT_TRUE(smoke->particles().empty());
}

TEST_F(Effects, LengthScaleStretchesSparksAlongTheirMotion) {
  Vec3 right(1, 0, 0), up(0, 1, 0);
  auto extent = [&](float stretch, Vec3 vel) {
    std::vector<WorldVertex> quad;
    BuildBillboard({0, 0, 0}, 1.0f, Color::White(), right, up, quad, vel, stretch);
    float w = 0, h = 0;
    for (auto& v : quad) {
      w = std::max(w, std::fabs(v.pos.x));
      h = std::max(h, std::fabs(v.pos.y));
    }
    return std::make_pair(w * 2, h * 2);
  };
  auto plain = extent(1.0f, {0, 3, 0});
  EXPECT_NEAR(plain.first, 1, 1e-4);
  EXPECT_NEAR(plain.second, 1, 1e-4);
  auto open = extent(2.0f, {0, 3, 0});  // a flame at full thrust: twice as long, as wide
  EXPECT_NEAR(open.second, 2, 1e-4);
  EXPECT_NEAR(open.first, 1, 1e-4);
  auto closed = extent(0.1f, {3, 0, 0});  // nearly shut, moving sideways: short along x
  EXPECT_NEAR(closed.first, 0.1f, 1e-4);
  EXPECT_NEAR(closed.second, 1, 1e-4);
  auto still = extent(2.0f, {0, 0, 0});  // no motion: nothing to stretch along
  EXPECT_NEAR(still.second, 1, 1e-4);
}

TEST_F(Effects, TrailStopsLayingPointsWhileNotEmittingAndRestartsClean) {
  auto o = GameObject::Create("Car", Scene::Root());
  auto* t = o->AddComponent<TrailRenderer>();
  t->time = 10;
  t->minVertexDistance = 0.5f;
  auto move = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      o->transform.localPosition.x += 1;
      Frames(1);
    }
  };
  move(5);
  size_t laid = t->points().size();
  EXPECT_GE(laid, 5u);
  t->SetEmitting(false);
  move(5);
  EXPECT_EQ(t->points().size(), laid);  // old points stay to fade, none added
  t->SetEmitting(true);
  EXPECT_TRUE(t->points().empty());  // no ribbon jumping across the gap
  move(3);
  EXPECT_GE(t->points().size(), 3u);
  EXPECT_GE(t->points().front().pos.x, 10.0f);
  // Points older than the trail's time fall off the tail.
  t->time = 0.05f;
  Frames(5);
  EXPECT_LE(t->points().size(), 1u);
  t->Clear();
  EXPECT_TRUE(t->points().empty());
}

}  // namespace
