// The real game, headless and driven by a script. It records from its own menu panel: the file
// lands under the data directory and ffprobe reads it; play and share reach the opener setting;
// the analytics journal and the stored switch survive into a second start. A lost mission round
// leaves its events in the journal in the order the game reported them. And the errors it
// logs reach a collection server on 127.0.0.1 as form posts, each distinct one once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "services/RemoteLog.h"
#include "tests/services/MiniHttpServer.h"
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

class GameRun : public ::testing::Test {
 protected:
  void SetUp() override {
    bin = fs::path(WB_BIN_DIR) / "whirlbump";
    home = FreshTempDir("run");
  }
  void TearDown() override { fs::remove_all(home); }
  // Runs the game with its own XDG home and loopback-only LAN settings; returns the exit code.
  int Run(const std::string& script, const std::string& logName, const std::string& extra = "") {
    // Below the ephemeral range and apart from the other scripted runs' ports.
    int port = 20000 + static_cast<int>(getpid() % 4000) * 2;
    fs::path s = fs::path(WB_SOURCE_DIR) / "tests/services/scripts" / script;
    std::string cmd = "cd '" + home.string() + "' && env XDG_DATA_HOME='" + (home / "data").string() +
                      "' XDG_STATE_HOME='" + (home / "state").string() + "' XDG_CONFIG_HOME='" +
                      (home / "config").string() + "' SDL_AUDIODRIVER=dummy timeout 60 '" + bin.string() +
                      "' --headless --fixed-step --script '" + s.string() +
                      "' --set lan.announceTarget=127.0.0.1 --set lan.clientPort=" + std::to_string(port) +
                      " --set lan.hostPort=" + std::to_string(port + 1) + " --set recording.opener= " + extra + " > '" +
                      (home / logName).string() + "' 2>&1";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  fs::path bin, home;
};

}  // namespace

TEST_F(GameRun, TheMenuPanelRecordsAPlayableFileAndTheSwitchIsKept) {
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
  std::string cmd =
      "ffprobe -v error -select_streams v:0 -show_entries stream=width,height,codec_name:format=duration "
      "-of json '" +
      files[0].string() + "' 2>/dev/null";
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

TEST_F(GameRun, ErrorsOfTheRunningGameArePostedToTheCollectionHostOncePerRun) {
  ASSERT_TRUE(fs::exists(bin)) << bin;
  MiniHttpServer server;
  // Its screenshots fail on purpose, so the script fails (3) although it ends with "quit 0".
  ASSERT_EQ(Run("failing_screenshots.script", "run.log",
                "--set remotelog.host=" + server.hostPort() + " --set remotelog.scheme=http"),
            3)
      << ReadAll(home / "run.log");
  std::string log = ReadAll(home / "run.log");
  ASSERT_TRUE(server.WaitFor(2)) << log;
  auto reqs = server.requests();
  // Three errors were logged, two of them alike.
  ASSERT_EQ(reqs.size(), 2u) << log;
  std::string deviceId = ReadAll(home / "state" / "whirlbump" / "analytics-device-id");
  while (!deviceId.empty() && deviceId.back() == '\n') deviceId.pop_back();
  const char* shots[] = {"shot.png", "other.png"};
  for (int i = 0; i < 2; ++i) {
    auto& r = reqs[i];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/vex/uploadLog.php");
    EXPECT_NE(r.contentType.find("application/x-www-form-urlencoded"), std::string::npos);
    EXPECT_EQ(r.Field("logType"), "Error");
    EXPECT_EQ(r.Field("roleID"), deviceId);
    EXPECT_NE(r.Field("roleName"), "<absent>");
    std::string s = r.Field("logString");
    std::string header = s.substr(0, s.find("\r\n"));
    EXPECT_EQ(header.rfind("---", 0), 0u) << header;
    EXPECT_NE(header.find("|Error|"), std::string::npos) << header;
    std::string body = s.substr(header.size() + 2);
    std::string message =
        body.substr(std::string("HandleLog.").size(), body.find("\r\n") - std::string("HandleLog.").size());
    EXPECT_EQ(body.rfind("HandleLog.cannot write screenshot /proc/wb-no-such-folder/" + std::string(shots[i]), 0), 0u)
        << body;
    // The digest covers the message and the (empty) stack trace with their line ends.
    EXPECT_EQ(r.Field("md5"), RemoteLog::GetMD5(message + "\r\n\r\n"));
  }
  // Each new error is counted in the journal by its digest alone.
  auto lines = JsonLines(home / "state" / "whirlbump" / "analytics.jsonl");
  std::vector<std::string> digests;
  for (auto& l : lines)
    if (l["kind"] == "event" && l["id"] == "ExceptionMD5")
      for (auto& [k, v] : l["params"].items()) digests.push_back(k);
  EXPECT_EQ(digests, (std::vector<std::string>{reqs[0].Field("md5"), reqs[1].Field("md5")}));
}

TEST_F(GameRun, ALostMissionRoundLeavesItsEventsInTheJournalInCallOrder) {
  ASSERT_TRUE(fs::exists(bin)) << bin;
  ASSERT_EQ(Run("mission_round_lost.script", "run.log"), 0) << ReadAll(home / "run.log");
  // Each journal line as "kind id key=value", for mission calls "kind mission [cause]".
  std::vector<std::string> seen;
  for (auto& l : JsonLines(home / "state" / "whirlbump" / "analytics.jsonl")) {
    std::string kind = l.value("kind", "");
    if (kind == "event") {
      std::string line = "event " + l.value("id", "");
      for (auto& [k, v] : l["params"].items())
        line += " " + k + "=" + (v.is_string() ? v.get<std::string>() : v.dump());
      seen.push_back(line);
    } else if (kind.rfind("mission", 0) == 0) {
      seen.push_back(kind + " " + l.value("mission", "") + (l.contains("cause") ? " " + l.value("cause", "") : ""));
    }
  }
  // The steps that must appear in this order (other events may come in between). The lost
  // round is reported at its end; the next one begins once that end has been held on screen.
  std::vector<std::string> expected = {
      "event ClickBtn BtnName=Mission Impossible",
      "missionBegin Level0",
      "event Level0 onStartLevel=Level0",
      "event GameModel.Single subEvent=2",
      "missionFailed Level0 die",
      "event Level0 onFailedLevel=die",
      "missionBegin Level0",
      "event Level0 onStartLevel=Level0",
  };
  size_t at = 0;
  for (auto& line : seen)
    if (at < expected.size() && line == expected[at]) ++at;
  std::string all;
  for (auto& line : seen) all += line + "\n";
  EXPECT_EQ(at, expected.size()) << "missing from step " << at << " on; journal:\n" << all;
  // Each facade call's mission record and its event are written together.
  for (size_t i = 0; i + 1 < seen.size(); ++i)
    if (seen[i] == "missionFailed Level0 die") {
      EXPECT_EQ(seen[i + 1], "event Level0 onFailedLevel=die") << all;
    }
}
