// The game binary driven by a script under --headless: the demo scene's PLAY button is pressed
// by the confirm key (it starts selected) and by a click found by scene path, and the frame is
// saved as PNG. The picture must show each disc in its colour, text in both labels (English
// and Chinese), the half-filled bar and the spark burst the clicks threw.
#include <gtest/gtest.h>


#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/Font.h"
#include "engine/RenderDemo.h"
#include "engine/Renderer.h"
#include "engine/core/SceneComponents.h"
#include "engine/ui/UI.h"

#include "tests/common/Picture.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

using testpics::Rgb;

struct Picture : testpics::Picture {
  using testpics::Picture::Picture;
  // Share of the rectangle's pixels for which want(colour) holds.
  template <class F>
  double Share(const ui::Rect& r, F&& want) const {
    const int x0 = int(r.x), y0 = int(r.y), w = int(r.x + r.w) - x0, h = int(r.y + r.h) - y0;
    if (w <= 0 || h <= 0) return 0;
    return double(CountIn(x0, y0, w, h, want)) / (w * h);
  }
};

class ScriptedDemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = fs::path(WB_BIN_DIR).parent_path() / "render-shots";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "demo.script") << "# PLAY starts selected: confirm presses it, then a click by path\n"
                                          "wait 0.5\n"
                                          "tap confirm\n"
                                          "wait 0.1\n"
                                          "click DemoCanvas/ButtonPlay\n"
                                          "wait 0.15\n"
                                          "screenshot "
                                       << (dir / "demo_still.png").string() << "\n";
    std::string cmd = std::string(WB_BIN_DIR) + "/whirlbump demo --headless --fixed-step --still --verbose --script " +
                      (dir / "demo.script").string() + " > " + (dir / "demo.log").string() + " 2>&1";
    exitCode = std::system(cmd.c_str());
    std::ifstream in(dir / "demo.log");
    std::stringstream ss;
    ss << in.rdbuf();
    log = ss.str();
  }
  void SetUp() override {
    // The same scene in this process tells where things are on a 1280x720 frame.
    Scene::Reset();
    Engine::Instance().ResetForTests();
    ui::UISystem::Instance().ResetForTests();
    demo::Build(false);
  }
  void TearDown() override {
    Scene::Reset();
    Engine::Instance().ResetForTests();
  }
  static ui::Rect RectOf(const char* path) { return ui::RT(Scene::Find(path))->ScreenRect(); }
  static fs::path dir;
  static int exitCode;
  static std::string log;
};
fs::path ScriptedDemo::dir;
int ScriptedDemo::exitCode = -1;
std::string ScriptedDemo::log;

// One test for the one run: ctest starts every test in a process of its own, and two runs
// writing the same picture would race.
TEST_F(ScriptedDemo, BothPressesLandAndThePictureShowsDiscsTextBarAndSparks) {
  ASSERT_EQ(exitCode, 0) << log;
  EXPECT_NE(log.find("demo: play pressed (1)"), std::string::npos) << log;
  EXPECT_NE(log.find("demo: play pressed (2)"), std::string::npos) << log;
  EXPECT_NE(log.find("screenshot saved"), std::string::npos) << log;
  EXPECT_EQ(log.find("no active UI element"), std::string::npos) << log;

  Picture pic((dir / "demo_still.png").string());
  ASSERT_TRUE(pic.ok()) << IMG_GetError();
  ASSERT_EQ(pic.w(), 1280);
  ASSERT_EQ(pic.h(), 720);

  Camera* cam = Scene::Find("Demo/Camera_45")->GetComponent<Camera>();
  for (int i = 0; i < 6; ++i) {
    Vec2 s;
    ASSERT_TRUE(Renderer::WorldToScreen(*cam, demo::StillDiscPosition(i) + Vec3(0, 0.33f, -0.6f), 1280, 720, s));
    Rgb px = pic.At(int(s.x), int(s.y));
    Color want = demo::DiscColor(i);
    // The disc's strongest channel leads on screen and its weakest stays well below it.
    int got[3] = {px.r, px.g, px.b};
    float w[3] = {want.r, want.g, want.b};
    int hi = int(std::max_element(w, w + 3) - w), lo = int(std::min_element(w, w + 3) - w);
    EXPECT_GT(got[hi], 120) << "disc " << i << " at " << s.x << "," << s.y;
    EXPECT_LT(got[lo], got[hi] - 40) << "disc " << i << " washed out";
  }

  auto bright = [](Rgb c) { return c.r > 170 && c.g > 170 && c.b > 170; };
  ui::Rect en = RectOf("DemoCanvas/Panel/TextEn"), zh = RectOf("DemoCanvas/Panel/TextZh");
  EXPECT_GT(pic.Share(en, bright), 0.04) << "English label";
  EXPECT_GT(pic.Share(zh, bright), 0.04) << "Chinese label";
  // Between the labels and below the bar the panel is empty.
  ui::Rect bar = RectOf("DemoCanvas/Panel/Bar");
  EXPECT_LT(pic.Share({bar.x, bar.y + bar.h + 4, bar.w, 8}, bright), 0.001);
  // The Chinese label is drawn by a face that has its glyphs, not by boxes of a Latin face.
  auto chain = Fonts::Chain("zh-Hans", false, 24);
  ASSERT_FALSE(chain.empty());
  bool drawable = false;
  for (auto* f : chain) drawable |= f->HasGlyph(0x516D) && f->HasGlyph(0x94AE);  // 六 钮
  EXPECT_TRUE(drawable);

  // Half-filled bar: green on the left half, dark on the right.
  Rgb q1 = pic.At(int(bar.x + bar.w * 0.25f), int(bar.y + bar.h / 2));
  Rgb q3 = pic.At(int(bar.x + bar.w * 0.75f), int(bar.y + bar.h / 2));
  EXPECT_GT(q1.g, 200);
  EXPECT_LT(q1.r, 140);
  EXPECT_LT(q3.g, 60);

  // Sparks of the burst the click threw, gold around the emitter.
  Vec2 b;
  ASSERT_TRUE(Renderer::WorldToScreen(*cam, Scene::Find("Demo/Burst")->WorldPosition(), 1280, 720, b));
  auto gold = [](Rgb c) { return c.r > 200 && c.g > 110 && c.b < 110 && c.r > c.b + 120; };
  EXPECT_GT(pic.Share({b.x - 90, b.y - 90, 180, 180}, gold), 0.01);
}

}  // namespace
