// The showcase scene drawn offscreen: pixels where discs, labels and the bar must be.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/RenderDemo.h"
#include "engine/Renderer.h"
#include "engine/core/SceneComponents.h"
#include "engine/core/Tween.h"
#include "engine/ui/UI.h"

using namespace engine;

namespace {

struct SplitRgb {
  int r, g, b;
};
SplitRgb Split(uint32_t rgba) { return {int(rgba >> 24), int((rgba >> 16) & 255), int((rgba >> 8) & 255)}; }

class DemoRender : public ::testing::Test {
 protected:
  Renderer renderer;
  void SetUp() override {
    Scene::Reset();
    Engine::Instance().ResetForTests();
    ui::UISystem::Instance().ResetForTests();
    EngineOptions o;
    o.headless = true;
    o.fixedStep = true;
    Engine::Instance().Configure(o);
    ASSERT_TRUE(renderer.CreateOffscreen(1280, 720));
    Engine::Instance().AddSystem(&ui::UISystem::Instance());
    Engine::Instance().AddSystem(&renderer);
  }
  void TearDown() override {
    Scene::Reset();
    Engine::Instance().ResetForTests();
    Time::SetClock(nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Instance().RunFrame();
  }
  // Share of pixels in the rectangle brighter than the panel behind them.
  double BrightShare(const ui::Rect& r) {
    int bright = 0, total = 0;
    for (int y = int(r.y); y < int(r.y + r.h); y += 1)
      for (int x = int(r.x); x < int(r.x + r.w); x += 1) {
        SplitRgb c = Split(renderer.ReadPixel(x, y));
        ++total;
        if (c.r > 170 && c.g > 170 && c.b > 170) ++bright;
      }
    return total ? double(bright) / total : 0;
  }
};

TEST_F(DemoRender, DiscsLabelsAndBarAreWhereTheyBelong) {
  demo::Build(false);
  Frames(3);
  Camera* cam = Scene::Find("Demo/Camera_45")->GetComponent<Camera>();
  ASSERT_NE(cam, nullptr);
  for (int i = 0; i < 6; ++i) {
    // The top of each still disc shows a lit shade of its own colour.
    Vec3 top = demo::StillDiscPosition(i) + Vec3(0, 0.33f, -0.6f);
    Vec2 s;
    ASSERT_TRUE(Renderer::WorldToScreen(*cam, top, 1280, 720, s));
    SplitRgb px = Split(renderer.ReadPixel(int(s.x), int(s.y)));
    Color want = demo::DiscColor(i);
    // Dominant channels agree: the brightest channel of the colour is bright on screen.
    float mx = std::max({want.r, want.g, want.b});
    if (want.r == mx) { EXPECT_GT(px.r, 120) << "disc " << i; }
    if (want.g == mx) { EXPECT_GT(px.g, 120) << "disc " << i; }
    if (want.b == mx) { EXPECT_GT(px.b, 120) << "disc " << i; }
    float mn = std::min({want.r, want.g, want.b});
    int low = want.r == mn ? px.r : want.g == mn ? px.g : px.b;
    EXPECT_LT(low, std::max({px.r, px.g, px.b}) - 40) << "disc " << i << " is washed out";
  }
  // Text pixels in both labels (English and Chinese), none in an empty stretch of panel.
  auto rectOf = [](const char* p) { return ui::RT(Scene::Find(p))->ScreenRect(); };
  ui::Rect en = rectOf("DemoCanvas/Panel/TextEn"), zh = rectOf("DemoCanvas/Panel/TextZh");
  EXPECT_GT(BrightShare(en), 0.04);
  EXPECT_GT(BrightShare(zh), 0.04);
  ui::Rect bar = rectOf("DemoCanvas/Panel/Bar");
  ui::Rect gap{bar.x, bar.y + bar.h + 4, bar.w, 8};
  EXPECT_LT(BrightShare(gap), 0.001);
  // The half-filled bar: green at a quarter, dark at three quarters.
  SplitRgb q1 = Split(renderer.ReadPixel(int(bar.x + bar.w * 0.25f), int(bar.y + bar.h / 2)));
  SplitRgb q3 = Split(renderer.ReadPixel(int(bar.x + bar.w * 0.75f), int(bar.y + bar.h / 2)));
  EXPECT_GT(q1.g, 200);
  EXPECT_LT(q1.r, 140);
  EXPECT_LT(q3.g, 60);
}

TEST_F(DemoRender, MovingDiscsLeaveTrailsAndTheBurstGlows) {
  demo::Build(true);
  Frames(30);
  auto* trail = Scene::Find("Demo/Disc_1")->GetComponent<TrailRenderer>();
  ASSERT_NE(trail, nullptr);
  EXPECT_GE(trail->points().size(), 3u);
  int before = renderer.stats().worldTriangles;
  // Without trails and particles fewer triangles are drawn.
  for (int i = 1; i <= 6; ++i) Scene::Find("Demo/Disc_" + std::to_string(i))->GetComponent<TrailRenderer>()->enabled = false;
  Scene::Find("Demo/Burst")->SetActive(false);
  renderer.DrawFrame();
  EXPECT_LT(renderer.stats().worldTriangles, before);
}

TEST_F(DemoRender, ScreenshotIsWrittenAsPng) {
  demo::Build(false);
  Frames(2);
  std::string path = ::testing::TempDir() + "/wb_demo_shot.png";
  std::remove(path.c_str());
  ASSERT_TRUE(renderer.SavePNG(path));
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char sig[8] = {};
  ASSERT_EQ(std::fread(sig, 1, 8, f), 8u);
  std::fclose(f);
  EXPECT_EQ(sig[1], 'P');
  EXPECT_EQ(sig[2], 'N');
  EXPECT_EQ(sig[3], 'G');
  EXPECT_FALSE(renderer.SavePNG("/nonexistent-dir/x.png"));
}

}  // namespace
