// The scripted world pictures: the game binary plays a six-role match in every arena and saves
// what both match cameras see, then the collision flash, crash burst, pickup and aura. Each
// picture must show the role colours on the rings where the roles stand, the glowing crash
// edge on every side, each vehicle's body in its ring's colour family (on every arena, not only the
// first), and the effects in their colours where the match put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "match/RolePalette.h"
#include "tests/common/Picture.h"

namespace {

namespace fs = std::filesystem;

using testpics::Picture;
using testpics::Rgb;

// Hue in degrees and saturation of a colour.
void HueSat(Rgb c, float& hue, float& sat) {
  const float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
  const float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  sat = mx > 0 ? d / mx : 0;
  hue = 0;
  if (d <= 0) return;
  if (mx == r) hue = 60 * std::fmod((g - b) / d, 6.0f);
  else if (mx == g) hue = 60 * ((b - r) / d + 2);
  else hue = 60 * ((r - g) / d + 4);
  if (hue < 0) hue += 360;
}

// A coloured pixel whose hue is nearer want's than any other role family's.
bool InFamily(Rgb got, Rgb want) {
  float h, s;
  HueSat(got, h, s);
  if (s < 0.25f || std::max({got.r, got.g, got.b}) < 40) return false;
  auto dist = [](float a, float b) {
    float d = std::fabs(a - b);
    return std::min(d, 360 - d);
  };
  float best = 1e9f, mine = 1e9f;
  for (int id = 1; id <= 6; ++id) {
    const engine::Color m = rolepalette::Main(id);
    Rgb f{int(m.r * 255), int(m.g * 255), int(m.b * 255)};
    float fh, fs;
    HueSat(f, fh, fs);
    const float d = dist(h, fh);
    best = std::min(best, d);
    if (std::abs(f.r - want.r) <= 1 && std::abs(f.g - want.g) <= 1 && std::abs(f.b - want.b) <= 1) mine = d;
  }
  return mine <= best;
}

bool Passes(const std::string& kind, Rgb got, Rgb want) {
  if (kind == "family") return InFamily(got, want);
  if (kind == "color")
    return std::abs(got.r - want.r) <= 40 && std::abs(got.g - want.g) <= 40 && std::abs(got.b - want.b) <= 40;
  if (kind == "differs")
    return std::max({std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)}) > 60;
  int mx = std::max({got.r, got.g, got.b});
  if (kind == "bright") return mx >= 200 && got.r + got.g + got.b >= 560;
  if (kind == "blue") return got.b >= 150 && got.b > got.r + 30;
  if (kind == "warm") return got.r >= 170 && got.r > got.b + 40;
  return false;
}

class WorldShots : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // ctest runs each test of this suite in its own process, possibly at the same time: each
    // process photographs into a folder of its own, named after the tests it was asked to run.
    std::string which = ::testing::GTEST_FLAG(filter);
    for (char& c : which)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.') c = '_';
    dir = fs::path(WB_BIN_DIR).parent_path() / "world-shots" / which;
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string cmd = std::string(WB_BIN_DIR) + "/whirlbump world-shots --out " + dir.string() + " > " +
                      (dir / "world-shots.log").string() + " 2>&1";
    exitCode = std::system(cmd.c_str());
  }
  static fs::path dir;
  static int exitCode;
};
fs::path WorldShots::dir;
int WorldShots::exitCode = -1;

TEST_F(WorldShots, EveryArenaAndEffectIsPhotographed) {
  ASSERT_EQ(exitCode, 0) << "see world-shots.log in " << dir;
  for (const char* name : {"effect_collision_flash.png", "effect_crash_burst.png", "effect_pickup_appearing.png",
                           "effect_pickup_ready.png", "effect_energy_aura.png"})
    EXPECT_TRUE(fs::exists(dir / name)) << name;
  int arenas = 0;
  for (auto& e : fs::directory_iterator(dir)) {
    std::string n = e.path().filename().string();
    if (n.rfind("arena_", 0) == 0 && n.find("_cam45.png") != std::string::npos) {
      ++arenas;
      EXPECT_TRUE(fs::exists(dir / (n.substr(0, n.size() - 10) + "_cam90.png"))) << n;
      // ... and the same arena on the shop's turntable.
      EXPECT_TRUE(fs::exists(dir / ("shop_" + n.substr(0, n.size() - 10) + ".png"))) << n;
    }
  }
  EXPECT_GE(arenas, 3);  // the catalogue sells at least three arenas
}

TEST_F(WorldShots, RolesEdgesAndEffectsShowWhereTheyAre) {
  ASSERT_EQ(exitCode, 0);
  std::ifstream in(dir / "probes.txt");
  ASSERT_TRUE(in) << "no probes.txt";
  struct Group {
    int need = 1, pass = 0, total = 0;
    std::string sample;
  };
  std::map<std::string, Group> groups;
  std::map<std::string, std::unique_ptr<Picture>> pictures;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string png, kind, group;
    int x, y, r, g, b, need;
    ASSERT_TRUE(ls >> png >> x >> y >> kind >> r >> g >> b >> group >> need) << line;
    auto& pic = pictures[png];
    if (!pic) pic = std::make_unique<Picture>((dir / png).string());
    ASSERT_TRUE(pic->ok()) << png;
    ASSERT_TRUE(x >= 0 && y >= 0 && x < pic->w() && y < pic->h()) << line;
    Rgb got = pic->At(x, y);
    auto& gr = groups[group];
    gr.need = need;
    ++gr.total;
    if (Passes(kind, got, {r, g, b})) {
      ++gr.pass;
    } else if (gr.sample.empty()) {
      std::ostringstream os;
      os << "at " << x << "," << y << " got " << got.r << "," << got.g << "," << got.b << " want " << kind << " " << r
         << "," << g << "," << b;
      gr.sample = os.str();
    }
  }
  int roleGroups = 0, edgeGroups = 0, bodyGroups = 0;
  for (auto& [name, gr] : groups) {
    EXPECT_GE(gr.pass, std::min(gr.need, gr.total))
        << name << ": " << gr.pass << " of " << gr.total << " (" << gr.sample << ")";
    roleGroups += name.find(":role") != std::string::npos;
    edgeGroups += name.find(":edge") != std::string::npos;
    bodyGroups += name.find(":body") != std::string::npos;
  }
  // Six roles and four sides in both views of every arena.
  EXPECT_GE(roleGroups, 3 * 2 * 6);
  EXPECT_GE(edgeGroups, 3 * 2 * 4);
  // ... and the vehicle in each ring drives in its colours, in every arena.
  EXPECT_GE(bodyGroups, 3 * 2 * 6);
  for (const char* fx : {"flash", "crash", "crash-core", "appear", "ready", "ready-core", "aura"})
    EXPECT_TRUE(groups.count(fx)) << fx;
}

}  // namespace
