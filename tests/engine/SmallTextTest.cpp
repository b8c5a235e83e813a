// Small text keeps every glyph: labels at the sizes and screen scales the game uses (800x600 is a
// 0.83 scale, 1920x1080 a 1.5 one) are drawn offscreen and every glyph's ink must reach the
// screen, row by row and column by column; the renderers cut fractional rectangles, which used to
// take the one-pixel rows of hyphens, dots and arrow shafts away. Latin-script text draws the
// ellipsis as baseline full stops, CJK text keeps its own centred form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/Font.h"
#include "engine/Renderer.h"
#include "engine/ui/UI.h"

using namespace engine;

namespace {

class SmallText : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene::Reset();
    Engine::Instance().ResetForTests();
    EngineOptions o;
    o.headless = true;
    o.fixedStep = true;
    Engine::Instance().Configure(o);
    ASSERT_TRUE(renderer.CreateOffscreen(1280, 900));
    Engine::Instance().AddSystem(&ui::UISystem::Instance());
  }
  void TearDown() override {
    Scene::Reset();
    Engine::Instance().ResetForTests();
  }
  // One label a row, from the top, at each of the sizes (canvas units) on a canvas at `scale`.
  std::vector<ui::Text*> Rows(float scale, const std::vector<int>& sizes, const std::string& text, const std::string& lang) {
    canvas = ui::CreateCanvasObject("C", {1280 / scale, 900 / scale});
    canvas->GetComponent<ui::Canvas>()->matchWidthOrHeight = 1;
    Scene::Root()->AddChild(canvas);
    std::vector<ui::Text*> labels;
    float y = 0;
    for (int size : sizes) {
      const float h = size * 1.6f;
      GameObject* o = ui::CreateUIObject("L" + std::to_string(size), canvas.get(), {1280 / scale, h});
      auto* rt = ui::RT(o);
      rt->SetAnchor({0.5f, 1});
      rt->SetAnchoredPosition({0, -y});
      auto* t = o->AddComponent<ui::Text>();
      t->text = text;
      t->fontSize = size;
      t->language = lang;
      t->horizontalOverflow = ui::HorizontalWrap::Overflow;
      labels.push_back(t);
      y += h;
    }
    Engine::Instance().RunFrame();
    return labels;
  }
  Renderer renderer;
  std::shared_ptr<GameObject> canvas;
};

}  // namespace

TEST_F(SmallText, EveryGlyphReachesTheScreenAtEverySizeAndScale) {
  const std::vector<int> sizes = {9, 10, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24, 26, 28, 32, 36, 44};
  // The texts that lost glyphs at 800x600: an address, a hyphen, the hint line's arrows, an i's dot.
  const std::string text = "e.g. 192.168.1.20 Wi-Fi \xE2\x86\x90 \xE2\x86\x92 \xE2\x86\x91 / Esc \xE2\x86\x93 join!";
  for (float scale : {0.6667f, 0.75f, 0.8333f, 0.9f, 0.96f, 1.0f, 1.1f, 1.25f, 1.5f}) {
    Scene::Reset();
    auto labels = Rows(scale, scale > 1.2f ? std::vector<int>(sizes.begin(), sizes.end() - 4) : sizes, text, "en");
    const auto ink = renderer.CheckGlyphInk(labels);
    int glyphs = 0, dots = 0;
    for (const auto& g : ink) {
      ++glyphs;
      EXPECT_FALSE(g.lost()) << "scale " << scale << ", size " << g.text->fontSize << ": U+" << std::hex << g.codepoint
                             << std::dec << " lost " << g.rowsLost << " rows, " << g.colsLost << " columns (" << g.shown
                             << " of " << g.solid << " shown)";
      if (g.codepoint == '.') {
        ++dots;
        EXPECT_LE(std::abs(g.y + g.h - 1 - g.baseline), 1) << "a full stop off its baseline at scale " << scale << ", size "
                                                           << g.text->fontSize;
      }
    }
    // Every glyph but the spaces, of every row: none left out of the drawing either.
    const int perRow = int(Fonts::DecodeUtf8(text).size()) - int(std::count(text.begin(), text.end(), ' '));
    EXPECT_EQ(glyphs, perRow * int(labels.size())) << "scale " << scale;
    EXPECT_EQ(dots, 5 * int(labels.size())) << "scale " << scale;
  }
}

TEST_F(SmallText, TheEllipsisSitsOnTheBaselineInLatinTextAndKeepsItsCjkFormInCjkText) {
  struct Case {
    const char* lang;
    const char* text;
    int fullStops, ellipses;
  } cases[] = {
      {"en", "Looking for games nearby\xE2\x80\xA6", 3, 0},
      {"en", "Wait\xE2\x80\xA6 \xE2\x80\xA6", 6, 0},
      {"ja", "\xE8\xBF\x91\xE3\x81\x8F\xE3\x82\x92\xE6\x8E\xA2\xE3\x81\x97\xE3\x81\xA6\xE3\x81\x84\xE3\x81\xBE\xE3\x81\x99\xE2\x80\xA6", 0, 1},
      {"zh-Hans", "\xE6\xAD\xA3\xE5\x9C\xA8\xE5\x88\xB6\xE4\xBD\x9C\xE2\x80\xA6\xE2\x80\xA6", 0, 2},
  };
  for (float scale : {0.8333f, 1.0f, 1.5f})
    for (const Case& c : cases) {
      Scene::Reset();
      auto labels = Rows(scale, {14, 20, 26}, c.text, c.lang);
      int stops = 0, ellipses = 0, stopsOnBaseline = 0;
      for (const auto& g : renderer.CheckGlyphInk(labels)) {
        EXPECT_FALSE(g.lost()) << c.lang << " U+" << std::hex << g.codepoint;
        if (g.codepoint == '.') ++stops, stopsOnBaseline += std::abs(g.y + g.h - 1 - g.baseline) <= 1;
        if (g.codepoint == 0x2026) {
          ++ellipses;
          // The CJK form: dots halfway up the line, well clear of the baseline.
          EXPECT_LT(g.y + g.h - 1, g.baseline - 2) << c.lang;
        }
      }
      EXPECT_EQ(stops, c.fullStops * 3) << c.lang << " at " << scale;
      EXPECT_EQ(stopsOnBaseline, stops) << c.lang << " at " << scale;
      EXPECT_EQ(ellipses, c.ellipses * 3) << c.lang << " at " << scale;
    }
}
