// The real paths a desktop player gets, which the dummy drivers of every other test skip: a
// window on an X server (Xvfb) drawn by the OpenGL renderer through Mesa, compared with the
// software renderer's pictures of the same scripted frames, and the sound the mixer sends to a
// device, written by SDL's disk driver and measured as levels over time.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Renderer.h"
#include "tests/common/Files.h"
#include "tests/common/Picture.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

using testfiles::ReadAll;

// One X server for the suite, on a display number of its own, reachable only by its socket.
class RealWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    // The server picks a free display number itself and writes it to the pipe once it listens:
    // a number picked here could belong to another test's server, which would then be used,
    // and killed under this one, when that test ends.
    int fds[2];
    if (pipe(fds) != 0) return;
    std::vector<std::string> argv = {"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                     "1920x1080x24", "-nolisten", "tcp"};
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    if (posix_spawn(&xvfb, argv[0].c_str(), &fa, nullptr, cargv.data(), environ) != 0) xvfb = 0;
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    // Ready once it has written its number (bounded: 10 s).
    std::string number;
    for (int i = 0; i < 100 && xvfb && number.find('\n') == std::string::npos; ++i) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[16];
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;  // the server ended without a display
      number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) return;
    display = std::atoi(number.c_str());
    ready = fs::exists("/tmp/.X11-unix/X" + std::to_string(display));
  }
  static void TearDownTestSuite() {
    if (xvfb) {
      kill(xvfb, SIGTERM);
      waitpid(xvfb, nullptr, 0);
    }
  }
  void SetUp() override {
    if (!ready) GTEST_SKIP() << "no Xvfb (scripts/install-deps installs it)";
    home = fs::path(WB_BIN_DIR).parent_path() / "real-window" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(home);
    fs::create_directories(home);
  }
  // Runs the game on the script in folder `dir` of the test's home; returns the exit code.
  int Run(const std::string& dir, const std::string& env, const std::string& opts,
          const std::string& scriptName = "menu_to_match.txt") {
    fs::create_directories(home / dir);
    const std::string script = std::string(WB_SOURCE_DIR) + "/tests/app/scripts/" + scriptName;
    const std::string cmd = "cd '" + (home / dir).string() + "' && env XDG_CONFIG_HOME='" + (home / "h/c").string() +
                            "' XDG_DATA_HOME='" + (home / dir / "d").string() + "' XDG_STATE_HOME='" +
                            (home / "h/s").string() + "' " + env + " timeout 120 '" + WB_BIN_DIR +
                            "/whirlbump' --script '" + script +
                            "' --set display.width=1280 --set display.height=720 --set lan.announceTarget=127.0.0.1 " +
                            opts + " > run.log 2>&1";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  std::string X() const { return "DISPLAY=:" + std::to_string(display); }

  static inline pid_t xvfb = 0;
  static inline int display = 0;
  static inline bool ready = false;
  fs::path home;
};

// How far two pictures of the same frame are apart: the share of pixels whose largest channel
// difference is over 40 (of 255), within a region.
double FarPixels(const testpics::Picture& a, const testpics::Picture& b, int x0, int y0, int w, int h) {
  int far = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const auto p = a.At(x, y), q = b.At(x, y);
      int d = 0;
      for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(p[c] - q[c]));
      far += d > 40;
    }
  return double(far) / (w * h);
}

// The tile of the frame where the two pictures are furthest apart (FarPixels of each 64x64 tile):
// a vehicle, a label or a button drawn in one and missing or moved in the other fills most of a
// tile, while edges and filtering touch only a few pixels of each.
struct Tile {
  double far = 0;
  int x = 0, y = 0;
};
Tile WorstTile(const testpics::Picture& a, const testpics::Picture& b) {
  constexpr int kSide = 64;
  Tile worst;
  for (int y = 0; y + kSide <= a.h(); y += kSide)
    for (int x = 0; x + kSide <= a.w(); x += kSide)
      if (double f = FarPixels(a, b, x, y, kSide, kSide); f > worst.far) worst = {f, x, y};
  return worst;
}

