// The real game driven by scripts (tests/menus_and_results/scripts): by touch alone, by the keys of a remote
// and a keyboard alone, and a mission from the mission list. The pictures stay in the build tree
// (shots/menus_and_results/<script>/) for people to look at; the run's log gives the way through the screens
// and a few pixels of the pictures are checked against what must be on screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/ColourVision.h"
#include "tests/common/Picture.h"

namespace fs = std::filesystem;

namespace {

struct Shot : testpics::Picture {
  explicit Shot(const fs::path& p) : Picture(p.string()) {}
  // Pixels of the box for which pred(r, g, b) holds.
  template <class P>
  int CountIn(int x0, int y0, int w, int h, P pred) const {
    return Picture::CountIn(x0, y0, w, h, [&](testpics::Rgb c) { return pred(c.r, c.g, c.b); });
  }
};

bool Lime(int r, int g, int b) { return g > 200 && r > 90 && r < 190 && b < 80; }
bool GoldPill(int r, int g, int b) { return r > 220 && g > 160 && g < 230 && b < 110; }
bool Red(int r, int g, int b) { return r > 190 && g < 110 && b < 110; }
bool White(int r, int g, int b) { return r > 225 && g > 225 && b > 225; }
// Seat 2's vermilion.
bool Vermilion(int r, int g, int b) { return r > 190 && g < 90 && b < 60; }

// The colours of a box of a picture, commonest first.
std::vector<colourvision::Rgb8> Commonest(const Shot& s, int x0, int y0, int w, int h) {
  std::map<int, int> count;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const auto c = s.At(x, y);
      ++count[(c.r << 16) | (c.g << 8) | c.b];
    }
  std::vector<std::pair<int, int>> byCount;
  for (auto& [rgb, n] : count) byCount.push_back({n, rgb});
  std::sort(byCount.rbegin(), byCount.rend());
  std::vector<colourvision::Rgb8> out;
  for (auto& [n, rgb] : byCount) out.push_back({rgb >> 16, (rgb >> 8) & 255, rgb & 255});
  return out;
}

int Differing(const Shot& a, const Shot& b, int x0, int y0, int w, int h) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      auto p = a.At(x, y), q = b.At(x, y);
      n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60;
    }
  return n;
}

class ScriptedRun : public ::testing::Test {
 protected:
  // Runs the game on `script` with its own settings, saves and ports; false when it failed.
  void Run(const std::string& script, int portBase, const std::string& extra = "", const std::string& outName = "",
           const std::string& env = "") {
    fs::path bin = fs::path(WB_BIN_DIR) / "whirlbump";
    ASSERT_TRUE(fs::exists(bin)) << bin;
    fs::path src = fs::path(WB_SOURCE_DIR) / "tests/menus_and_results/scripts" / script;
    out = fs::path(WB_BIN_DIR).parent_path() / "shots" / "menus_and_results" / (outName.empty() ? fs::path(script).stem().string() : outName);
    fs::remove_all(out);
    fs::create_directories(out);
    fs::path home = out / "home";
    fs::path log = out / "run.log";
    int port = PortOf(portBase);
    // The LAN browser opens on the way: its client listens on a port of its own, and no host is
    // started (the announcements would go to loopback only in any case).
    std::string cmd =
        "cd '" + out.string() + "' && XDG_CONFIG_HOME='" + (home / "config").string() + "' XDG_DATA_HOME='" +
        (home / "data").string() + "' XDG_STATE_HOME='" + (home / "state").string() + "' " + env + " timeout 120 '" + bin.string() +
        "' --headless --script '" + src.string() +
        "' --set lan.announceTarget=127.0.0.1 --set lan.directedBroadcast=false --set lan.clientPort=" +
        std::to_string(port) + " --set lan.hostPort=" + std::to_string(port + 1) + " " + extra + " > '" + log.string() +
        "' 2>&1";
    int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc)) << cmd;
    EXPECT_EQ(WEXITSTATUS(rc), 0) << "see " << log;
    if (FILE* f = std::fopen(log.string().c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
      std::fclose(f);
    }
    EXPECT_EQ(text.find("no active UI element"), std::string::npos) << text;
    EXPECT_EQ(text.find("Exception"), std::string::npos) << text;
  }
  // The client port of a run on portBase (its host port is one above).
  static int PortOf(int portBase) { return portBase + static_cast<int>(getpid() % 4000) * 2; }
  // The log holds these lines in this order (others may come between).
  void ExpectInOrder(const std::vector<std::string>& lines) {
    size_t at = 0;
    for (auto& l : lines) {
      size_t p = text.find(l, at);
      ASSERT_NE(p, std::string::npos) << "'" << l << "' missing after offset " << at << " in\n" << text;
      at = p + l.size();
    }
  }
  fs::path out;
  std::string text;
};

