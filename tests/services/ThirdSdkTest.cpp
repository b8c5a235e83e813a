// The analytics facade: event vocabulary, main-thread delivery in call order, the local journal.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Settings.h"
#include "services/ThirdSdk.h"
#include "tests/services/ServicesTestUtil.h"

// Drives the ThirdSdk singleton against two kinds of service: a recorder that turns calls into
// text lines, and the local service that writes a journal file. Event calls go into the
// main-thread queue and reach the service when RunMainQueue runs, so a test calls the facade, runs
// the queue and then compares. StartService and EndService reach the service at once, without the
// queue. Because the facade, the queue and the settings are shared by the whole process, the
// fixture resets the first two around each test, and a test that changes a setting puts it back.
class ThirdSdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::MainThreadQueue::Instance().Clear();
    ThirdSdk::Instance().ResetForTests();
    // Comes after the clear and the reset, so the recorder starts with no calls pending from an
    // earlier test.
    ThirdSdk::Instance().SetService(rec);
  }
  void TearDown() override {
    // A call still queued here would otherwise run during a later test.
    engine::MainThreadQueue::Instance().Clear();
    ThirdSdk::Instance().ResetForTests();
    engine::Log::SetEcho(true);
  }
  std::shared_ptr<RecordingAnalytics> rec = std::make_shared<RecordingAnalytics>();
};

// One facade call and the exact service lines it must give, in order; a level operation gives two,
// the mission call before its event.
struct VocabularyCase {
  const char* name;
  std::function<void(ThirdSdk&)> call;
  std::vector<std::string> expected;
};

TEST_F(ThirdSdkTest, EachOperationProducesItsServiceCalls) {
  std::vector<VocabularyCase> cases = {
      {"start", [](ThirdSdk& s) { s.onStartLevel(2); }, {"missionBegin Level2", "event Level2 onStartLevel=Level2"}},
      {"finish", [](ThirdSdk& s) { s.onFinishLevel(0); }, {"missionCompleted Level0", "event Level0 onFinishLevel=Level0"}},
      {"failed", [](ThirdSdk& s) { s.onFailedLevel(3, "die"); }, {"missionFailed Level3 die", "event Level3 onFailedLevel=die"}},
      {"click", [](ThirdSdk& s) { s.logClickBtnEvent("Multiplayer Game"); }, {"event ClickBtn BtnName=Multiplayer Game"}},
      {"major", [](ThirdSdk& s) { s.logMajorEvent("Join Wifi Game"); }, {"event Join Wifi Game"}},
      {"match start", [](ThirdSdk& s) { s.logOtherEvent("GameModel.Multi", "3"); }, {"event GameModel.Multi subEvent=3"}},
      {"seat", [](ThirdSdk& s) { s.logOtherEvent("AddRole", "2"); }, {"event AddRole subEvent=2"}},
      {"stars", [](ThirdSdk& s) { s.logMissionComplete(0, 0); }, {"event Level_star_0 star=int:0"}},
      {"stars 3", [](ThirdSdk& s) { s.logMissionComplete(4, 3); }, {"event Level_star_4 star=int:3"}},
      {"exception twice",
       [](ThirdSdk& s) {
         // The hash becomes the parameter name and the text is left out. The same exception logged
         // twice gives two events with the value 1 each, not one event with a count of 2.
         s.logException("0123456789ABCDEF0123456789ABCDEF", "boom\r\nat x\r\n");
         s.logException("0123456789ABCDEF0123456789ABCDEF", "boom\r\nat x\r\n");
       },
       {"event ExceptionMD5 0123456789ABCDEF0123456789ABCDEF=1", "event ExceptionMD5 0123456789ABCDEF0123456789ABCDEF=1"}},
  };
  for (auto& c : cases) {
    // The recorder serves all cases, so lines of the previous case must go first.
    rec->calls.clear();
    c.call(ThirdSdk::Instance());
    EXPECT_TRUE(rec->calls.empty()) << c.name << ": the service was called before the main thread ran";
    RunMainQueue();
    EXPECT_EQ(rec->calls, c.expected) << c.name;
  }
}

TEST_F(ThirdSdkTest, ExceptionTextIsNotSent) {
  ThirdSdk::Instance().logException("AB", "secret details of the failure");
  RunMainQueue();
  ASSERT_EQ(rec->params.size(), 1u);
  // A single parameter proves that the text was not added under some other name either.
  EXPECT_EQ(rec->params[0].size(), 1u);
  EXPECT_EQ(std::get<std::string>(rec->params[0].at("AB")), "1");
}

TEST_F(ThirdSdkTest, CallsFromOtherThreadsReachTheServiceOnTheMainThreadInCallOrder) {
  // One worker calls in a known order while the main thread keeps running frames.
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 0; i < 200; ++i) ThirdSdk::Instance().logOtherEvent("Step", std::to_string(i));
    done = true;
  });
  // The frame limit ends the loop even if the worker never finishes, so the test cannot spin here
  // for ever.
  for (int frames = 0; frames < 100000 && !done; ++frames) RunMainQueue();
  worker.join();
  // The worker may queue its last calls after the loop's final frame; once it has joined, one more
  // run delivers what is left.
  RunMainQueue();
  ASSERT_EQ(rec->calls.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(rec->calls[i], "event Step subEvent=" + std::to_string(i));
  for (auto& t : rec->threads) EXPECT_EQ(t, std::this_thread::get_id());
}

TEST_F(ThirdSdkTest, StartTurnsVerboseOffStartsAndSetsAccountToDeviceId) {
  rec->deviceId = "feedfacefeedfacefeedfacefeedface";
  // The service already has an id, but the facade reports an empty one until StartService has run.
  EXPECT_EQ(ThirdSdk::Instance().DeviceId(), "");
  ThirdSdk::Instance().StartService("0123456789abcdef0123456789abcdef", "desktop");
  // No RunMainQueue comes before this check, so these three calls must be made directly and in
  // this order.
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"verbose off", "start 0123456789abcdef0123456789abcdef desktop",
                                                  "account feedfacefeedfacefeedfacefeedface"}));
  EXPECT_EQ(ThirdSdk::Instance().DeviceId(), "feedfacefeedfacefeedfacefeedface");
  ThirdSdk::Instance().EndService();
  // A second end must do nothing, hence the count of one below.
  ThirdSdk::Instance().EndService();
  EXPECT_EQ(rec->calls.back(), "end");
  EXPECT_EQ(std::count(rec->calls.begin(), rec->calls.end(), "end"), 1);
}

// Parsing throws on a line that is not whole JSON, so a cut or mixed line fails the calling test.
static std::vector<nlohmann::json> ReadJournal(const std::string& path) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
  return lines;
}

TEST_F(ThirdSdkTest, LocalJournalKeepsEventsAndOneDeviceIdAcrossRuns) {
  std::string dir = FreshTempDir("journal");
  std::string journal = dir + "/analytics.jsonl", idFile = dir + "/device-id";
  std::string firstId;
  {
    auto local = std::make_shared<LocalAnalyticsService>(journal, idFile);
    ThirdSdk::Instance().SetService(local);
    ThirdSdk::Instance().StartService("0123456789abcdef0123456789abcdef", "desktop");
    firstId = ThirdSdk::Instance().DeviceId();
    ThirdSdk::Instance().onFailedLevel(3, "die");
    ThirdSdk::Instance().logMissionComplete(0, 0);
    // Must run before EndService: the end is written at once, so events still queued would miss
    // their place ahead of the "end" line.
    RunMainQueue();
    ThirdSdk::Instance().EndService();
  }
  ASSERT_EQ(firstId.size(), 32u);
  auto lines = ReadJournal(journal);
  ASSERT_EQ(lines.size(), 6u);  // start, account, failure, its event, stars, end
  EXPECT_EQ(lines[0]["kind"], "start");
  EXPECT_EQ(lines[1]["accountId"], firstId);
  EXPECT_EQ(lines[2]["kind"], "missionFailed");
  EXPECT_EQ(lines[2]["cause"], "die");
  EXPECT_EQ(lines[3]["params"]["onFailedLevel"], "die");
  // The star count has to stay a JSON number; the text "0" would fail here.
  EXPECT_TRUE(lines[4]["params"]["star"].is_number_integer());
  EXPECT_EQ(lines[5]["kind"], "end");
  // The app id is a key of the service: the journal shows only its first characters.
  EXPECT_EQ(lines[0]["appId"], "0123****************************");
  {
    std::ifstream in(journal);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searches the raw file, so the full id may not appear in any line or field.
    EXPECT_EQ(all.find("0123456789abcdef0123456789abcdef"), std::string::npos);
  }

  // A second run reads the same id back.
  ThirdSdk::Instance().ResetForTests();
  ThirdSdk::Instance().SetService(std::make_shared<LocalAnalyticsService>(journal, idFile));
  ThirdSdk::Instance().StartService("0123456789abcdef0123456789abcdef", "desktop");
  EXPECT_EQ(ThirdSdk::Instance().DeviceId(), firstId);

  // A damaged id file gives a new, well-formed id instead of garbage.
  { std::ofstream(idFile) << "not-an-id"; }
  // The facade is reset and given a new service object, so the id has to come from the file and
  // not from memory.
  ThirdSdk::Instance().ResetForTests();
  ThirdSdk::Instance().SetService(std::make_shared<LocalAnalyticsService>(journal, idFile));
  ThirdSdk::Instance().StartService("0123456789abcdef0123456789abcdef", "desktop");
  std::string fresh = ThirdSdk::Instance().DeviceId();
  EXPECT_EQ(fresh.size(), 32u);
  EXPECT_NE(fresh, "not-an-id");
  std::filesystem::remove_all(dir);
}