std::vector<int16_t> Samples(const fs::path& raw) {
  const std::string bytes = ReadAll(raw);
  std::vector<int16_t> s(bytes.size() / 2);
  std::memcpy(s.data(), bytes.data(), s.size() * 2);
  return s;
}

// Root-mean-square levels of 16-bit stereo at 44.1 kHz in windows of `seconds`.
std::vector<double> Levels(const fs::path& raw, double seconds) {
  const std::vector<int16_t> s = Samples(raw);
  const size_t w = static_cast<size_t>(44100 * 2 * seconds);
  std::vector<double> out;
  for (size_t i = 0; i + w <= s.size(); i += w) {
    double sum = 0;
    for (size_t k = i; k < i + w; ++k) sum += double(s[k]) * s[k];
    out.push_back(std::sqrt(sum / w));
  }
  return out;
}

}  // namespace

TEST_F(RealWindow, TheOpenGLRendererDrawsTheMenuAndAMatchLikeTheSoftwareOne) {
  // The same frames twice: fixed steps make the scripted run the same on both renderers.
  ASSERT_EQ(Run("gl", X() + " SDL_AUDIODRIVER=dummy", "--fixed-step --set display.renderer=hardware"), 0)
      << ReadAll(home / "gl/run.log");
  ASSERT_EQ(Run("sw", "SDL_AUDIODRIVER=dummy", "--headless --fixed-step"), 0) << ReadAll(home / "sw/run.log");
  EXPECT_NE(ReadAll(home / "gl/run.log").find("renderer: opengl"), std::string::npos)
      << "a real window uses the hardware renderer: " << ReadAll(home / "gl/run.log");

  for (const char* shot : {"menu.png", "match.png"}) {
    SCOPED_TRACE(shot);
    testpics::Picture gl((home / "gl" / shot).string()), sw((home / "sw" / shot).string());
    ASSERT_TRUE(gl.ok() && sw.ok()) << IMG_GetError();
    ASSERT_EQ(gl.w(), 1280);
    ASSERT_EQ(gl.h(), 720);
    ASSERT_EQ(sw.w(), gl.w());
    ASSERT_EQ(sw.h(), gl.h());
    // The same layout: the renderers differ only in edges and filtering, within 2% of the
    // pixels of the whole frame (8% in a match, where trails and sparks land a pixel apart),
    // and within 1% in the controls' corners, which hold still.
    const bool match = std::string(shot) == "match.png";
    EXPECT_LT(FarPixels(gl, sw, 0, 0, 1280, 720), match ? 0.08 : 0.02);
    EXPECT_LT(FarPixels(gl, sw, 0, 0, 360, 300), 0.01);
    EXPECT_LT(FarPixels(gl, sw, 0, 420, 360, 300), 0.01);
    // And nothing is missing or out of place anywhere: a whole vehicle is about 1% of the frame,
    // within the limits above, but most of its tile. Measured: 2.8% (menu) and 8.9% (match).
    const Tile worst = WorstTile(gl, sw);
    EXPECT_LT(worst.far, 0.25) << "the 64x64 tile at " << worst.x << "," << worst.y << " differs in " << worst.far * 100
                               << "% of its pixels";
  }
}