// A headless LAN host of its own on 127.0.0.1 for two players, announcing to 127.0.0.2 only: the
// game under test, bound to 127.0.0.2 with the same ports, lists it and can join it. Stopped when it goes out of scope.
class LoopbackHost {
 public:
  LoopbackHost(const fs::path& dir, int clientPort) : _log(dir / "host.log") {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string bin = (fs::path(WB_BIN_DIR) / "whirlbump").string();
    std::vector<std::string> args = {bin, "lan-host", "--players", "2", "--timeout", "110",
                                      "--set", "lan.announceTarget=127.0.0.2", "--set", "lan.directedBroadcast=false",
                                      "--set", "lan.bindAddress=127.0.0.1",
                                      "--set", "lan.clientPort=" + std::to_string(clientPort),
                                      "--set", "lan.hostPort=" + std::to_string(clientPort + 1)};
    _pid = fork();
    if (_pid == 0) {
      setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
      setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
      setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
      if (!std::freopen(_log.c_str(), "w", stdout) || !std::freopen(_log.c_str(), "a", stderr)) _exit(126);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(bin.c_str(), argv.data());
      _exit(127);
    }
  }
  ~LoopbackHost() {
    if (_pid <= 0) return;
    kill(_pid, SIGTERM);
    waitpid(_pid, nullptr, 0);
  }
  std::string Log() const {
    std::ifstream f(_log);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  bool started() const { return _pid > 0; }

 private:
  fs::path _log;
  pid_t _pid = -1;
};

}  // namespace

TEST_F(ScriptedRun, SameScreenMatchByTouchToTheRankingAndHome) {
  Run("same_screen_results.txt", 34000);
  EXPECT_TRUE(fs::exists(out / "t10_home.png"));
  ExpectInOrder({"UIManger: screen PanelMain_new", "PanelGameModel: mode 0", "UIManger: screen PanelPlayerSelect",
                 "UIManger: screen PanelGameCtrl", "OpenPanelScore:2", "UIManger: screen PanelResult",
                 "UIManger: screen PanelMain_new"});
  Shot three(out / "t05_countdown_3.png"), results(out / "t09_results.png");
  ASSERT_TRUE(three.ok() && results.ok()) << IMG_GetError();
  ASSERT_EQ(results.w(), 1280);
  EXPECT_GT(three.CountIn(560, 260, 160, 200, White), 2000) << "the countdown's digit";
  // Rank 1 carries the gold winner pill and no time; rank 2 its survival time in white.
  EXPECT_GT(results.CountIn(760, 225, 140, 28, GoldPill), 1500);
  EXPECT_GT(results.CountIn(780, 282, 140, 30, White), 150);
}

