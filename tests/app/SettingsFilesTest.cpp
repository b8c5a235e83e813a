// Files and values the player hands the game: settings files with typos, values out of range,
// unknown names, files on the command line that are not files, scripts that fail. The real
// binary for what a user meets; the real settings table in-process for the settings file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/SettingsTable.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Settings.h"
#include "tests/common/Files.h"

namespace fs = std::filesystem;

namespace {

using testfiles::ReadAll;

fs::path Scratch() {
  static const fs::path dir = fs::temp_directory_path() / ("wb-settings-files-" + std::to_string(getpid()));
  fs::create_directories(dir);
  return dir;
}

struct GameOutcome {
  int code = -1;
  std::string out, err, log;
};

// The binary in the scratch folder with homes of its own (h/), which start empty every run.
GameOutcome Game(const std::string& args) {
  const fs::path dir = Scratch();
  fs::remove_all(dir / "h");
  const std::string h = (dir / "h").string();  // absolute: relative XDG folders are ignored
  const std::string cmd = "cd '" + dir.string() + "' && env XDG_CONFIG_HOME=" + h + "/c XDG_DATA_HOME=" + h +
                          "/d XDG_STATE_HOME=" + h + "/s " +
                          "SDL_AUDIODRIVER=dummy timeout 60 '" + WB_BIN_DIR + "/whirlbump' " + args + " >out 2>err";
  const int rc = std::system(cmd.c_str());
  return GameOutcome{WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ReadAll(dir / "out"), ReadAll(dir / "err"),
                 ReadAll(dir / "h/s/whirlbump/whirlbump.log")};
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

// On the command line a bad value is refused with exit 2 (the user is there to type it again);
// the same values from a file are warned about and replaced (below).
TEST(SettingsOnTheCommandLine, BadFilesNamesAndValuesExitTwoNamingThem) {
  fs::create_directories(Scratch() / "a_folder");
  const struct {
    const char* args;
    const char* said;
  } cases[] = {
      {"--settings missing.json", "--settings: no such file 'missing.json'"},
      {"--settings a_folder", "--settings: 'a_folder' is a folder, not a file"},
      {"--settings /dev/null", "'/dev/null' is a device, not a file"},
      {"--headless --script a_folder", "--script: 'a_folder' is a folder, not a file"},
      {"--headless --script missing.txt", "--script: no such file 'missing.txt'"},
      {"demo --headless --script a_folder", "'a_folder' is a folder"},
      {"--set lan.hostPort=70000", "lan.hostPort expects a whole number from 1 to 65535, got '70000'"},
      {"--set lan.hostPort=-1", "got '-1'"},
      {"--set lan.clientPort=65536", "got '65536'"},
      {"--set lan.hostPort=0x10", "got '0x10'"},
      {"--set audio.music=nan", "audio.music expects a number from 0 to 1, got 'nan'"},
      {"--set audio.music=1e400", "got '1e400'"},
      {"--set audio.effects=-0.5", "got '-0.5'"},
      {"--set display.width=100000", "display.width expects a whole number from 320 to 7680, got '100000'"},
      {"--set display.fullscreen=maybe", "display.fullscreen expects true or false, got 'maybe'"},
      {"--set display.widht=800", "no setting is called 'display.widht' (did you mean 'display.width'?)"},
      {"--set nosuch.thing=1", "no setting is called 'nosuch.thing'; whirlbump --help"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const GameOutcome o = Game(c.args);
    EXPECT_EQ(o.code, 2) << o.err;
    EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
  }
}

// The same mistakes in a settings file: the game runs, and the log file (open before the
// settings are read) names each setting, its value and what is used instead, once each, even
// for a value read four times a second for the whole run.
TEST(SettingsOnTheCommandLine, BadValuesInAFileAreWarnedAboutOnceEachAndReplaced) {
  std::ofstream(Scratch() / "bad.json") << R"({
    "audio.music": "1e400", "audio.effects": "nan", "lan.hostPort": 70000, "lan.clientPort": -1,
    "display.width": 100000, "display.height": 100, "display.widht": 800, "lan.trace": "maybe"
  })";
  const GameOutcome o = Game("--headless --fixed-step --frames 150 --settings bad.json");
  ASSERT_EQ(o.code, 0) << o.err;
  const struct {
    const char* line;
  } said[] = {
      {"setting audio.music=1e400 is not a finite number from 0 to 1; using 0.7"},
      {"setting audio.effects=nan is not a finite number from 0 to 1; using 0.9"},
      {"setting lan.hostPort=70000 is outside 1 to 65535; using 17789"},
      {"setting lan.clientPort=-1 is outside 1 to 65535; using 17787"},
      {"setting display.width=100000 is outside 320 to 7680; using 7680"},
      {"setting display.height=100 is outside 200 to 4320; using 200"},
      {"no setting is called 'display.widht' (did you mean 'display.width'?)"},
      {"setting lan.trace=maybe is not a yes/no value; using false"},
  };
  for (const auto& s : said) {
    SCOPED_TRACE(s.line);
    EXPECT_EQ(Count(o.log, s.line), 1u) << o.log;
  }
}

TEST(SettingsOnTheCommandLine, AScriptWithFailedLinesFailsEvenWhenItEndsWithQuitZero) {
  std::ofstream(Scratch() / "fails.txt") << "frames 3\nstorecheck gold 999999\nquit 0\n";
  std::ofstream(Scratch() / "passes.txt") << "frames 3\nstorecheck gold 0\nquit 0\n";
  const GameOutcome bad = Game("--headless --fixed-step --script fails.txt");
  EXPECT_EQ(bad.code, 3) << bad.err;
  EXPECT_NE(bad.log.find("1 line(s) failed"), std::string::npos) << bad.log;
  EXPECT_EQ(Game("--headless --fixed-step --script passes.txt").code, 0);
}

// A typo in settings.json cost every setting but the one moved next: the file was rewritten
// from that key alone. Now the file is kept aside first, what is legible in it still counts, and
// the next write is the whole table.
TEST(SettingsFile, ATypoIsKeptAsideAndTheFileIsWholeAfterAVolumeChange) {
  app::DefineAllSettings();
  auto& s = engine::Settings::Instance();
  const fs::path file = Scratch() / "typo" / "settings.json";
  fs::create_directories(file.parent_path());
  const std::string typo = "{\n  \"display.fullscreen\": true,\n  \"lan.hostPort\": 20000\n  \"audio.effects\": 0.4,\n"
                           "  \"lan.announceTarget\": \"127.0.0.1\"\n}\n";  // the comma after 20000 is missing
  std::ofstream(file) << typo;
  // A crash's temporary file from an hour ago goes at the next start; one being written now stays.
  const fs::path old = file.string() + ".tmp-1-2-3", fresh = file.string() + ".tmp-4-5-6";
  std::ofstream(old) << "{";
  std::ofstream(fresh) << "{";
  fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(1));
  s.LoadFile(file.string());
  EXPECT_FALSE(fs::exists(old));
  EXPECT_TRUE(fs::exists(fresh));
  fs::remove(fresh);
  ASSERT_FALSE(s.BadCopy().empty());
  EXPECT_EQ(ReadAll(s.BadCopy()), typo);
  EXPECT_TRUE(s.GetBool("display.fullscreen"));
  EXPECT_EQ(s.GetInt("lan.hostPort"), 20000);
  EXPECT_DOUBLE_EQ(s.GetDouble("audio.effects"), 0.4);
  EXPECT_EQ(s.Get("lan.announceTarget"), "127.0.0.1");

