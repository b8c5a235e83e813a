// The renderer's caches under the motion that used to grow them without bound: a label whose
// size, colour and text change every frame (a tween) and a large panel scaling in. They stay
// within their budgets while it moves, keep the fast paths for what holds still, and give back
// everything once the screen that drew it is gone.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Font.h"
#include "engine/Renderer.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UI.h"

using namespace engine;

namespace {

class RendererCache : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene::Reset();
    Engine::Instance().ResetForTests();
    EngineOptions o;
    o.headless = true;
    o.fixedStep = true;
    Engine::Instance().Configure(o);
    ASSERT_TRUE(renderer.CreateOffscreen(960, 540));
    Engine::Instance().AddSystem(&ui::UISystem::Instance());
    canvas = ui::CreateCanvasObject("C");
    Scene::Root()->AddChild(canvas);
  }
  void TearDown() override {
    Scene::Reset();
    Engine::Instance().ResetForTests();
    Time::SetClock(nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Engine::Instance().RunFrame();
      renderer.DrawFrame();
    }
  }
  Renderer renderer;
  std::shared_ptr<GameObject> canvas;
};

}  // namespace

TEST_F(RendererCache, MotionStaysWithinBudgetAndAClosedScreenGivesEverythingBack) {
  GameObject* screen = ui::CreateUIObject("Screen", canvas.get(), {960, 540});
  GameObject* label = ui::CreateUIObject("Label", screen, {900, 200});
  auto* t = label->AddComponent<ui::Text>();
  t->outline = 2;
  t->outlineColor = Color(0, 0, 0, 1);
  GameObject* panel = ui::CreateUIObject("Panel", screen, {100, 100});
  auto* img = panel->AddComponent<ui::Image>();
  img->sprite = ui::sprites::FromFunction("cache-test-panel", 64, 64, [](float x, float y) {
    return Color(0.2f + 0.6f * x, 0.3f, 0.5f + 0.4f * y, 1);
  });
  img->sprite->borderLeft = img->sprite->borderRight = img->sprite->borderTop = img->sprite->borderBottom = 16;
  img->type = ui::ImageType::Sliced;

  size_t peakPages = 0, peakBakes = 0;
  int peakFaces = 0;
  for (int i = 0; i < 360; ++i) {
    // Every frame a new size, colour and text: each would be a face, a page and a bake.
    t->fontSize = 10 + (i * 7) % 110;
    t->color = Color((i % 17) / 16.0f, (i % 5) / 4.0f, (i % 11) / 10.0f, 1);
    t->text = "Round " + std::to_string(i) + " ready?";
    ui::RT(panel)->SetSize({200 + float(i * 2 % 700), 150 + float(i % 380)});
    Frames(1);
    const auto use = renderer.cacheUse();
    peakPages = std::max(peakPages, use.glyphPageBytes);
    peakBakes = std::max(peakBakes, use.bakeBytes);
    peakFaces = std::max(peakFaces, Fonts::OpenFaces());
  }
  // Budgets: 4 MB of pages and 8 MB of bakes, checked every ten frames, plus what those ten
  // frames added; before, this run held hundreds of megabytes.
  EXPECT_LT(peakPages, size_t(10) << 20);
  EXPECT_LT(peakBakes, size_t(16) << 20);
  EXPECT_LE(peakFaces, 8);

  // Held still, the label draws from one pre-coloured page per font and pass colour.
  Frames(400);
  const auto steady = renderer.cacheUse();
  EXPECT_GE(steady.glyphPages, 1);
  EXPECT_LE(steady.glyphPages, 4);
  EXPECT_GE(steady.bakes, 1) << "a panel that holds still is baked";

  // The screen closes: within a few seconds nothing it drew is held.
  Destroy(screen);
  Frames(320);
  const auto closed = renderer.cacheUse();
  EXPECT_EQ(closed.glyphPages, 0);
  EXPECT_EQ(closed.bakes, 0);
  EXPECT_EQ(Fonts::OpenFaces(), 0);
}