TEST_F(ScriptedRun, RemoteAndKeyboardAloneReachEveryScreen) {
  Run("remote_walk.txt", 38000);
  EXPECT_TRUE(fs::exists(out / "k17_home.png"));
  ExpectInOrder({"UIManger: screen PanelMain_new", "PanelGameModel: mode 1", "PanelGameModel: mode 7",
                 "PanelSetup: language ja", "PanelGameModel: mode 1", "PanelLevelChoice: mission 2 is locked",
                 "PanelGameModel: mode 2", "PanelGameModel: mode 0", "UIManger: screen PanelPlayerSelect",
                 "UIManger: screen PanelGameCtrl", "OpenPanelScore:2", "UIManger: screen PanelResult",
                 "UIManger: screen PanelMain_new"});
  Shot first(out / "k01_menu.png"), last(out / "k02_grid_last.png"), again(out / "k03_grid_last_again.png");
  Shot en(out / "k05_levels_en.png"), ja(out / "k08_levels_ja.png"), results(out / "k16_results.png");
  ASSERT_TRUE(first.ok() && last.ok() && again.ok() && en.ok() && ja.ok() && results.ok()) << IMG_GetError();
  // The lime rim walks from the first tile to the last and stays there at the end of the grid.
  auto firstRim = [](const Shot& s) { return s.CountIn(164, 130, 8, 90, Lime); };
  auto lastRim = [](const Shot& s) { return s.CountIn(524, 545, 8, 90, Lime); };  // Online, alone in the last row
  EXPECT_GT(firstRim(first), 200);
  EXPECT_EQ(lastRim(first), 0);
  EXPECT_EQ(firstRim(last), 0);
  EXPECT_GT(lastRim(last), 200);
  EXPECT_GT(lastRim(again), 200);
  // The mission list's titles and records were rewritten in Japanese.
  EXPECT_GT(Differing(en, ja, 400, 150, 480, 50), 300) << "card title";
  EXPECT_GT(Differing(en, ja, 350, 390, 580, 100), 300) << "record texts";
  EXPECT_GT(results.CountIn(760, 225, 140, 28, GoldPill), 1500);
}

// The first round's end is held before the next round's countdown, as the end of a match is.
TEST_F(ScriptedRun, MissionFromTheListLostInTwoRoundsKeepsTheNextOneLocked) {
  // On the step clock: the player must lose both rounds by holding Go a set time, which a loaded
  // machine's real clock turns into fewer steps.
  Run("mission_from_level_list.txt", 42000, "--fixed-step");
  EXPECT_TRUE(fs::exists(out / "m09_levels_again.png"));
  ExpectInOrder({"PanelGameModel: mode 1", "PanelLevelChoice: mission 2 is locked",
                 "UIManger: screen PanelPlayerSelect", "UIManger: screen PanelGameCtrl", "hud: round 1 lost, held",
                 "hud: round 1 lost, the card shown", "UIManger: screen PanelPlayerSelect",
                 "UIManger: screen PanelGameCtrl", "OpenPanelScoreAsSingle",
                 "UIManger: screen PanelResult", "UIManger: screen PanelMain_new", "PanelGameModel: mode 1"});
  // No third round after two lost ones.
  EXPECT_EQ(text.find("UIManger: screen PanelPlayerSelect", text.find("OpenPanelScoreAsSingle")), std::string::npos);
  Shot result(out / "m07_mission_result.png"), locked(out / "m02_locked_click.png");
  Shot hold(out / "m04b_round1_hold.png"), card(out / "m04c_round1_card.png");
  ASSERT_TRUE(result.ok() && locked.ok() && hold.ok() && card.ok()) << IMG_GetError();
  // Round 1's end plays out on the arena, its loss already on the strip; then the round's card.
  EXPECT_GT(hold.CountIn(61, 381, 26, 26, Red), 150);
  auto bright = [](int r, int g, int b) { return r + g + b > 580; };
  EXPECT_GT(card.CountIn(440, 280, 300, 60, bright), hold.CountIn(440, 280, 300, 60, bright) + 300);
  // The round strip in the left column: rounds 1 and 2 marked lost in red, round 3 blank.
  EXPECT_GT(result.CountIn(61, 381, 26, 26, Red), 150);
  EXPECT_GT(result.CountIn(61, 435, 26, 26, Red), 150);
  EXPECT_EQ(result.CountIn(61, 489, 26, 26, Red), 0);
  // The refused click leaves the mission list open with mission 2 highlighted.
  EXPECT_GT(locked.CountIn(546, 230, 8, 100, Lime), 200);
}

