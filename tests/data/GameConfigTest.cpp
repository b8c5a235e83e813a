// Mission rewards, the resolution cycle and the rewarded advertisements.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "data/FrontEndLinks.h"
#include "data/GameConfig.h"
#include "match/GameLogic.h"
#include "data/LanguageData.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "engine/core/Settings.h"
#include "engine/ui/UISystem.h"
#include "tests/data/TestHome.h"

namespace {
// A screen whose size follows the resolution set on it.
struct FakeScreen {
  int w, h;
  std::vector<std::pair<int, int>> set;
  void Install() {
    GameConfig::Display d;
    d.currentSize = [this](int& cw, int& ch) { cw = w, ch = h; };
    d.setResolution = [this](int nw, int nh, bool) { set.push_back({nw, nh}), w = nw, h = nh; };
    d.deviceModel = [] { return std::string("Test Board"); };
    GameConfig::SetDisplay(d);
    GameConfig::ResetForTests();
  }
  ~FakeScreen() {
    GameConfig::SetDisplay({});
    GameConfig::ResetForTests();
  }
};

struct Ads : StoreTest {
  void SetUp() override {
    StoreTest::SetUp();
    Advertisement::ResetForTests();
    FrontEndLinks::hooks().popup = [this](const std::string& t) { popups.push_back(t); };
    FrontEndLinks::hooks().changedInfo = [this] { ++infoChanged; };
  }
  void TearDown() override {
    Advertisement::ResetForTests();
    FrontEndLinks::ResetForTests();
    engine::Settings::Instance().Set("ads.interstitial", "false");
    StoreTest::TearDown();
  }
  // The player's answer to the next ad.
  void Answer(std::optional<ShowResult> r) {
    Advertisement::Instance().SetPresenter([this, r](const std::string& placement, Advertisement::ResultCallback done) {
      placements.push_back(placement);
      if (r) done(*r);
      else pending = done;
      return true;
    });
  }
  std::vector<std::string> popups, placements;
  Advertisement::ResultCallback pending;
  int infoChanged = 0;
};
}  // namespace

TEST(GameConfigRules, MissionRewards) {
  int expected[] = {5, 32, 81, 152, 245};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(GameConfig::getMissonGift(i), expected[i]);
  EXPECT_EQ(GameConfig::Instance().MaxMissionCount, 5);
  EXPECT_EQ(GameConfig::Instance().MaxMissionCount, GameLogic::MissionCount) << "the sim tool refuses levels by the latter";
  EXPECT_EQ(GameConfig::Instance().version, "1.0");
}

TEST(GameConfigRules, ResolutionCycle) {
  struct Case {
    int w, h;
    std::vector<int> heights;  // after each press
  } cases[] = {
      {1080, 1920, {960, 1024, 1136, 1280, 1920, 960, 1024}},
      {1920, 1080, {960, 1024, 1080, 960}},
      {1280, 960, {960, 960}},  // the first press already returns to the native height
      {720, 1280, {960, 1024, 1136, 1280, 960}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    FakeScreen screen{c.w, c.h, {}};
    screen.Install();
    auto& gc = GameConfig::Instance();
    EXPECT_EQ(gc.ScreenHeight, c.h);
    for (size_t i = 0; i < c.heights.size(); ++i) {
      gc.autoChangeDisplay();
      ASSERT_EQ(screen.set.size(), i + 1);
      EXPECT_EQ(screen.set.back().second, c.heights[i]) << "press " << i + 1;
    }
  }
}

TEST(GameConfigRules, ChangeDisplayKeepsTheAspectAndRoundsTheOddWidth) {
  std::vector<std::string> popups;
  FrontEndLinks::hooks().popup = [&](const std::string& t) { popups.push_back(t); };
  FakeScreen screen{720, 1280, {}};
  screen.Install();
  auto& gc = GameConfig::Instance();
  gc.ChangeDisplay(1136);  // 1136 x 720 / 1280 = 639
  EXPECT_EQ(screen.set.back(), (std::pair<int, int>{640, 1136}));
  EXPECT_EQ(popups.back(), "640x1136");
  gc.ChangeDisplay(5000);  // never above the native height
  EXPECT_EQ(screen.set.back().second, 1280);
  gc.ChangeDisplay(1024);
  EXPECT_EQ(screen.set.back(), (std::pair<int, int>{576, 1024}));
  FrontEndLinks::ResetForTests();
}

// On a desktop the "screen" is the game's window: the cycle draws the frame at a lower height,
// stretched over the window, which keeps its size; the UI and the pointer follow the drawn size.
TEST(GameConfigRules, OnADesktopTheCycleLowersTheWindowsRenderResolution) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::Engine::Instance().ResetForTests();
  std::vector<std::string> popups;
  FrontEndLinks::hooks().popup = [&](const std::string& t) { popups.push_back(t); };
  {
    engine::Renderer renderer;
    engine::PlatformWindow window;
    engine::WindowOptions o;
    o.width = 1920;
    o.height = 1080;
    o.renderer = "software";
    if (!window.Open(o, renderer)) {
      ::unsetenv("SDL_VIDEODRIVER");
      GTEST_SKIP() << "no offscreen video driver";
    }
    GameConfig::SetDisplay({});
    GameConfig::ResetForTests();
    auto& gc = GameConfig::Instance();
    ASSERT_EQ(gc.ScreenHeight, 1080);
    struct Step {
      int w, h;
    } steps[] = {{1706, 960}, {1820, 1024}, {1920, 1080}, {1706, 960}};
    for (auto& st : steps) {
      SCOPED_TRACE(st.h);
      gc.autoChangeDisplay();
      EXPECT_EQ(popups.back(), std::to_string(st.w) + "x" + std::to_string(st.h));
      EXPECT_EQ(renderer.width(), st.w);
      EXPECT_EQ(renderer.height(), st.h);
      EXPECT_EQ(engine::ui::UISystem::Instance().ScreenSize().y, st.h);
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window.window(), &ww, &wh);
      EXPECT_EQ(wh, 1080) << "the window keeps its size";
      EXPECT_EQ(renderer.outputHeight(), 1080);
      renderer.Render();  // drawn into the smaller frame, then stretched
      EXPECT_NE(renderer.ReadPixel(st.w - 1, st.h - 1), 0u);
      // What the recorder reads is the drawn frame, at its own size.
      std::vector<uint8_t> frame(static_cast<size_t>(st.w) * st.h * 4);
      EXPECT_TRUE(renderer.ReadFrame(frame.data(), st.w * 4));
    }
    // A click in the middle of the window lands in the middle of the drawn frame.
    engine::Input::BeginFrame();
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.button = SDL_BUTTON_LEFT;
    m.button.x = 960;
    m.button.y = 540;
    window.HandleEvent(m);
    ASSERT_EQ(engine::Input::PointerEvents().size(), 1u);
    EXPECT_NEAR(engine::Input::PointerEvents()[0].pos.x, 853, 1);
    EXPECT_NEAR(engine::Input::PointerEvents()[0].pos.y, 480, 1);
    engine::Input::Reset();
    // A taller window than the frame asked for: the frame follows the window's aspect.
    SDL_SetWindowSize(window.window(), 1440, 1080);
    window.PollInput();
    renderer.UpdateOutputSize();
    EXPECT_EQ(renderer.height(), 960);
    EXPECT_EQ(renderer.width(), 1280);
    window.Shutdown();
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ::unsetenv("SDL_VIDEODRIVER");
  GameConfig::ResetForTests();
  FrontEndLinks::ResetForTests();
  engine::Engine::Instance().ResetForTests();
  engine::ui::UISystem::Instance().ResetForTests();
}

