// The real game driven by a script: main menu, seat panel with two seats (one on the
// autopilot), countdown, match. The screenshots stay in the build tree as artefacts
// (build/.../shots/seats_and_match) and a few pixels of each are checked against what must be on screen.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/common/Picture.h"

namespace fs = std::filesystem;

namespace {

struct Shot : testpics::Picture {
  explicit Shot(const fs::path& p) : Picture(p.string()) {}
  // How many pixels of a box are near-white (labels).
  int WhiteIn(int x0, int y0, int w, int h) const {
    return CountIn(x0, y0, w, h, [](testpics::Rgb c) { return c.r > 225 && c.g > 225 && c.b > 225; });
  }
};

}  // namespace

TEST(EndToEnd, SameScreenMatchFromTheMenuThroughTheCountdown) {
  fs::path bin = fs::path(WB_BIN_DIR) / "whirlbump";
  ASSERT_TRUE(fs::exists(bin)) << bin;
  fs::path script = fs::path(WB_SOURCE_DIR) / "tests/seats_and_match/scripts/same_screen.script";
  fs::path out = fs::path(WB_BIN_DIR).parent_path() / "shots" / "seats_and_match";
  fs::create_directories(out);
  for (auto& e : fs::directory_iterator(out)) fs::remove(e.path());
  fs::path log = out / "run.log";
  int port = 30000 + static_cast<int>(getpid() % 5000) * 2;
  // Homes of its own: the save folder of the shared test home is locked by whichever test process
  // holds the player store at the moment, and a game on a locked folder shows a popup about it.
  fs::path home = out.parent_path() / "ui_a_home";
  fs::remove_all(home);
  std::string env = "XDG_DATA_HOME='" + (home / "data").string() + "' XDG_STATE_HOME='" + (home / "state").string() +
                    "' XDG_CONFIG_HOME='" + (home / "config").string() + "' ";
  std::string cmd = "cd '" + out.string() + "' && " + env + "timeout 240 '" + bin.string() + "' --headless --script '" +
                    script.string() + "' --set lan.announceTarget=127.0.0.1 --set lan.clientPort=" +
                    std::to_string(port) + " --set lan.hostPort=" + std::to_string(port + 1) + " > '" +
                    log.string() + "' 2>&1";
  int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc)) << cmd;
  EXPECT_EQ(WEXITSTATUS(rc), 0) << "see " << log;
  std::string text;
  if (FILE* f = std::fopen(log.string().c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
  }
  EXPECT_EQ(text.find("no active UI element"), std::string::npos) << text;
  EXPECT_NE(text.find("script finished"), std::string::npos) << text;

  Shot seats(out / "ui_a_02_seats_two_one_auto.png");
  Shot three(out / "ui_a_04_countdown_3.png");
  Shot match(out / "ui_a_07_match.png");
  ASSERT_TRUE(seats.ok() && three.ok() && match.ok()) << IMG_GetError();
  int w = seats.w(), h = seats.h();
  ASSERT_EQ(w, 1280);
  ASSERT_EQ(h, 720);
  // Seat 1 taken: its card is filled with seat 1's colour (blue); seat 3 is still a dark card.
  auto c1 = seats.At(253, 250), c3 = seats.At(672, 250);
  EXPECT_GT(c1[2], 150);
  EXPECT_LT(c1[0], 120);
  EXPECT_LT(c3[0] + c3[1] + c3[2], 160);
  // The countdown's big digit sits in the middle.
  EXPECT_GT(three.WhiteIn(560, 260, 160, 200), 2000);
  // The match: seat 1's Go button in the top-left corner where its vehicle starts, ringed in
  // blue; no seat-2 controls.
  auto ring = match.At(28, 102);
  EXPECT_GT(ring[2], 150);
  EXPECT_LT(ring[0], 120);
  EXPECT_GT(match.WhiteIn(60, 64, 110, 50), 150) << "the Go label";
}