// Four seats at a desktop, a TV and a 4:3 size: the panel keeps every pixel of the arena's square
// as the world drew it and each vehicle's name tag is drawn above it (the game's own hudcheck
// compares the frame with and without the panel) and every glyph of the panel's labels shows its
// ink (glyphcheck), also once a vehicle is out and its notice and dimmed controls show; then the
// ranking draws every seat's hero picture on its row, inside the card, clear of the row's texts
// (rowcheck).
TEST_F(ScriptedRun, FourSeatsHudKeepsOffTheArenaAndTagsEveryVehicleAtEverySize) {
  struct Size {
    int w, h;
    bool colorBlind;
  } sizes[] = {{1280, 720, false}, {1920, 1080, false}, {800, 600, false}, {800, 600, true}};
  int port = 35000;
  std::vector<fs::path> small;  // the runs at 800x600: default colours, then colour-blind ones
  for (const Size& s : sizes) {
    const std::string name =
        "hud_" + std::to_string(s.w) + "x" + std::to_string(s.h) + (s.colorBlind ? "_colorblind" : "");
    text.clear();
    Run("hud_four_seats.txt", port,
        "--set display.width=" + std::to_string(s.w) + " --set display.height=" + std::to_string(s.h) +
            (s.colorBlind ? " --set display.colorBlind=true" : ""),
        name);
    if (s.w == 800) small.push_back(out);
    port += 200;
    const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
    ExpectInOrder({"hudcheck: " + size, "0 pixels of it covered; name tags drawn over 4 of 4 vehicles",
                   "glyphcheck: " + size + ", ", " 0 with ink lost", " is out", "hudcheck: " + size, "0 pixels of it covered",
                   "UIManger: screen PanelResult", "rowcheck: " + size + " 4 rows, 4 pictures drawn, 0 out of place"});
    EXPECT_TRUE(fs::exists(out / "hud_02_match.png")) << name;
    EXPECT_TRUE(fs::exists(out / "hud_03_out.png")) << name;
    EXPECT_TRUE(fs::exists(out / "hud_04_results.png")) << name;
  }
  // The seats' colours as drawn (the seat cards at 800x600) stay apart for colour-blind players,
  // and apart from the arena's floor tiles as drawn in the match: CIEDE2000 of at least 10
  // between every two, under each simulation and for normal vision; the colour-blind setting
  // parts them by at least 20, and its cards are other colours than the default ones.
  ASSERT_EQ(small.size(), 2u);
  std::vector<colourvision::Rgb8> cardsOf[2];
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(small[run].filename().string());
    Shot seats(small[run] / "hud_01_seats.png"), match(small[run] / "hud_02_match.png");
    ASSERT_TRUE(seats.ok() && match.ok()) << IMG_GetError();
    auto& cards = cardsOf[run];
    for (int cx : {157, 319, 480, 641}) cards.push_back(Commonest(seats, cx - 15, 228, 30, 24).front());
    const auto floor = Commonest(match, 200, 110, 400, 380);
    ASSERT_GE(floor.size(), 2u);
    const double apart = run == 0 ? 10.0 : 20.0;
    for (auto v : colourvision::kVisions) {
      SCOPED_TRACE(colourvision::Name(v));
      for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b)
          EXPECT_GE(colourvision::Distance(cards[a], cards[b], v), apart) << "seats " << a + 1 << " and " << b + 1;
        for (int t = 0; t < 2; ++t)
          EXPECT_GE(colourvision::Distance(cards[a], floor[t], v), 10.0) << "seat " << a + 1 << " and floor tile " << t;
      }
    }
  }
  for (int a = 0; a < 4; ++a)
    EXPECT_GT(colourvision::Distance(cardsOf[0][a], cardsOf[1][a], colourvision::Vision::Normal), 10.0) << "seat " << a + 1;
}