// Past its size limit the journal becomes the single older file kept and a new one starts, so a
// game played for years does not fill the disk; no line is ever cut in two.
TEST_F(ThirdSdkTest, TheJournalMovesAsideAtItsLimitAndKeepsOneOlderFile) {
  std::string dir = FreshTempDir("journal-limit");
  std::string journal = dir + "/analytics.jsonl";
  auto& settings = engine::Settings::Instance();
  // Each line carries 80 characters of padding, so 40 lines exceed 3200 bytes. Two files of at
  // most 1000 bytes cannot hold them, so the journal must move more than once.
  settings.Set("analytics.journalMaxBytes", "1000");
  LocalAnalyticsService local(journal, dir + "/id");
  for (int i = 0; i < 40; ++i) local.Event("round", {{"n", std::to_string(i)}, {"pad", std::string(80, 'x')}});
  // Put back before the first assertion, because a failed ASSERT leaves the test at once and later
  // tests would keep the small limit.
  settings.Set("analytics.journalMaxBytes", "4194304");
  ASSERT_TRUE(std::filesystem::exists(journal + ".1"));
  EXPECT_FALSE(std::filesystem::exists(journal + ".2"));
  EXPECT_LE(std::filesystem::file_size(journal), 1000u);
  EXPECT_LE(std::filesystem::file_size(journal + ".1"), 1000u);
  auto older = ReadJournal(journal + ".1"), now = ReadJournal(journal);  // whole lines: each parses
  // Both lists must have entries before front and back are used on them.
  ASSERT_FALSE(older.empty());
  ASSERT_FALSE(now.empty());
  // Rounds run from 0 to 39, so the newest must be the last line of the current file.
  EXPECT_EQ(now.back()["params"]["n"], "39");
  // The older file ends where the new one begins.
  EXPECT_EQ(std::stoi(older.back()["params"]["n"].get<std::string>()) + 1,
            std::stoi(now.front()["params"]["n"].get<std::string>()));
  std::filesystem::remove_all(dir);
}

TEST_F(ThirdSdkTest, TheJournalAndTheDeviceIdLiveUnderTheStateDirectory) {
  LocalAnalyticsService local;
  EXPECT_EQ(local.journalPath(), engine::Paths::StateDir() + "/analytics.jsonl");
  EXPECT_EQ(local.deviceIdPath(), engine::Paths::StateDir() + "/analytics-device-id");
  // Checked only when the variable holds an absolute path; unset, empty or relative values skip
  // it.
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg == '/') {
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // path begins with that directory.
    EXPECT_EQ(local.journalPath().rfind(xdg, 0), 0u);
  }
}
