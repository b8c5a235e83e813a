// Latency figures the LAN client publishes and the traffic trace lines and log files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "lan/FpsCounter.h"
#include "lan/LanLinks.h"
#include "lan/TxtLog.h"
#include "LanTestKit.h"

namespace {

// Drives FpsCounter through its static fields, and TxtLog through a trace sink and through files
// read back from disk. The counter tests call ResetForTests first because static figures outlive a
// single test. The file test starts from a path with no file behind it, so it can compare whole
// contents after each write.
std::string ReadAll(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The process id keeps test processes that run side by side off each other's files. The remove
// clears a leftover from an earlier process with the same id, which the append checks would
// otherwise read as their own.
std::string TempFile(const char* name) {
  auto p = std::filesystem::temp_directory_path() / (std::string("wb_lan_") + std::to_string(::getpid()) + name);
  std::filesystem::remove(p);
  return p.string();
}

}  // namespace

TEST(FpsCounter, FrameIntervalIsPublishedEveryTenSamplesAsTheirTruncatedMean) {
  FpsCounter::ResetForTests();
  FpsCounter::framePing = 42;  // an earlier figure stays until ten new samples are in
  const int64_t samples[] = {50, 60, 70, 60, 60, 60, 60, 60, 60, 61};
  for (int i = 0; i < 9; ++i) {
    FpsCounter::setPingFrame(samples[i]);
    EXPECT_EQ(FpsCounter::framePing, 42) << "after sample " << i + 1;
  }
  FpsCounter::setPingFrame(samples[9]);
  EXPECT_EQ(FpsCounter::framePing, 60);  // 601 / 10
  // Sum and count both go back to zero, so the next ten samples form a mean of their own.
  EXPECT_EQ(FpsCounter::framePingCount, 0);
  EXPECT_EQ(FpsCounter::framePingAll, 0);
}

TEST(FpsCounter, PingRoundTripIsTheLatestSample) {
  FpsCounter::ResetForTests();
  FpsCounter::setPingUdp(35);
  EXPECT_EQ(FpsCounter::udpPing, 35);
  FpsCounter::setPingUdp(80);
  EXPECT_EQ(FpsCounter::udpPing, 80);
  FpsCounter::setPingTcp(7);
  EXPECT_EQ(FpsCounter::tcpPing, 7);
  EXPECT_EQ(FpsCounter::udpPingCount, 0);
}

TEST(TxtLog, TraceLinesCarryTheStepCountAndTheirMark) {
  lantest::FeedStandIn feed;
  // A fixed step count makes the prefix of the lines predictable.
  feed.nowFrame = [] { return 120; };
  std::vector<std::string> lines;
  TxtLog::SetTraceSink([&](const std::string& l) { lines.push_back(l); });
  TxtLog::Send("x");
  TxtLog::Recv("y");
  TxtLog::Line();
  TxtLog::SendTime();
  TxtLog::RecvTime();
  // The sink's lambda holds a reference to lines, so it is taken out before that vector goes away.
  TxtLog::SetTraceSink(nullptr);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "120  +++x");
  EXPECT_EQ(lines[1], "120  ---y");
  EXPECT_EQ(lines[2], "120  #");
  // "+yyyy-MM-dd HH:mm:ss fff"
  for (int i : {3, 4}) {
    // The digits change with the clock, so only length and separators are compared. With five
    // characters of prefix the mark sits at 5, the year at 6 to 9 and its dash at 10.
    ASSERT_EQ(lines[i].size(), std::string("120  +2026-01-02 03:04:05 678").size()) << lines[i];
    EXPECT_EQ(lines[i][5], i == 3 ? '+' : '-');
    EXPECT_EQ(lines[i][10], '-');
    EXPECT_EQ(lines[i][16], ' ');
    EXPECT_EQ(lines[i][19], ':');
    EXPECT_EQ(lines[i][25], ' ');
  }
}

TEST(TxtLog, FilesAppendOrReplace) {
  std::string path = TempFile("a.txt");
  TxtLog::WriteLogToFile(path, "first");
  TxtLog::WriteLogToFile(path, "second");
  EXPECT_EQ(ReadAll(path), "first\nsecond\n");
  TxtLog::OutLogToFiile(path, "ignored");
  EXPECT_EQ(ReadAll(path), "first\nsecond\n");
  {
    TxtLog appended(path, true);
    appended.Write("third");
    EXPECT_EQ(ReadAll(path), "first\nsecond\nthird\n");  // flushed at once
    EXPECT_GE(appended.RunningTime(), 0);
  }
  {
    // With false the three earlier lines are dropped; with true, above, they were kept.
    TxtLog replaced(path, false);
    replaced.Write("only");
    replaced.Close();
    replaced.Write("after close goes nowhere");
  }
  EXPECT_EQ(ReadAll(path), "only\n");
  std::filesystem::remove(path);
  // 11 is the length of "/TxtLog.txt".
  EXPECT_EQ(TxtLog::logFile().substr(TxtLog::logFile().size() - 11), "/TxtLog.txt");
}