TEST(GameConfigRules, InitCapsTallScreensAt1920) {
  FakeScreen tall{1440, 2560, {}};
  tall.Install();
  GameConfig::Instance().Init();
  EXPECT_EQ(GameConfig::Instance().SystemInfo_deviceModel, "Test Board");
  ASSERT_EQ(tall.set.size(), 1u);
  EXPECT_EQ(tall.set[0], (std::pair<int, int>{1080, 1920}));
  FakeScreen normal{1280, 720, {}};
  normal.Install();
  GameConfig::Instance().Init();
  EXPECT_TRUE(normal.set.empty());
}

TEST_F(Ads, OnlyAFinishedVideoPaysFiveGold) {
  struct Case {
    ShowResult r;
    int gold;
    size_t popups;
  } cases[] = {{ShowResult::Skipped, 0, 0}, {ShowResult::Failed, 0, 0}, {ShowResult::Finished, 5, 1}, {ShowResult::Finished, 10, 2}};
  for (auto& c : cases) {
    Answer(c.r);
    GameConfig::Instance().ShowRewardedAd();
    EXPECT_EQ(DataCenter::Instance().GetGold(), c.gold);
    EXPECT_EQ(popups.size(), c.popups);
  }
  EXPECT_EQ(popups.back(), "Gold +5");
  EXPECT_EQ(infoChanged, 2);
  EXPECT_EQ(placements, std::vector<std::string>(4, "rewardedVideo"));
  // The reward's popup speaks the player's language.
  LanguageData::Instance().SetLang("ja");
  Answer(ShowResult::Finished);
  GameConfig::Instance().ShowRewardedAd();
  EXPECT_EQ(popups.back(), "ゴールド +5");
  LanguageData::Instance().SetLang("en");
}

TEST_F(Ads, APresenterThatAnswersTwicePaysOnce) {
  Advertisement::Instance().SetPresenter([](const std::string&, Advertisement::ResultCallback done) {
    done(ShowResult::Finished);
    done(ShowResult::Finished);
    return true;
  });
  GameConfig::Instance().ShowRewardedAd();
  EXPECT_EQ(DataCenter::Instance().GetGold(), 5);
}

TEST_F(Ads, NothingIsShownWhileAnAdRunsOrWhenNoneCanBe) {
  Advertisement::Instance().SetPresenter(nullptr);
  GameConfig::Instance().ShowRewardedAd();  // nothing can show an ad: not ready, nothing happens
  EXPECT_TRUE(placements.empty());
  Answer(std::nullopt);
  GameConfig::Instance().ShowRewardedAd();
  ASSERT_TRUE(pending);
  bool called = false;
  GameConfig::Instance().ShowRewardedAd2x([&](ShowResult) { called = true; });
  EXPECT_EQ(placements.size(), 1u);  // the second one was not ready
  pending(ShowResult::Finished);
  EXPECT_EQ(DataCenter::Instance().GetGold(), 5);
  GameConfig::Instance().ShowRewardedAd2x([&](ShowResult r) { called = r == ShowResult::Skipped; });
  pending(ShowResult::Skipped);
  EXPECT_TRUE(called);
  EXPECT_EQ(DataCenter::Instance().GetGold(), 5);  // the caller decides what a double reward pays
}

TEST_F(Ads, TheInterstitialIsOptInOnTheDesktop) {
  Answer(ShowResult::Finished);
  GameConfig::Instance().ShowAd();
  EXPECT_TRUE(placements.empty());
  engine::Settings::Instance().Set("ads.interstitial", "true");
  GameConfig::Instance().ShowAd();
  ASSERT_EQ(placements.size(), 1u);
  EXPECT_NE(placements[0], "rewardedVideo");
  EXPECT_EQ(DataCenter::Instance().GetGold(), 0);  // the interstitial pays nothing
}