  s.SetPersistent("audio.music", "0.3");  // the volume slider
  auto written = nlohmann::json::parse(ReadAll(file), nullptr, false);
  ASSERT_TRUE(written.is_object()) << ReadAll(file);
  EXPECT_EQ(written["audio.music"], 0.3);
  EXPECT_EQ(written["display.fullscreen"], true);
  EXPECT_EQ(written["lan.hostPort"], 20000);
  EXPECT_EQ(written["lan.announceTarget"], "127.0.0.1");
  for (const auto& e : s.Defined())
    EXPECT_EQ(written.contains(e.name), !e.secret) << e.name;  // whole, and no key in the clear
  EXPECT_EQ(ReadAll(s.BadCopy()), typo);
  s.LoadFile(file.string());
  EXPECT_TRUE(s.BadCopy().empty());
  EXPECT_DOUBLE_EQ(s.GetDouble("audio.music"), 0.3);
  s.Reset();
}

TEST(SettingsFile, AMalformedPreferencesFileIsKeptAsideBeforeItIsRewritten) {
  const fs::path file = Scratch() / "prefs" / "prefs.json";
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "{\"VideoRecord\": 1,";
  engine::PlayerPrefs::SetFile(file.string());
  engine::PlayerPrefs::SetInt("VideoRecord", 0);
  std::vector<fs::path> copies;
  for (auto& e : fs::directory_iterator(file.parent_path()))
    if (e.path().filename().string().rfind("prefs.json.bad-", 0) == 0) copies.push_back(e.path());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(ReadAll(copies[0]), "{\"VideoRecord\": 1,");
  EXPECT_EQ(nlohmann::json::parse(ReadAll(file))["VideoRecord"], 0);
  engine::PlayerPrefs::SetFile("");
}