TEST_F(RealWindow, SoundOnTheDiskDriverHasMenuMusicAClickAndAMatch) {
  // With music: the main menu's from its first second, the match's at the end; four players
  // thrust at once over it from the match's start.
  ASSERT_EQ(Run("music", X() + " SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=sound.raw", "", "four_seats_sound.txt"), 0)
      << ReadAll(home / "music/run.log");
  const std::string log = ReadAll(home / "music/run.log");
  // This run leaves the renderer on "auto": OpenGL only on a machine with a GPU.
  EXPECT_NE(log.find(engine::Renderer::HasGraphicsDevice() ? "renderer: opengl" : "renderer: software"), std::string::npos)
      << log;
  ASSERT_NE(log.find("sound: disk, 44100 Hz, 2 channels, format 32784"), std::string::npos) << log;  // S16LE
  const auto music = Levels(home / "music/sound.raw", 0.25);
  ASSERT_GT(music.size(), 40u) << "at least ten seconds written";
  // The first thing heard is the menu's music, and it goes on through the seat panel until the
  // match opens, where it stops for the countdown. The menu and the panel are shown for 4 s
  // (more on a loaded machine), so 3 s of music before that stop means the music started within
  // the menu's first second. Without menu music the first sound is the press's click, alone.
  // (The device opens before the menu's first frame, by a time that depends on the machine's
  // load, so the file's start is not the menu's: the stop before the countdown is the anchor.)
  size_t first = 0;
  while (first < music.size() && music[first] < 300) ++first;
  size_t menuEnd = first;
  while (menuEnd < music.size() && music[menuEnd] >= 300) ++menuEnd;
  ASSERT_LT(menuEnd, music.size()) << "no sound, or no stop when the match opens";
  EXPECT_GE(menuEnd - first, 12u) << "menu music from " << first * 0.25 << " s to " << menuEnd * 0.25
                                  << " s: it must play from the menu's first second to the match";
  // The match's music plays without a break, under and between the effects; effects alone
  // fall quiet between bumps.
  for (size_t i = music.size() - 12; i < music.size(); ++i)
    EXPECT_GT(music[i], 1000) << "the match's music in its last three seconds, at " << i * 0.25 << " s";

  // Nothing clips: no sample of the whole run, four thrusts over the match music included,
  // reaches full scale (measured before the mix had a limiter: 263-279 such samples in a
  // match's first two seconds).
  const std::vector<int16_t> all = Samples(home / "music/sound.raw");
  size_t full = 0, firstFull = 0;
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] >= 32767 || all[i] <= -32767) {
      if (!full) firstFull = i;
      ++full;
    }
  EXPECT_EQ(full, 0u) << "full-scale samples, the first at " << double(firstFull) / (44100 * 2) << " s";
  // The menu's music goes with a fade, not a cut: over the last 150 ms before the quiet the
  // level falls steadily, where a cut keeps the music's level to the last 5 ms.
  const auto fine = Levels(home / "music/sound.raw", 0.005);
  size_t quiet = menuEnd * 50;  // the first quiet quarter second, in 5 ms windows
  while (quiet > 0 && fine[quiet - 1] < 30) --quiet;
  ASSERT_GT(quiet, 40u);
  const double before = fine[quiet - 30], last = fine[quiet - 2];
  EXPECT_LT(last, before * 0.5) << "the music's level 10 ms before it ends is " << last << ", 150 ms before " << before
                                << ": it was cut, not faded";

  // Without music: silence on the menu until the press that opens the seat panel, whose click
  // is a short sound heard alone (the panel waits 1.5 s before its buttons are pressed), then
  // the seats' and Start's clicks, the countdown and the match's effects. A press that played
  // no click would make the seats' clicks, or the countdown, the first sound: neither is
  // followed by a second of quiet.
  ASSERT_EQ(Run("effects", X() + " SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=sound.raw", "--set audio.music=0"), 0)
      << ReadAll(home / "effects/run.log");
  const auto fx = Levels(home / "effects/sound.raw", 0.1);
  ASSERT_GT(fx.size(), 100u);
  size_t click = 0;
  while (click < fx.size() && fx[click] < 500) ++click;
  ASSERT_LT(click, fx.size()) << "no sound at all";
  EXPECT_GE(click, 20u) << "the menu is silent without music for its two seconds, before the press";
  size_t clickEnd = click;
  while (clickEnd < fx.size() && fx[clickEnd] >= 300) ++clickEnd;
  EXPECT_LE(clickEnd - click, 3u) << "the press's sound at " << click * 0.1 << " s lasts " << (clickEnd - click) * 0.1
                                  << " s: a click is short";
  size_t next = clickEnd;
  while (next < fx.size() && fx[next] < 300) ++next;
  EXPECT_GE(next - clickEnd, 10u) << "the press's click at " << click * 0.1 << " s is followed by the next sound after "
                                  << (next - clickEnd) * 0.1 << " s: it must be heard alone, before the seats' clicks";
  int effects = 0;
  for (size_t i = fx.size() - 40; i < fx.size(); ++i) effects += fx[i] > 300;
  EXPECT_GE(effects, 10) << "the match's effect sounds in its last four seconds";
}