// A desktop window: the switch steps through the window sizes that fit the display, then
// fullscreen, then back; each choice is kept in the settings the next start opens with, and the
// popup names it in the player's language.
TEST(GameConfigRules, OnADesktopTheSwitchStepsTheWindowThroughSizesAndFullscreen) {
  const std::string dir = FreshTestDir("GameConfigRules.WindowSteps");
  struct Case {
    const char* name;
    int bw, bh;        // the display (0: unknown)
    bool canFull;      // false: headless, there is no fullscreen
    std::vector<std::string> popups;
  } cases[] = {
      {"full hd", 1920, 1080, true, {"Window 1600x900", "Window 1920x1080", "Fullscreen", "Window 1280x720", "Window 1600x900"}},
      {"small laptop", 1366, 768, true, {"Fullscreen", "Window 1280x720", "Fullscreen"}},
      {"tiny display", 1024, 600, true, {"Fullscreen", "Window 1280x720"}},
      {"unknown display", 0, 0, true, {"Window 1600x900", "Window 1920x1080", "Fullscreen"}},
      {"headless", 0, 0, false,
       {"Window 1600x900", "Window 1920x1080", "No fullscreen without a window; Window 1280x720"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& s = engine::Settings::Instance();
    s.Reset();
    s.LoadFile(dir + "/" + std::to_string(&c - cases) + ".json");  // missing: defaults, and it becomes the file
    std::vector<std::string> popups;
    FrontEndLinks::hooks().popup = [&](const std::string& t) { popups.push_back(t); };
    struct Win {
      int w = 1280, h = 720;
      bool full = false;
    } win;
    GameConfig::Display d;
    d.displayBounds = [&](int& w, int& h) { return w = c.bw, h = c.bh, c.bw > 0; };
    d.setWindow = [&](int w, int h, bool full) {
      if (full && !c.canFull) return false;
      if (full) win.full = true;
      else win = {w, h, false};
      return true;
    };
    GameConfig::SetDisplay(d);
    GameConfig::ResetForTests();
    for (size_t i = 0; i < c.popups.size(); ++i) {
      GameConfig::Instance().autoChangeDisplay();
      ASSERT_EQ(popups.size(), i + 1);
      EXPECT_EQ(popups[i], c.popups[i]) << "press " << i + 1;
      // The window and the settings agree after every press.
      EXPECT_EQ(s.GetBool("display.fullscreen"), win.full);
      if (!win.full) {
        EXPECT_EQ(s.GetInt("display.width", 0), win.w);
        EXPECT_EQ(s.GetInt("display.height", 0), win.h);
        EXPECT_LE(win.w, c.bw > 0 && c.bw >= 1280 ? c.bw : 1920);
      }
    }
    // The next start reads the choice from the file.
    const std::string file = s.FilePath();
    const bool full = s.GetBool("display.fullscreen");
    const int w = s.GetInt("display.width", 0);
    s.Reset();
    ASSERT_TRUE(s.LoadFile(file));
    EXPECT_EQ(s.GetBool("display.fullscreen"), full);
    EXPECT_EQ(s.GetInt("display.width", 0), w);
  }
  // Every language names the step.
  for (const char* lang : {"zh", "zh_t", "ja", "ko"}) {
    SCOPED_TRACE(lang);
    LanguageData::Instance().SetLang(lang);
    for (const char* key : {"popup.window", "popup.fullscreen", "popup.noFullscreen", "popup.windowNext"}) {
      const std::string t = LanguageData::Instance().GetText(key, "");
      EXPECT_NE(t, LanguageData::Missing) << key;
      LanguageData::Instance().SetLang("en");
      EXPECT_NE(t, LanguageData::Instance().GetText(key, "")) << key << " is not translated";
      LanguageData::Instance().SetLang(lang);
    }
  }
  LanguageData::Instance().SetLang("en");
  engine::Settings::Instance().Reset();
  FrontEndLinks::ResetForTests();
  GameConfig::SetDisplay({});
  GameConfig::ResetForTests();
}
