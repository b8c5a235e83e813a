// The real game, headless and driven by a script, records from its own menu panel: the file
// lands under the data directory and ffprobe reads it; play and share reach the opener setting;
// the analytics journal and the stored switch survive into a second start.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/services/ServicesTestUtil.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<nlohmann::json> JsonLines(const fs::path& p) {
  std::vector<nlohmann::json> out;
  std::ifstream in(p);
  for (std::string l; std::getline(in, l);) out.push_back(nlohmann::json::parse(l, nullptr, false));
  return out;
}

class RecordingRun : public ::testing::Test {
 protected:
  void SetUp() override {
    bin = fs::path(WB_BIN_DIR) / "whirlbump";
    home = FreshTempDir("run");
  }
  void TearDown() override { fs::remove_all(home); }
  // Runs the game with its own XDG home and loopback-only LAN settings; returns the exit code.
  int Run(const std::string& script, const std::string& logName) {
    int port = 32000 + static_cast<int>(getpid() % 4000) * 2;
    fs::path s = fs::path(WB_SOURCE_DIR) / "tests/services/scripts" / script;
    std::string cmd = "cd '" + home.string() + "' && env XDG_DATA_HOME='" + (home / "data").string() +
                      "' XDG_STATE_HOME='" + (home / "state").string() + "' XDG_CONFIG_HOME='" +
                      (home / "config").string() + "' SDL_AUDIODRIVER=dummy timeout 60 '" + bin.string() +
                      "' --headless --fixed-step --script '" + s.string() +
                      "' --set lan.announceTarget=127.0.0.1 --set lan.clientPort=" + std::to_string(port) +
                      " --set lan.hostPort=" + std::to_string(port + 1) + " --set recording.opener= > '" +
                      (home / logName).string() + "' 2>&1";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  fs::path bin, home;
};

}  // namespace

TEST_F(RecordingRun, TheMenuPanelRecordsAPlayableFileAndTheSwitchIsKept) {
  ASSERT_TRUE(fs::exists(bin)) << bin;
  // Exit code 0 comes from the script's own quit: every step ran, the camera stayed off.
  ASSERT_EQ(Run("record_from_menu.script", "run1.log"), 0) << ReadAll(home / "run1.log");
  std::string log = ReadAll(home / "run1.log");
  EXPECT_EQ(log.find("timed out"), std::string::npos) << log;
  EXPECT_EQ(log.find("no active UI element"), std::string::npos) << log;

  // One file under the data directory's videos folder, 3 s of 1280x720 H.264.
  fs::path videos = home / "data" / "whirlbump" / "videos";
  std::vector<fs::path> files;
  if (fs::is_directory(videos))
    for (auto& e : fs::directory_iterator(videos)) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u) << log;
  EXPECT_EQ(files[0].extension(), ".mp4");
  std::string cmd = "ffprobe -v error -select_streams v:0 -show_entries stream=width,height,codec_name:format=duration "
                    "-of json '" + files[0].string() + "' 2>/dev/null";
  std::string out;
  if (FILE* f = popen(cmd.c_str(), "r")) {
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, f)) out.append(buf, n);
    pclose(f);
  }
  auto probe = nlohmann::json::parse(out, nullptr, false);
  ASSERT_TRUE(probe.is_object() && !probe["streams"].empty()) << "ffprobe cannot read " << files[0];
  EXPECT_EQ(probe["streams"][0]["width"], 1280);
  EXPECT_EQ(probe["streams"][0]["height"], 720);
  EXPECT_EQ(probe["streams"][0]["codec_name"], "h264");
  // Three seconds between the clicks plus the few frames the panel takes to answer.
  EXPECT_NEAR(std::stod(probe["format"]["duration"].get<std::string>()), 3.0, 0.2);

  // Play asked for that file and share for its folder; with no opener set nothing was started.
  EXPECT_NE(log.find("last recording is " + files[0].string()), std::string::npos) << log;
  EXPECT_NE(log.find("recordings are in " + videos.string()), std::string::npos) << log;

  // The journal: start with the kept device id and a masked app id, the switch's button event.
  fs::path state = home / "state" / "whirlbump";
  std::string deviceId = ReadAll(state / "analytics-device-id");
  while (!deviceId.empty() && deviceId.back() == '\n') deviceId.pop_back();
  ASSERT_EQ(deviceId.size(), 32u);
  auto lines = JsonLines(state / "analytics.jsonl");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0]["kind"], "start");
  EXPECT_EQ(lines[0]["deviceId"], deviceId);
  EXPECT_EQ(lines[1]["accountId"], deviceId);
  int toggles = 0;
  for (auto& l : lines)
    toggles += l["kind"] == "event" && l["id"] == "ClickBtn" && l["params"]["BtnName"] == "Video Record Toggle";
  EXPECT_EQ(toggles, 1);
  EXPECT_EQ(lines.back()["kind"], "end");
  // Neither the app id nor the device id reaches the log file or the console.
  std::string logFile = ReadAll(state / "whirlbump.log");
  for (const std::string* text : {&logFile, &log}) {
    EXPECT_EQ(text->find("0123456789abcdef0123456789abcdef"), std::string::npos);
    EXPECT_EQ(text->find(deviceId), std::string::npos);
  }
  EXPECT_EQ(ReadAll(state / "analytics.jsonl").find("0123456789abcdef0123456789abcdef"), std::string::npos);

  // The switch was stored off, so a second start keeps the panel hidden, with the same id.
  auto prefs = nlohmann::json::parse(ReadAll(home / "data" / "whirlbump" / "prefs.json"), nullptr, false);
  EXPECT_EQ(prefs.value("VideoRecord", -1), 0);
  ASSERT_EQ(Run("panel_stays_off.script", "run2.log"), 0) << ReadAll(home / "run2.log");
  auto again = JsonLines(state / "analytics.jsonl");
  ASSERT_GT(again.size(), lines.size());
  EXPECT_EQ(again[lines.size()]["kind"], "start");
  EXPECT_EQ(again[lines.size()]["deviceId"], deviceId);
}
