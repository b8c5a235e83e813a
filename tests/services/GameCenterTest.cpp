// Achievements and leaderboards: local records on every platform, the service only when signed in.
#include <gtest/gtest.h>

#include "data/DataCenter.h"
#include "data/PreferencesStore.h"
#include "tests/services/ServicesTestUtil.h"
#include "engine/core/Log.h"
#include "ui/State_Main.h"
#include "services/GameCenterManager_old.h"

namespace {

// Keeps the local records in a plain map that the tests can fill beforehand and compare as a
// whole, so an unexpected id or value shows up at once.
class MemoryRecords : public AchievementRecordStore {
 public:
  std::map<std::string, int> values;
  // An unknown id reads as 0. The count check comes first because operator[] would insert the id,
  // and the test that compares the whole map would then find entries nobody reported.
  int GetAchievementRecordById(const std::string& id) override { return values.count(id) ? values[id] : 0; }
  void SetAchievementRecordById(const std::string& id, int v) override { values[id] = v; }
};

// A signed-in service on the iPhone platform that answers at once.
class FakeService : public GameCenterService {
 public:
  // Platform and sign-in are separate switches, so a test can set one against the other.
  // authAnswer is what Authenticate will deliver; signedIn starts false until then.
  bool ios = true, signedIn = false, authAnswer = true;
  std::vector<GameCenterAchievement> serverAchievements;
  std::vector<GameCenterAchievementDescription> descriptions;
  std::vector<std::pair<std::string, double>> reports;
  std::vector<std::pair<std::string, int64_t>> scores;
  std::vector<std::string> calls;

  bool IsIosPlatform() const override { return ios; }
  bool IsAuthenticated() const override { return signedIn; }
  void Authenticate(std::function<void(bool)> done) override {
    calls.push_back("auth");
    // Set before done runs, so that whatever the manager does inside the callback already sees
    // IsAuthenticated() give the new answer.
    signedIn = authAnswer;
    done(authAnswer);
  }
  void LoadAchievements(std::function<void(const std::vector<GameCenterAchievement>&)> done) override {
    calls.push_back("loadAchievements");
    // Answers before returning, as the other loaders with a done call do, so the whole sign-in
    // chain has finished when Init() returns and the tests can check results on the next line.
    done(serverAchievements);
  }
  void LoadAchievementDescriptions(std::function<void(const std::vector<GameCenterAchievementDescription>&)> done) override {
    calls.push_back("loadDescriptions");
    done(descriptions);
  }
  void ReportProgress(const std::string& id, double p, std::function<void(bool)> done) override {
    // Progress and scores go into their own lists and not into calls, which is why a test that
    // expects silence from the service checks all three.
    reports.emplace_back(id, p);
    done(true);
  }
  void ReportScore(const std::string& b, int64_t s, std::function<void(bool)> done) override {
    scores.emplace_back(b, s);
    done(true);
  }
  void LoadScores(const std::string& b, std::function<void(const std::vector<GameCenterScore>&)> done) override {
    // Only the request is noted; done is left uncalled, so no scores ever arrive through this
    // fake.
    calls.push_back("scores " + b);
  }
  void ShowAchievementsUI() override { calls.push_back("showAchievements"); }
  void ShowLeaderboardUI() override { calls.push_back("showLeaderboard"); }
  void ResetAllAchievements() override { calls.push_back("reset"); }
  void ShowDefaultCompletionBanner(bool) override { calls.push_back("banner"); }
};

}  // namespace

// The manager is one instance for the whole process, so it is reset before and after each test;
// otherwise a service or map set by one test would still be there in the next.
class GameCenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    gc.ResetForTests();
    // Must follow the reset, because a reset manager writes to the player's store again, as the
    // store test further down relies on.
    gc.SetRecordStore(records);
  }
  void TearDown() override {
    gc.ResetForTests();
    engine::Log::SetEcho(true);
  }
  GameCenterManager_old& gc = GameCenterManager_old::GetInstance();
  // Shared with the manager, so the test can read values directly while the manager writes to the
  // same object. Each test gets a new, empty one with its fixture.
  std::shared_ptr<MemoryRecords> records = std::make_shared<MemoryRecords>();
};

TEST_F(GameCenterTest, IdentifiersFollowTheLevelNumber) {
  EXPECT_EQ(GameCenterManager_old::MissonCompleteId(1), "com.nimbragame.arnqs.Misson1Complete");
  EXPECT_EQ(GameCenterManager_old::MissonPerfectCompleteId(4), "com.nimbragame.arnqs.Misson4PerfectComplete");
  // A level's leaderboard uses the same string as its perfect achievement, so changing one id
  // format without the other breaks this.
  EXPECT_EQ(GameCenterManager_old::LevelBoardId(4), "com.nimbragame.arnqs.Misson4PerfectComplete");
}

TEST_F(GameCenterTest, WithoutTheServiceOnlyLocalRecordsChange) {
  // The service is present but this is not its platform: nothing may reach it.
  auto svc = std::make_shared<FakeService>();
  svc->ios = false;
  // Signed in on purpose: with ios false, only the platform check can be what keeps the reports
  // away from the service.
  svc->signedIn = true;
  gc.SetService(svc);
  gc.Init();
  gc.ReportProgress3Stars(4);
  gc.ReportProgress2Stars(2);
  // This call takes the short name and the manager adds the prefix, while
  // ReportAchievementProgress below takes the complete id.
  gc.ReportAchievement("Wifi_Arena_p2", 100);
  gc.ReportAchievement("achievementTest", 50);
  // Fractions are cut off, not rounded: 66.7 is stored as 66 and 99.9 as 99, so nearly done never
  // reads as 100.
  gc.ReportAchievementProgress("com.nimbragame.arnqs.Custom", 66.7);
  gc.ReportAchievementProgress("com.nimbragame.arnqs.Almost", 99.9);
  gc.ReportScore(4, 12345);
  gc.DeleteAllAchievements();
  // Not even "auth" may appear, so Init() itself has to stop at the platform check.
  EXPECT_TRUE(svc->calls.empty());
  EXPECT_TRUE(svc->reports.empty());
  EXPECT_TRUE(svc->scores.empty());
  // The two star reports are stored as 999, the others with the percentage given. The score leaves
  // no local entry, and deleting the achievements leaves these records in place.
  EXPECT_EQ(records->values, (std::map<std::string, int>{
                                 {"com.nimbragame.arnqs.Misson4PerfectComplete", 999},
                                 {"com.nimbragame.arnqs.Misson2Complete", 999},
                                 {"com.nimbragame.arnqs.Wifi_Arena_p2", 100},
                                 {"com.nimbragame.arnqs.achievementTest", 50},
                                 {"com.nimbragame.arnqs.Custom", 66},
                                 {"com.nimbragame.arnqs.Almost", 99},
                             }));
  EXPECT_FALSE(gc.IosPlatform());
}

TEST_F(GameCenterTest, DefaultServiceIsNeverSignedIn) {
  gc.Init();
  EXPECT_FALSE(gc.IsInit());
  gc.ReportProgress3Stars(1);
  EXPECT_EQ(records->values["com.nimbragame.arnqs.Misson1PerfectComplete"], 999);
  // Asking for a level whose scores were never loaded gives an empty list.
  EXPECT_TRUE(gc.GetCurTopData(1).empty());
}

TEST_F(GameCenterTest, SignInPushesLocalProgressTheServiceLacks) {
  auto svc = std::make_shared<FakeService>();
  records->values["com.nimbragame.arnqs.Misson1Complete"] = 999;       // missing on the service
  records->values["com.nimbragame.arnqs.Misson2Complete"] = 50;        // missing, partial
  records->values["com.nimbragame.arnqs.Multiplayer_Arena_p2"] = 50;   // service already at 100
  records->values["com.nimbragame.arnqs.Wifi_Arena_p2"] = 80;          // service behind at 20
  svc->serverAchievements = {{"com.nimbragame.arnqs.Multiplayer_Arena_p2", 100.0},
                             {"com.nimbragame.arnqs.Wifi_Arena_p2", 20.0}};
  svc->descriptions = {{"com.nimbragame.arnqs.Misson1Complete", 30},
                       {"com.nimbragame.arnqs.Misson2Complete", 30},
                       {"com.nimbragame.arnqs.Multiplayer_Arena_p2", 10},
                       {"com.nimbragame.arnqs.Wifi_Arena_p2", 10}};
  gc.SetService(svc);
  gc.Init();
  EXPECT_TRUE(gc.IsInit());
  // Collected into a map because the order of the reports does not matter here, only which ids
  // were sent and with what value.
  std::map<std::string, double> reported(svc->reports.begin(), svc->reports.end());
  // Wifi_Arena_p2 is sent because its local 80 is ahead of the service's 20; Multiplayer_Arena_p2
  // is not, since the service's 100 is ahead of the local 50. Of the two the service lacks, the
  // partial one goes out as its 50 and the 999 as the 30 from its description.
  EXPECT_EQ(reported, (std::map<std::string, double>{{"com.nimbragame.arnqs.Misson1Complete", 30},
                                                     {"com.nimbragame.arnqs.Misson2Complete", 50},
                                                     {"com.nimbragame.arnqs.Wifi_Arena_p2", 80}}));
  // The 999 is replaced locally by the same 30 that was reported.
  EXPECT_EQ(records->values["com.nimbragame.arnqs.Misson1Complete"], 30);
  // The sync goes one way: the service's 100 does not raise the local 50.
  EXPECT_EQ(records->values["com.nimbragame.arnqs.Multiplayer_Arena_p2"], 50);
  // Holds just the two entries the service sent; the ids pushed during the sync are not added to
  // it.
  EXPECT_EQ(gc.achievementDic.size(), 2u);
  EXPECT_EQ(gc.achievementDesDic.size(), 4u);
}

TEST_F(GameCenterTest, SignedInReportsReachTheServiceAndTheLocalRecord) {
  auto svc = std::make_shared<FakeService>();
  gc.SetService(svc);
  gc.Init();
  gc.ReportProgress3Stars(3);
  gc.ReportScore(3, 4567);
  gc.ShowLeaderboard();
  // Init() had no local records to push, so the one report comes from ReportProgress3Stars. The
  // service gets 100 where the local record gets 999.
  ASSERT_EQ(svc->reports.size(), 1u);
  EXPECT_EQ(svc->reports[0].first, "com.nimbragame.arnqs.Misson3PerfectComplete");
  EXPECT_EQ(svc->reports[0].second, 100.0);
  EXPECT_EQ(records->values["com.nimbragame.arnqs.Misson3PerfectComplete"], 999);
  ASSERT_EQ(svc->scores.size(), 1u);
  EXPECT_EQ(svc->scores[0], (std::pair<std::string, int64_t>{"com.nimbragame.arnqs.Misson3PerfectComplete", 4567}));
  EXPECT_EQ(svc->calls.back(), "showLeaderboard");
}

TEST_F(GameCenterTest, EmptyServiceListsKeepThePreviousMaps) {
  gc.HandleAchievementsLoaded({{"a", 10}});
  // An empty answer counts as no news: it must not wipe what an earlier answer brought.
  gc.HandleAchievementsLoaded({});
  ASSERT_EQ(gc.achievementDic.size(), 1u);
  EXPECT_EQ(gc.achievementDic["a"].percentComplete, 10);
  gc.HandleAchievementDescriptionsLoaded({{"b", 5}});
  gc.HandleAchievementDescriptionsLoaded({});
  EXPECT_EQ(gc.achievementDesDic.size(), 1u);
}

TEST_F(GameCenterTest, FailedSignInChangesNothing) {
  auto svc = std::make_shared<FakeService>();
  svc->authAnswer = false;
  gc.SetService(svc);
  gc.Init();
  // The exact list shows that neither achievements nor descriptions are requested after a refused
  // sign-in.
  EXPECT_EQ(svc->calls, (std::vector<std::string>{"auth"}));
  gc.ReportAchievement("Wifi_Arena_p2");
  EXPECT_TRUE(svc->reports.empty());
  // Without a percentage the report counts as 100, and it is kept locally although the service
  // hears nothing.
  EXPECT_EQ(records->values["com.nimbragame.arnqs.Wifi_Arena_p2"], 100);
}

// Does not use the fixture, because that would install MemoryRecords; here the manager has to
// write to its default store. The echo switch and the resets are therefore done by hand.
TEST(GameCenterPlayerStore, DefaultRecordsLiveInThePlayerStore) {
  engine::Log::SetEcho(false);
  std::string dir = FreshTempDir("store");
  PreferencesStore::ReopenForTests(dir + "/store");
  DataCenter::ResetForTests();
  auto& gc = GameCenterManager_old::GetInstance();
  gc.ResetForTests();
  gc.ReportProgress3Stars(4);
  gc.ReportAchievementProgress("com.nimbragame.arnqs.Custom", 66.7);
  EXPECT_EQ(DataCenter::Instance().GetAchievementRecordById("com.nimbragame.arnqs.Misson4PerfectComplete"), 999);
  EXPECT_EQ(DataCenter::Instance().GetAchievementRecordById("com.nimbragame.arnqs.Custom"), 66);
  // Kept on disk: a fresh store on the same file reads it back.
  DataCenter::ResetForTests();
  PreferencesStore::ReopenForTests(dir + "/store");
  // The store and DataCenter were both rebuilt since the report, so the 999 can only have come
  // from disk.
  EXPECT_EQ(DataCenter::Instance().GetAchievementRecordById("com.nimbragame.arnqs.Misson4PerfectComplete"), 999);
  // The store is moved off the temporary directory before that directory is deleted.
  PreferencesStore::ReopenForTests("");
  DataCenter::ResetForTests();
  std::filesystem::remove_all(dir);
  engine::Log::SetEcho(true);
}

TEST_F(GameCenterTest, WithoutAnyServiceTheMenuEntriesOpenTheGamesOwnPanels) {
  // The fixture does not reset State_Main, so this test does, both here and at the end. The
  // handlers below hold references to local counters and must be gone before the test returns.
  State_Main::ResetForTests();
  int topList = 0, achievements = 0;
  State_Main::Instance()->ShowTopListPanelEvent.Subscribe([&] { ++topList; });
  State_Main::Instance()->ShowAchieventPanelEvent.Subscribe([&] { ++achievements; });
  gc.ShowLeaderboard();
  gc.ShowAchievements();
  EXPECT_EQ(topList, 1);
  EXPECT_EQ(achievements, 1);
  // On the service's platform, signed out: nothing opens; signed in: the service's screens.
  auto svc = std::make_shared<FakeService>();
  // Only set, not yet initialised, so the service is present but signed out. Init() below is what
  // signs it in.
  gc.SetService(svc);
  gc.ShowLeaderboard();
  EXPECT_EQ(topList, 1);
  gc.Init();
  gc.ShowLeaderboard();
  gc.ShowAchievements();
  // Still 1 after two more leaderboard calls: once a service is there, the game's own panel is no
  // longer opened.
  EXPECT_EQ(topList, 1);
  EXPECT_EQ(svc->calls.back(), "showAchievements");
  State_Main::ResetForTests();
}
