// The real game driven by a script through the shop, on a progress file seeded with gold: what
// the player bought and put in use must be in the file the game leaves behind. The screenshots
// stay in the build tree (shots/data) for people to look at; a few of their pixels are checked.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/PreferencesStore.h"

#include "tests/common/Picture.h"

namespace fs = std::filesystem;

namespace {
struct Shot : testpics::Picture {
  explicit Shot(const fs::path& p) : Picture(p.string()) {}
  // Share of a box (fractions of the picture) in the buy button's gold.
  double GoldIn(double fx, double fy, double fw, double fh) const {
    int x0 = int(fx * w()), y0 = int(fy * h()), bw = int(fw * w()), bh = int(fh * h());
    int n = CountIn(x0, y0, bw, bh, [](testpics::Rgb c) { return c.r > 220 && c.g > 170 && c.g < 230 && c.b < 120; });
    return double(n) / (bw * bh);
  }
};

std::string ReadText(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
}  // namespace

TEST(ShopRun, BuyingAndUsingThroughTheRealGameEndsUpInTheProgressFile) {
  fs::path bin = fs::path(WB_BIN_DIR) / "whirlbump";
  ASSERT_TRUE(fs::exists(bin)) << bin;
  fs::path script = fs::path(WB_SOURCE_DIR) / "tests/data/scripts/shop.script";
  struct Screen {
    const char* name;
    int w, h;
  } screens[] = {{"desktop", 1280, 720}, {"phone", 2340, 1080}};
  for (auto& sc : screens) {
    SCOPED_TRACE(sc.name);
    fs::path out = fs::path(WB_BIN_DIR).parent_path() / "shots" / "data" / sc.name;
    fs::remove_all(out);
    fs::create_directories(out);
    fs::path home = out / "home";
    // The game's own file, seeded with the gold of a few missions.
    fs::path file = home / "data" / "whirlbump" / "progress.dat";
    fs::create_directories(file.parent_path());
    {
      PreferencesStore seed(file.string(), PreferencesStore::DefaultKey(), PreferencesStore::DefaultIv());
      seed.SetInt("Gold", 400);
      ASSERT_TRUE(seed.Flush());
    }
    std::string env = "XDG_DATA_HOME='" + (home / "data").string() + "' XDG_STATE_HOME='" + (home / "state").string() +
                      "' XDG_CONFIG_HOME='" + (home / "config").string() + "' LANG=en_US.UTF-8 LANGUAGE= LC_ALL= ";
    fs::path log = out / "run.log";
    std::string cmd = "cd '" + out.string() + "' && " + env + "timeout 120 '" + bin.string() +
                      "' --headless --fixed-step --set display.width=" + std::to_string(sc.w) +
                      " --set display.height=" + std::to_string(sc.h) + " --script '" + script.string() + "' > '" +
                      log.string() + "' 2>&1";
    int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc)) << cmd;
    ASSERT_EQ(WEXITSTATUS(rc), 0) << "see " << log;
    std::string text = ReadText(log);
    EXPECT_EQ(text.find("no active UI element"), std::string::npos) << text;

    PreferencesStore saved(file.string(), PreferencesStore::DefaultKey(), PreferencesStore::DefaultIv());
    EXPECT_TRUE(saved.setAsidePath().empty());
    EXPECT_EQ(saved.GetInt("Gold"), 400 - 300 - 80);
    EXPECT_EQ(saved.GetInt("PtRecord2000"), 1) << "the first arena is no longer in use";
    EXPECT_EQ(saved.GetInt("PtRecord2010"), 2);
    EXPECT_EQ(saved.GetInt("usePtID"), 2010);
    EXPECT_EQ(saved.GetInt("Mall2011Record"), 1) << "the arena's first hero was in use until the purchase";
    EXPECT_EQ(saved.GetInt("Mall2012Record"), 2);
    EXPECT_EQ(saved.GetInt("Mall2013Record"), 0) << "120 gold was too much";
    EXPECT_EQ(saved.GetInt("useModeID"), 2012);

    // The arena page's buy button shows its gold face at the bottom of the screen, and the
    // hero page's single button sits in the middle there.
    Shot arenas(out / "data_01_arenas.png"), hero(out / "data_03_hero_in_use.png");
    ASSERT_TRUE(arenas.ok() && hero.ok()) << IMG_GetError();
    EXPECT_EQ(arenas.w(), sc.w);
    EXPECT_GT(arenas.GoldIn(0.30, 0.82, 0.15, 0.08), 0.5);
    EXPECT_GT(hero.GoldIn(0.45, 0.82, 0.10, 0.08), 0.5);
    EXPECT_LT(hero.GoldIn(0.29, 0.82, 0.07, 0.08), 0.1) << "no arena buttons on the hero page";
  }
}

// The same shop run on a catalogue with bad rows: a price of 1e300 was cast to INT_MIN and
// "bought" an arena for all the player's gold, a negative price paid the player. The bad rows
// are left out with a line naming each, and the shop sells the good ones as usual.
TEST(ShopRun, ABadCatalogueLeavesItsBadRowsOutAndTheRestSellsAsUsual) {
  fs::path bin = fs::path(WB_BIN_DIR) / "whirlbump";
  if (const char* other = std::getenv("WB_GAME_BIN")) bin = other;  // e.g. the ASan+UBSan build
  ASSERT_TRUE(fs::exists(bin)) << bin;
  fs::path out = fs::path(WB_BIN_DIR).parent_path() / "shots" / "data" / "bad_catalogue";
  fs::remove_all(out);
  fs::create_directories(out);
  fs::path content = out / "content";
  fs::copy(fs::path(WB_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
  std::ofstream(content / "Config" / "MallData.json") << R"({"mallDatas": {
    "Pt_2000": {"groundID": 2000, "price": 0, "children": [{"modelID": 2001, "price": 0}, {"modelID": 2002, "price": -30}, {"modelID": 2003, "price": 60}]},
    "Pt_2010": {"groundID": 2010, "price": 1e300, "children": [{"modelID": 2011, "price": 0}]},
    "Pt_2020": {"groundID": 2020, "price": -800, "children": [{"modelID": 2021, "price": 0}]},
    "Pt_2030": {"groundID": 2030, "price": 300, "children": [{"modelID": 2031, "price": 0}, {"modelID": 2032, "price": 80}, {"modelID": 2033, "price": "120"}, {"modelID": 2034, "price": 120}]}
  }})";
  fs::path home = out / "home";
  fs::path file = home / "data" / "whirlbump" / "progress.dat";
  fs::create_directories(file.parent_path());
  {
    PreferencesStore seed(file.string(), PreferencesStore::DefaultKey(), PreferencesStore::DefaultIv());
    seed.SetInt("Gold", 400);
    ASSERT_TRUE(seed.Flush());
  }
  fs::path log = out / "run.log";
  std::string cmd = "cd '" + out.string() + "' && WHIRLBUMP_CONTENT='" + content.string() + "' XDG_DATA_HOME='" +
                    (home / "data").string() + "' XDG_STATE_HOME='" + (home / "state").string() + "' XDG_CONFIG_HOME='" +
                    (home / "config").string() + "' LANG=en_US.UTF-8 LANGUAGE= LC_ALL= " +
                    "UBSAN_OPTIONS=print_stacktrace=1 ASAN_OPTIONS=detect_leaks=0 timeout 300 '" + bin.string() +
                    "' --headless --fixed-step --script '" +
                    (fs::path(WB_SOURCE_DIR) / "tests/data/scripts/shop.script").string() + "' > '" + log.string() +
                    "' 2>&1";
  int rc = std::system(cmd.c_str());
  std::string text = ReadText(log);
  ASSERT_TRUE(WIFEXITED(rc)) << text;
  EXPECT_EQ(WEXITSTATUS(rc), 0) << text;
  for (const char* row : {"Pt_2010.price", "Pt_2020.price", "Pt_2000.children[1].price", "Pt_2030.children[2].price"})
    EXPECT_NE(text.find(std::string("mall data: ") + row), std::string::npos) << row << "\n" << text;
  for (const char* sanitizer : {"runtime error", "AddressSanitizer"})
    EXPECT_EQ(text.find(sanitizer), std::string::npos) << text;

  PreferencesStore saved(file.string(), PreferencesStore::DefaultKey(), PreferencesStore::DefaultIv());
  EXPECT_EQ(saved.GetInt("Gold"), 400 - 300 - 80);
  EXPECT_EQ(saved.GetInt("PtRecord2030"), 2) << "the second arena on sale is the one after the bad rows";
  EXPECT_EQ(saved.GetInt("PtRecord2010"), 0);
  EXPECT_EQ(saved.GetInt("PtRecord2020"), 0);
  EXPECT_EQ(saved.GetInt("Mall2032Record"), 2);
  EXPECT_EQ(saved.GetInt("Mall2034Record"), 0) << "120 gold was too much";
}
