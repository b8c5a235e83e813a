// A flush under fault injection at each of its system calls (strace): a kill or an error at any
// of them leaves the old or the new store, never a torn one, and an error is reported as one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <regex>
#include <sstream>

#include "tests/data/TestHome.h"

namespace fs = std::filesystem;

// Not a test of its own: the process the fault test runs under strace. One flush of Gold + 1.
TEST(StoreFlushProbe, OneFlush) {
  const char* file = std::getenv("WB_STORE_PROBE");
  if (!file) GTEST_SKIP() << "run by StoreFaults under strace";
  PreferencesStore s(file, PreferencesStore::DefaultKey(), PreferencesStore::DefaultIv());
  s.SetInt("Gold", s.GetInt("Gold") + 1);
  std::_Exit(s.Flush() ? 0 : 3);
}

namespace {
struct Call {
  std::string name;
  int ordinal;  // among this thread's calls of that name, from 1, as strace's when= counts
  std::string line;
};

std::string Slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

int Shell(const std::string& cmd) {
  int rc = std::system(cmd.c_str());
  return rc;
}
}  // namespace

TEST(StoreFaults, KillsAndErrorsAtEachSystemCallOfAFlushLeaveTheOldOrTheNewStore) {
  if (std::system("command -v strace > /dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  std::string dir = FreshTestDir("StoreFaults");
  std::string file = dir + "/progress.dat";
  auto seed = [&] {
    for (auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    PreferencesStore s(file, PreferencesStore::DefaultKey(), PreferencesStore::DefaultIv());
    s.SetInt("Gold", 10);
    for (int i = 0; i < 5; ++i) s.SetInt("Level" + std::to_string(i) + "Record", 4000 + i);
    ASSERT_TRUE(s.Flush());
  };
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string env = "WB_STORE_PROBE='" + file + "' ";
  const std::string probe = "'" + self + "' --gtest_filter=StoreFlushProbe.OneFlush";
  const std::string calls = "openat,write,fsync,close,rename";

  // A dry run names the flush's calls: from the open of its temporary file to the folder's fsync.
  seed();
  std::string trace = dir + "/../StoreFaults.trace";
  ASSERT_EQ(Shell(env + "strace -f -qq -o '" + trace + "' -e trace=" + calls + " " + probe + " > '" + trace + ".out' 2>&1"), 0) << Slurp(trace + ".out");
  std::ifstream in(trace);
  std::map<std::string, int> seen;  // tid + name -> count
  std::vector<Call> flush;
  static const std::regex lineRe(R"(^(\d+)\s+(\w+)\()");
  bool inFlush = false;
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, lineRe)) continue;
    int ordinal = ++seen[m[1].str() + " " + m[2].str()];
    if (!inFlush && m[2] == "openat" && line.find(".tmp-") != std::string::npos) inFlush = true;
    if (!inFlush) continue;
    flush.push_back({m[2].str(), ordinal, line});
    if (m[2] == "fsync" && flush.size() > 4 && flush[flush.size() - 2].name == "openat") break;  // the folder's
  }
  fs::remove(trace);
  fs::remove(trace + ".out");
  ASSERT_GE(flush.size(), 6u) << "the flush was not found in the trace";
  std::vector<std::string> names;
  for (auto& c : flush) names.push_back(c.name);
  // open, write(s), fsync, close, rename, open of the folder, its fsync
  EXPECT_EQ(names.front(), "openat");
  EXPECT_EQ(names.back(), "fsync");
  for (const char* needed : {"write", "close", "rename"})
    EXPECT_NE(std::find(names.begin(), names.end(), needed), names.end()) << needed;

  for (const auto& c : flush) {
    bool renamed = false;  // was the rename done before this call?
    for (auto& d : flush) {
      if (&d == &c) break;
      renamed = renamed || d.name == "rename";
    }
    for (const char* fault : {"signal=KILL", "error=EIO"}) {
      SCOPED_TRACE(c.name + " #" + std::to_string(c.ordinal) + " " + fault + ": " + c.line);
      seed();
      int rc = Shell(env + "strace -f -qq -o /dev/null -e trace=" + c.name + " -e inject=" + c.name + ":" + fault +
                   ":when=" + std::to_string(c.ordinal) + " " + probe + " > /dev/null 2>&1");
      ASSERT_TRUE(WIFEXITED(rc));
      int code = WEXITSTATUS(rc);
      PreferencesStore after(file, PreferencesStore::DefaultKey(), PreferencesStore::DefaultIv());
      EXPECT_TRUE(after.setAsidePath().empty()) << "the store was torn";
      int gold = after.GetInt("Gold", -1);
      EXPECT_EQ(after.GetInt("Level4Record"), 4004);
      if (std::string(fault) == "signal=KILL") {
        EXPECT_NE(code, 0);
        EXPECT_EQ(gold, renamed ? 11 : 10);
      } else {
        // Before the rename an error fails the flush and keeps the old store; after it, the new
        // store is in place (a failed folder fsync only weakens durability) and the flush stands.
        EXPECT_EQ(code, renamed ? 0 : 3);
        EXPECT_EQ(gold, renamed ? 11 : 10);
        for (auto& e : fs::directory_iterator(dir))
          EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << "left behind: " << e.path();
      }
    }
  }
  fs::remove_all(dir);
}
