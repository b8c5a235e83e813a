// `whirlbump replay FILE --headless --digest` as a separate process, on replays of both format
// versions: files written before the whole-state digest and new recordings keep their verdict,
// an altered chain is refused, and a file's version decides which digest checks it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/MatchRunner.h"
#include "match/GameLogic.h"
#include "match/MatchLinks.h"
#include "match/Replay.h"
#include "tests/common/Files.h"
#include "tests/match/OldReplays.h"
#include "tests/match/MatchFixture.h"

namespace fs = std::filesystem;

// A namespace of its own: the test programs are unity builds.
namespace replaycmd {

struct Outcome {
  int code = -1;
  std::string out, err;
};

// The replay command on one file, in a scratch folder with homes of its own.
Outcome ReplayCommand(const fs::path& dir, const std::string& text) {
  const fs::path file = dir / "r.wbreplay";
  std::ofstream(file, std::ios::binary) << text;
  const std::string h = dir.string() + "/h";
  const std::string cmd = "cd '" + dir.string() + "' && env XDG_CONFIG_HOME='" + h + "/c' XDG_DATA_HOME='" + h +
                          "/d' XDG_STATE_HOME='" + h + "/s' SDL_AUDIODRIVER=dummy timeout 60 '" + WB_BIN_DIR +
                          "/whirlbump' replay '" + file.string() + "' --headless --digest >out 2>err";
  const int rc = std::system(cmd.c_str());
  return Outcome{WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, testfiles::ReadAll(dir / "out"),
                 testfiles::ReadAll(dir / "err")};
}

// A mission of three rounds and a LAN match, recorded in this process in the current version.
std::vector<Replay> FreshRecordings() {
  engine::TestClock clock;
  SetUpTestMatchSession(clock);
  std::vector<Replay> out;
  MatchRunner::Options mission;
  mission.mode = MatchRunner::Mode::Single;
  mission.level = 2;
  mission.autos = {3};
  mission.record = true;
  mission.recorded = [&](const Replay& r) { out.push_back(r); };
  MatchRunner::Run(mission);
  MatchRunner::Options net;
  net.mode = MatchRunner::Mode::Net;
  net.roles = {1, 2, 3, 4};
  net.autos = {4};
  net.playerId = 2;
  for (int id = 0; id < 400; ++id) {
    LogicFrame f;
    f.id = id;
    if (id % 9 == 1) f.Set(0, id % 3, KeyAction::FIRE_GO);
    if (id % 9 == 4) f.Set(0, 0, KeyAction::FIRE_STOP);
    if (id % 13 == 2) f.Set(1, 1, KeyAction::REDIR);
    net.frames.push_back(f);
  }
  net.record = true;
  net.recorded = [&](const Replay& r) { out.push_back(r); };
  MatchRunner::Run(net);
  TearDownTestMatchSession();
  return out;
}

}  // namespace replaycmd

using replaycmd::FreshRecordings;

using replaycmd::ReplayCommand;

TEST(ReplayCommand, BothFormatVersionsKeepTheirVerdictAcrossTheProcess) {
  const fs::path dir = fs::temp_directory_path() / ("wb-replaycmd-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::vector<std::pair<std::string, Replay>> files;
  for (const char* text : kV1Replays) {
    Replay r;
    std::string reason;
    ASSERT_TRUE(Replay::Decode(text, r, reason)) << reason;
    files.push_back({"version-1 file " + std::to_string(files.size() + 1), r});
  }
  for (const Replay& r : FreshRecordings()) files.push_back({"version 2, mode " + std::to_string(r.mode), r});
  ASSERT_GE(files.size(), 9u);
  for (const auto& [name, r] : files) {
    const replaycmd::Outcome ok = ReplayCommand(dir, r.Encode());
    EXPECT_EQ(ok.code, 0) << name << ": " << ok.err;
    EXPECT_NE(ok.out.find("replay matches the recording"), std::string::npos) << name << ": " << ok.out;
    // The recorded chain altered, the file's sum made again: refused.
    Replay bad = r;
    bad.chain ^= 0x10;
    const replaycmd::Outcome b = ReplayCommand(dir, bad.Encode());
    EXPECT_EQ(b.code, 1) << name;
    EXPECT_NE(b.err.find("differs from the recording"), std::string::npos) << name << ": " << b.err;
    // The same file under the other version's name: checked with the other digest, it differs.
    Replay other = r;
    other.version = r.version == 1 ? 2 : 1;
    const replaycmd::Outcome o = ReplayCommand(dir, other.Encode());
    EXPECT_EQ(o.code, 1) << name << " read as version " << other.version;
  }
  fs::remove_all(dir);
}
