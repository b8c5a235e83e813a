// Settings: defaults, file values, command-line overrides, broken files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Settings.h"

using namespace engine;

namespace {
// The directory name holds the process id, so test processes running side by side don't overwrite
// each other's files. The stream is a temporary that closes at the end of its statement, so the
// text is written out before the path is returned.
std::string TempFile(const std::string& name, const std::string& text) {
  auto dir = std::filesystem::temp_directory_path() / ("wb_settings_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto p = (dir / name).string();
  std::ofstream(p) << text;
  return p;
}
// Collects log messages while it is in scope. The subscribed callback holds `this`, so a copy or
// move would leave it pointing at the first object, and both destructors would unsubscribe the
// same id.
struct LogCapture {
  std::vector<std::string> lines;
  int id;
  LogCapture() {
    Log::SetEcho(false);
    id = Log::Subscribe([this](const std::string& m, const std::string&, LogType) { lines.push_back(m); });
  }
  ~LogCapture() {
    Log::Unsubscribe(id);
    Log::SetEcho(true);
  }
  // Both fragments must occur in one message, in either order; a match split over two messages
  // doesn't count.
  bool Has(const std::string& a, const std::string& b) const {
    for (auto& l : lines)
      if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
    return false;
  }
};
}  // namespace

TEST(Settings, LayersDefaultFileOverride) {
  Settings s;
  s.Define("lan.hostPort", "17789", "");
  s.Define("lan.clientPort", "17787", "");
  s.Define("x.flag", "false", "");
  EXPECT_EQ(s.GetInt("lan.hostPort"), 17789);
  auto f = TempFile("good.json", R"({"lan.hostPort": 20000, "x.flag": true, "name": "abc"})");
  EXPECT_TRUE(s.LoadFile(f));
  EXPECT_EQ(s.GetInt("lan.hostPort"), 20000);
  EXPECT_TRUE(s.GetBool("x.flag"));
  // "name" was never defined, yet its file value is readable.
  EXPECT_EQ(s.Get("name"), "abc");
  EXPECT_TRUE(s.ApplyAssignment("lan.hostPort=30000"));
  EXPECT_EQ(s.GetInt("lan.hostPort"), 30000);
  EXPECT_EQ(s.GetInt("lan.clientPort"), 17787);
  EXPECT_FALSE(s.ApplyAssignment("novalue"));
  EXPECT_EQ(s.GetInt("unknown", 5), 5);
}

TEST(Settings, BrokenFilesGiveDefaultsAndNameTheFile) {
  struct Case {
    const char* name;
    const char* text;
    const char* problem;
  } cases[] = {
      {"malformed.json", "{ not json", "malformed"},
      {"array.json", "[1,2]", "not a JSON object"},
  };
  for (auto& c : cases) {
    Settings s;
    s.Define("lan.hostPort", "17789", "");
    // Made afresh for each case and before the load, so a message from the previous case can't
    // satisfy the check.
    LogCapture cap;
    auto f = TempFile(c.name, c.text);
    EXPECT_FALSE(s.LoadFile(f));
    EXPECT_EQ(s.GetInt("lan.hostPort"), 17789) << c.name;
    EXPECT_TRUE(cap.Has(f, c.problem)) << c.name;
  }
  Settings s;
  LogCapture cap;
  EXPECT_FALSE(s.LoadFile("/nonexistent/dir/settings.json"));
  EXPECT_TRUE(cap.Has("/nonexistent/dir/settings.json", "not found"));
}

TEST(Settings, BadNumberFallsBack) {
  Settings s;
  LogCapture cap;
  s.Set("port", "12ab");
  // Leading digits aren't enough: "12ab" gives the fallback 7, not 12.
  EXPECT_EQ(s.GetInt("port", 7), 7);
  EXPECT_TRUE(cap.Has("port", "not an integer"));
}

TEST(PlayerPrefs, RoundTripAndCorruptFile) {
  auto f = TempFile("prefs.json", "");
  // Only the path is wanted: the prefs must start from a missing file, not an empty one.
  std::filesystem::remove(f);
  PlayerPrefs::SetFile(f);
  EXPECT_EQ(PlayerPrefs::GetInt("VideoRecord", 1), 1);
  PlayerPrefs::SetInt("VideoRecord", 0);
  PlayerPrefs::SetFile(f);  // reload from disk
  // The fallback is 1, so reading 0 proves that SetInt's value was stored.
  EXPECT_EQ(PlayerPrefs::GetInt("VideoRecord", 1), 0);
  {
    std::ofstream(f) << "garbage{";
  }
  LogCapture cap;
  PlayerPrefs::SetFile(f);
  EXPECT_EQ(PlayerPrefs::GetInt("VideoRecord", 1), 1);
  EXPECT_TRUE(cap.Has(f, "malformed"));
  PlayerPrefs::SetFile("");
}