// A window size within the settings' range can still be larger than the screen: the window is
// fitted to the display, with a line that says so (a real X server, Xvfb, of 1024x768).
TEST(SettingsOnTheCommandLine, AWindowLargerThanTheDisplayIsFittedToIt) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path dir = Scratch();
  fs::remove_all(dir / "h");
  const std::string h = (dir / "h").string();
  const std::string cmd = "cd '" + dir.string() + "' && env XDG_CONFIG_HOME=" + h + "/c XDG_DATA_HOME=" + h +
                          "/d XDG_STATE_HOME=" + h + "/s SDL_AUDIODRIVER=dummy timeout 60 xvfb-run -a -s '-screen 0 " +
                          "1024x768x24' '" + WB_BIN_DIR + "/whirlbump' --frames 5 --fixed-step " +
                          "--set display.width=4000 --set display.height=3000 >out 2>err";
  const int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  const std::string log = ReadAll(dir / "h/s/whirlbump/whirlbump.log");
  if (WEXITSTATUS(rc) != 0 && log.find("cannot open the window") != std::string::npos) GTEST_SKIP() << "no X server";
  EXPECT_EQ(WEXITSTATUS(rc), 0) << ReadAll(dir / "err");
  EXPECT_NE(log.find("window 4000x3000 (display.width, display.height) is larger than the display's 1024x768; "
                     "opening 1024x768"),
            std::string::npos)
      << log;
}

// The same through the game: a settings.json with a missing comma, the settings panel's music
// "+" pressed once; the file afterwards is whole, keeps what was legible, and the typo is kept.
TEST(SettingsFile, AVolumeChangeInTheGameRewritesATypoFileWhole) {
  const fs::path dir = Scratch();
  fs::remove_all(dir / "h");
  fs::create_directories(dir / "h/c/whirlbump");
  const std::string typo = "{\n \"audio.effects\": 0.4\n \"lan.announceTarget\": \"127.0.0.1\"\n}\n";
  std::ofstream(dir / "h/c/whirlbump/settings.json") << typo;
  std::ofstream(dir / "volume.txt") << "frames 5\nwait 0.5\nclick UIRoot/PanelNode/PanelMain_new/GameModel/Mode_7\n"
                                       "wait 0.5\nclick UIRoot/PanelNode/PanelMain_new/PanelSetup/Image/Music/Plus\n"
                                       "wait 0.3\nquit 0\n";
  const std::string h = (dir / "h").string();
  const std::string cmd = "cd '" + dir.string() + "' && env XDG_CONFIG_HOME=" + h + "/c XDG_DATA_HOME=" + h +
                          "/d XDG_STATE_HOME=" + h + "/s SDL_AUDIODRIVER=dummy timeout 60 '" + WB_BIN_DIR +
                          "/whirlbump' --headless --fixed-step --script volume.txt >out 2>err";
  const int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << ReadAll(dir / "out");
  auto written = nlohmann::json::parse(ReadAll(dir / "h/c/whirlbump/settings.json"), nullptr, false);
  ASSERT_TRUE(written.is_object());
  EXPECT_DOUBLE_EQ(written["audio.music"].get<double>(), 0.8);
  EXPECT_DOUBLE_EQ(written["audio.effects"].get<double>(), 0.4);
  EXPECT_EQ(written["lan.announceTarget"], "127.0.0.1");
  EXPECT_EQ(written["lan.hostPort"], 17789);
  std::vector<std::string> copies;
  for (auto& e : fs::directory_iterator(dir / "h/c/whirlbump"))
    if (e.path().filename().string().rfind("settings.json.bad-", 0) == 0) copies.push_back(ReadAll(e.path()));
  EXPECT_EQ(copies, std::vector<std::string>{typo});
  EXPECT_NE(ReadAll(dir / "h/s/whirlbump/whirlbump.log").find("kept as"), std::string::npos);
}
