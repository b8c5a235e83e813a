// The renderer's caches under the motion that used to grow them without bound: a label whose
// size, colour and text change every frame (a tween) and a large panel scaling in. They stay
// within their budgets while it moves, keep the fast paths for what holds still, and give back
// everything once the screen that drew it is gone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Engine.h"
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
  // Budgets: 4 MB of pages and 8 MB of bakes, held after every frame and before each new page
  // or bake, beyond what the last two frames drew; before, this run held hundreds of megabytes.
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

// A screen change: the screen that closed leaves bakes within the budget, and the next one's are
// made as soon as it holds still. Its leftovers go before those are made, so the two screens'
// bakes are never held together.
TEST_F(RendererCache, TheNextScreensBakesReplaceTheClosedOnesInsteadOfJoiningThem) {
  auto screenOf = [&](const char* name, float shade) {
    GameObject* screen = ui::CreateUIObject(name, canvas.get(), {960, 540});
    for (int i = 0; i < 6; ++i) {
      GameObject* panel = ui::CreateUIObject("Panel", screen, {900, 500});
      auto* img = panel->AddComponent<ui::Image>();
      img->sprite = ui::sprites::FromFunction(std::string(name) + std::to_string(i), 64, 64,
                                              [=](float x, float y) { return Color(shade, x, y, 1); });
      img->sprite->borderLeft = img->sprite->borderRight = img->sprite->borderTop = img->sprite->borderBottom = 16;
      img->type = ui::ImageType::Sliced;
      img->color = Color(1, 1, 1, 0.3f + 0.1f * i);
    }
    return screen;
  };
  GameObject* a = screenOf("A", 0.2f);
  Frames(5);
  const size_t held = renderer.cacheUse().bakeBytes;
  ASSERT_GT(held, size_t(4) << 20) << "six screen-sized panels are baked";
  a->SetActive(false);
  screenOf("B", 0.8f);
  renderer.ResetCachePeak();
  Frames(12);
  EXPECT_GE(renderer.cacheUse().bakes, 6) << "the new screen is baked";
  const size_t peak = renderer.cacheUse().bakePeakBytes;
  // Both screens at once would be twice what one holds.
  EXPECT_LE(peak, std::max(held, size_t(8) << 20) + (size_t(2) << 20));
}

// The cheaper ways of drawing a bake (a picture without see-through pixels blended at one alpha,
// the solid rows of a rounded panel copied) give the colours blending gives, on the unbaked
// first frame and once baked.
TEST_F(RendererCache, BakesDrawnTheCheapWayBlendLikeTheImageDrawnDirectly) {
  GameObject* back = ui::CreateUIObject("Back", canvas.get(), {2000, 2000});
  const Color bgc(0.9f, 0.5f, 0.1f, 1), solidc(0.1f, 0.2f, 0.9f, 1), roundc(0.1f, 0.7f, 0.3f, 1);
  back->AddComponent<ui::Image>()->color = bgc;
  auto add = [&](const char* name, ui::SpritePtr sp, float alpha, Vec2 at) {
    GameObject* o = ui::CreateUIObject(name, canvas.get(), {400, 300});
    ui::RT(o)->SetAnchoredPosition(at);
    auto* img = o->AddComponent<ui::Image>();
    img->sprite = sp;
    img->color = Color(1, 1, 1, alpha);
    return ui::RT(o);
  };
  auto* solid = add("solid", ui::sprites::Solid("cheap-solid", 32, 32, solidc), 0.5f, {-260, 0});
  auto* round = add("round", ui::sprites::RoundedRect("cheap-round", 64, 64, 24, roundc), 1.0f, {260, 0});
  auto mix = [](Color a, Color b, float k) { return Color(a.r * k + b.r * (1 - k), a.g * k + b.g * (1 - k), a.b * k + b.b * (1 - k), 1); };
  struct Probe {
    const char* what;
    ui::RectTransform* rt;
    float fx, fy;  // where in the image, 0..1
    Color want;
  } probes[] = {
      {"the solid picture's middle", solid, 0.5f, 0.5f, mix(solidc, bgc, 0.5f)},
      {"the solid picture near its top", solid, 0.5f, 0.1f, mix(solidc, bgc, 0.5f)},
      {"the rounded panel's middle band", round, 0.5f, 0.5f, roundc},
      {"the rounded panel's top band", round, 0.5f, 0.04f, roundc},
      {"outside the rounded corner", round, 0.01f, 0.01f, bgc},
  };
  for (int frame = 0; frame < 4; ++frame) {
    Frames(1);
    if (frame == 0) { ASSERT_EQ(renderer.cacheUse().bakes, 0) << "an image is not baked the first frame it is drawn"; }
    if (frame == 3) { ASSERT_GE(renderer.cacheUse().bakes, 2); }
    if (frame == 1 || frame == 2) continue;
    for (auto& p : probes) {
      const ui::Rect r = p.rt->ScreenRect();
      const uint32_t px = renderer.ReadPixel(int(r.x + r.w * p.fx), int(r.y + r.h * p.fy));
      const int got[3] = {int(px >> 24), int((px >> 16) & 255), int((px >> 8) & 255)};
      const int want[3] = {int(std::lround(p.want.r * 255)), int(std::lround(p.want.g * 255)), int(std::lround(p.want.b * 255))};
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(got[c], want[c], 3) << p.what << (frame ? ", baked" : ", drawn directly") << ", channel " << c;
    }
  }
}

// A window left on "auto" draws with OpenGL only where a render node says there is a GPU; a
// card node alone (a display controller without rendering) or no folder at all is no GPU.
TEST(RendererChoice, OnlyARenderNodeCountsAsAGraphicsDevice) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("wb-dri-" + std::to_string(::getpid()));
  fs::remove_all(root);
  struct Case {
    const char* name;
    std::vector<const char*> nodes;
    bool device;
  } cases[] = {
      {"empty", {}, false},
      {"card-only", {"card0"}, false},
      {"render-node", {"card0", "renderD128"}, true},
      {"second-render-node", {"renderD129"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = root / c.name;
    fs::create_directories(dir);
    for (const char* n : c.nodes) std::ofstream(dir / n).put('\n');
    EXPECT_EQ(Renderer::HasGraphicsDevice(dir.string()), c.device);
  }
  EXPECT_FALSE(Renderer::HasGraphicsDevice((root / "missing").string()));
  fs::remove_all(root);
}