// The measure the colour checks use, on the reference pairs of its definition.
TEST(ColourVisionTest, DeltaE2000MatchesItsReferencePairs) {
  struct Case {
    std::array<double, 3> a, b;
    double e;
  } cases[] = {{{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
               {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
               {{63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
               {{2.0776, 0.0795, -1.135}, {0.9033, -0.0636, -0.5514}, 0.9082}};
  for (const Case& c : cases) EXPECT_NEAR(colourvision::DeltaE2000(c.a, c.b), c.e, 1e-3);
  // A deuteranope barely tells the game's old seat 1 blue from its seat 3 violet.
  EXPECT_LT(colourvision::Distance({0x3f, 0x8c, 0xff}, {0x9a, 0x5c, 0xf0}, colourvision::Vision::Deuteranopia), 4.0);
  EXPECT_GT(colourvision::Distance({0x3f, 0x8c, 0xff}, {0x9a, 0x5c, 0xf0}, colourvision::Vision::Normal), 20.0);
}

// The shop in Japanese: each hero of the first arena under its own name (not the arena's), and
// an arena not owned yet offers its heroes as locked, not for "0".
TEST_F(ScriptedRun, ShopNamesEveryHeroInJapaneseAndLocksTheHeroesOfAnArenaNotOwned) {
  Run("shop_heroes_ja.txt", 36000, "", "", "LANGUAGE=ja");
  ExpectInOrder({"shop: showing クローバー", "shop: showing ペブル", "shop: showing エンバー"});
  Shot priced(out / "shop_02_second_hero.png"), locked(out / "shop_03_locked_hero.png");
  ASSERT_TRUE(priced.ok() && locked.ok()) << IMG_GetError();
  // The buy button's gold coin at its left: there for a price, gone for a locked hero.
  EXPECT_GT(Differing(priced, locked, 498, 598, 42, 42), 150);
}

// The end of a two-seat match by the real game: the last crash held, the winner's moment with
// the winner's name and hero, then the ranking by itself.
TEST_F(ScriptedRun, TheLastCrashIsHeldThenTheWinnerThenTheRanking) {
  Run("match_end_winner.txt", 36400);
  ExpectInOrder({"UIManger: screen PanelGameCtrl", " is out", "hud: the end, held before the winner ", "hud: winner ",
                 "UIManger: screen PanelResult"});
  Shot hold(out / "w_hold.png"), moment(out / "w_winner.png");
  ASSERT_TRUE(hold.ok() && moment.ok()) << IMG_GetError();
  // The winner's card in the middle: its big title, light in the winner's colour family, there
  // only in the moment.
  auto bright = [](int r, int g, int b) { return r + g + b > 580; };
  EXPECT_GT(moment.CountIn(440, 280, 300, 60, bright), hold.CountIn(440, 280, 300, 60, bright) + 300);
}

// Two people on one keyboard: four presses from launch to the match, pause without a step,
// one press from the ranking to the rematch, leaving with a confirmation.
TEST_F(ScriptedRun, PairOnOneKeyboardFromLaunchToRematchWithPause) {
  Run("pair_keyboard_flow.txt", 46000);
  EXPECT_TRUE(fs::exists(out / "p07_home.png"));
  ExpectInOrder({"UIManger: screen PanelMain_new", "UIManger: screen PanelPlayerSelect", "UIManger: screen PanelGameCtrl",
                 "first match reached", "PanelPause: open, match paused", "PanelPause: resume",
                 "PanelPause: open, match paused", "PanelPause: resume", "UIManger: screen PanelResult",
                 "results reached", "UIManger: screen PanelPlayerSelect", "rematch pressed",
                 "UIManger: screen PanelGameCtrl", "PanelPause: open", "PanelPause: leave the match",
                 "UIManger: screen PanelMain_new"});
  // Nothing but the script's own presses between launch and the match: the four taps.
  EXPECT_EQ(text.find("script error"), std::string::npos) << text;
}

// One controller alone through the same-screen flow and the menu's panels. Seat 1 stays idle and
// seat 3's autopilot wins: the autopilot was given by the controller.
TEST_F(ScriptedRun, OneControllerAloneFromLaunchToRematchAndThroughThePanels) {
  Run("controller_flow.txt", 45000);
  EXPECT_TRUE(fs::exists(out / "g07_home.png"));
  ExpectInOrder({"UIManger: screen PanelPlayerSelect", "seat 1: controller 1's buttons shown",
                 "UIManger: screen PanelGameCtrl", "PanelPause: open, match paused", "PanelPause: resume",
                 "hud: winner P3", "UIManger: screen PanelResult", "results reached", "UIManger: screen PanelPlayerSelect",
                 "UIManger: screen PanelGameCtrl", "rematch reached", "PanelPause: open", "PanelPause: leave the match",
                 "UIManger: screen PanelMain_new", "PanelGameModel: mode 1", "PanelGameModel: mode 2"});
}

TEST_F(ScriptedRun, MissionPausedByTheRemoteStandsStill) {
  Run("mission_pause.txt", 47000);
  EXPECT_TRUE(fs::exists(out / "q02_home.png"));
  ExpectInOrder({"PanelGameModel: mode 1", "UIManger: screen PanelPlayerSelect", "UIManger: screen PanelGameCtrl",
                 "PanelPause: open, match paused", "PanelPause: resume", "PanelPause: leave the match",
                 "UIManger: screen PanelMain_new"});
}

// The Resolution tile steps the (headless: offscreen) frame through the window sizes, names each
// in a popup, and keeps the last one for the next start.
TEST_F(ScriptedRun, ResolutionTileStepsTheWindowSizesAndKeepsTheChoice) {
  Run("resolution_steps.txt", 47000);
  ExpectInOrder({"display: Window 1600x900", "display: Window 1920x1080",
                 "display: No fullscreen without a window; Window 1280x720"});
  struct Shot {
    const char* file;
    int w, h;
  } shots[] = {{"s1_1600x900.png", 1600, 900}, {"s2_1920x1080.png", 1920, 1080}, {"s3_back_to_1280x720.png", 1280, 720}};
  for (auto& sh : shots) {
    SCOPED_TRACE(sh.file);
    SDL_Surface* img = IMG_Load((out / sh.file).string().c_str());
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->w, sh.w);
    EXPECT_EQ(img->h, sh.h);
    SDL_FreeSurface(img);
  }
  std::ifstream f(out / "home/config/whirlbump/settings.json");
  std::stringstream settings;
  settings << f.rdbuf();
  EXPECT_NE(settings.str().find("\"display.width\": 1280"), std::string::npos) << settings.str();
  EXPECT_NE(settings.str().find("\"display.fullscreen\": false"), std::string::npos) << settings.str();
}

// A TV remote alone opens and closes every tile of the main menu and is back on the grid each
// time (the script's `expect` lines fail the run otherwise).
TEST_F(ScriptedRun, RemoteAloneOpensAndClosesEveryTile) {
  Run("remote_every_tile.txt", 48000);
  EXPECT_TRUE(fs::exists(out / "r12_grid.png"));
  ExpectInOrder({"UIManger: screen PanelPlayerSelect", "UIManger: screen PanelMain_new", "PanelGameModel: mode 1",
                 "PanelGameModel: mode 2", "PanelGameModel: mode 3", "PanelPause: open, network match goes on",
                 "PanelPause: leave the match", "UIManger: screen PanelMain_new", "PanelGameModel: mode 4",
                 "PanelGameModel: mode 5", "PanelGameModel: mode 6", "PanelGameModel: mode 7", "PanelGameModel: mode 8",
                 "PanelGameModel: mode 12", "UIManger: screen PanelReplays", "UIManger: screen PanelMain_new",
                 "PanelGameModel: mode 10", "PanelGameModel: mode 11"});
}

// Joining by address with a remote alone while a game is listed: the arrows step past the listed
// host onto the address field, the pad types 127.0.0.1 and Join joins the host there, which
// seats the device; the next run on the same home finds the address in the field.
TEST_F(ScriptedRun, RemoteTypesAnAddressOnThePadAndTheNextRunRemembersIt) {
  {
    const int port = PortOf(49000);
    LoopbackHost host(fs::path(WB_BIN_DIR).parent_path() / "shots" / "menus_and_results" / "lan_address_pad_host", port);
    ASSERT_TRUE(host.started());
    Run("lan_address_pad.txt", 49000, "--set lan.bindAddress=127.0.0.2");
    ExpectInOrder({"UIManger: screen PanelMain_new", "PanelLanServerList: joining by address '127.0.0.1'",
                   "UIManger: screen PanelGameCtrl", "PanelPause: open, network match goes on",
                   "PanelPause: leave the match", "UIManger: screen PanelMain_new"});
    // The listed host was not joined by the arrows on the way to the field.
    EXPECT_EQ(text.find("joining the listed host"), std::string::npos) << text;
    // The remote's arrows on the list and the pad were the list's: none reached the match session.
    EXPECT_EQ(text.find("autopilot toggle ignored"), std::string::npos) << text;
    EXPECT_NE(host.Log().find("start player 1 roles 2"), std::string::npos) << host.Log();
  }
  EXPECT_TRUE(fs::exists(out / "a03_pad_typed.png"));
  Shot listed(out / "a00_listed.png"), chosen(out / "a01_address_chosen.png");
  ASSERT_TRUE(listed.ok() && chosen.ok()) << IMG_GetError();
  // The lime rim moves from the host's tile to the address field, and stays there over a refresh.
  auto tileRim = [](const Shot& s) { return s.CountIn(350, 240, 6, 160, Lime); };
  auto fieldRim = [](const Shot& s) { return s.CountIn(380, 527, 360, 6, Lime); };
  EXPECT_GT(tileRim(listed), 300);
  EXPECT_LT(fieldRim(listed), 100);
  EXPECT_LT(tileRim(chosen), 100);
  EXPECT_GT(fieldRim(chosen), 600);
  // Seated as player 2: the one control group's badge is player 2's vermilion, not seat 3's violet.
  Shot joined(out / "a04_joined.png");
  ASSERT_TRUE(joined.ok()) << IMG_GetError();
  EXPECT_GT(joined.CountIn(1088, 538, 24, 24, Vermilion), 150);
  fs::path home = out / "home";
  text.clear();
  Run("lan_address_again.txt", 49000, "--set lan.peerTimeoutMs=1000", "lan_address_again",
      "XDG_CONFIG_HOME='" + (home / "config").string() + "' XDG_DATA_HOME='" + (home / "data").string() +
          "' XDG_STATE_HOME='" + (home / "state").string() + "'");
  ExpectInOrder({"UIManger: screen PanelMain_new", "PanelLanServerList: joining by address '127.0.0.1'",
                 "popup: Looking for a game at 127.0.0.1", "PanelLanServerList: no answer from 127.0.0.1",
                 "popup: No game answered at 127.0.0.1."});
  EXPECT_EQ(text.find("not an address"), std::string::npos) << text;
  // Still on the list to try again: not sent to the menu with a word about a host that left.
  EXPECT_EQ(text.find("the host left"), std::string::npos) << text;
}

// Small text at 800x600 (a 0.83 scale): the game's glyphcheck compares the frame with and without
// the labels of each screen and fails on any glyph that lost a row or a column of its ink (the
// match's HUD is checked so at every size by the four-seat run); the
// LAN list's texts hold the dots of "e.g. 192.168.1.20", the hyphen of "Wi-Fi", the hint line's
// arrows and the searching line's ellipsis, which English draws as baseline dots.
TEST_F(ScriptedRun, SmallTextAt800x600DrawsEveryGlyphOnEveryScreen) {
  Run("small_text_800x600.txt", 50000, "--set display.width=800 --set display.height=600");
  ExpectInOrder({"glyphcheck: 800x600, ", " 0 with ink lost; dots 0 (0 on the baseline), hyphens 0, arrows 4",
                 "glyphcheck: 800x600, ", " 0 with ink lost; dots 10 (10 on the baseline), hyphens 1, arrows ",
                 "ellipses 1 as baseline dots and 0 in the CJK form",
                 "glyphcheck: 800x600, ", " 0 with ink lost", "glyphcheck: 800x600, ", " 0 with ink lost",
                 "glyphcheck: 800x600, ", " 0 with ink lost"});
  EXPECT_EQ(text.find("glyphcheck: U+"), std::string::npos) << text;
  for (const char* shot : {"s01_menu.png", "s02_lan.png", "s03_pad.png", "s04_shop.png", "s05_seats.png"})
    EXPECT_TRUE(fs::exists(out / shot)) << shot;
}

// Every screen in Japanese, from the menu through a same-screen match, its replay, a mission, the
// LAN list and its pad, a hosted game, the shop, settings, the rewarded video, the replays, the
// leaderboard and the achievements: textaudit finds no label whose text is not one of the
// language table's (an English word left in the code shows up here). The LAN list's ellipsis
// keeps the CJK form.
TEST_F(ScriptedRun, EveryScreenInJapaneseShowsOnlyTextsOfTheLanguageTable) {
  Run("every_screen_ja.txt", 51000, "--set display.width=800 --set display.height=600", "", "LANGUAGE=ja");
  ExpectInOrder({"textaudit: ja, ", "UIManger: screen PanelPlayerSelect", "textaudit: ja, ", "UIManger: screen PanelGameCtrl",
                 "textaudit: ja, ", "UIManger: screen PanelResult", "textaudit: ja, ", "textaudit: ja, ", "PanelGameModel: mode 1",
                 "textaudit: ja, ", "glyphcheck: 800x600, ", "ellipses 0 as baseline dots and 1 in the CJK form",
                 "PanelGameModel: mode 4", "textaudit: ja, ", "PanelGameModel: mode 7", "textaudit: ja, ",
                 "UIManger: screen PanelReplays", "textaudit: ja, ", "PanelGameModel: mode 11", "textaudit: ja, "});
  EXPECT_EQ(text.find("not in the table"), std::string::npos) << text;
  EXPECT_TRUE(fs::exists(out / "j19_achievements.png"));
}

// The same walk through every screen in each language added after the first five, started from
// the desktop's locale as a player's would be: no English left, the LAN list's glyphs all drawn.
class ScriptedRunInLanguage : public ScriptedRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(ScriptedRunInLanguage, EveryScreenShowsOnlyTextsOfItsTable) {
  const std::string code = GetParam();
  const std::string locale = code == "pt_BR" ? "pt_BR.UTF-8" : code + "_" + (code == "de" ? "DE" : code == "fr" ? "FR" : code == "es" ? "ES" : "RU") + ".UTF-8";
  Run("every_screen_ja.txt", 53000, "--set display.width=800 --set display.height=600", "every_screen_" + code,
      "LANGUAGE= LC_ALL= LC_MESSAGES= LANG=" + locale);
  const std::string audit = "textaudit: " + code + ", ";
  ExpectInOrder({audit, "UIManger: screen PanelPlayerSelect", audit, "UIManger: screen PanelGameCtrl", audit,
                 "UIManger: screen PanelResult", audit, "PanelGameModel: mode 1", audit, "glyphcheck: 800x600, ",
                 " 0 with ink lost", "PanelGameModel: mode 4", audit, "UIManger: screen PanelReplays", audit,
                 "PanelGameModel: mode 11", audit});
  EXPECT_EQ(text.find("not in the table"), std::string::npos) << text;
  EXPECT_EQ(text.find("textaudit: en,"), std::string::npos) << "the run fell back to English";
  EXPECT_TRUE(fs::exists(out / "j19_achievements.png"));
}

INSTANTIATE_TEST_SUITE_P(LaterLanguages, ScriptedRunInLanguage, ::testing::Values("de", "fr", "es", "pt_BR", "ru"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });
