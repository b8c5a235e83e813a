// The services' screens in a live scene: leaderboard and achievements panels on the menu hub,
// the recording switch with its stored preference, and the recording panel following its service.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/DataCenter.h"
#include "data/PreferencesStore.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/ui/UI.h"
#include "services/GameCenterManager_old.h"
#include "services/GameplayRecorder.h"
#include "services/PanelAchieve.h"
#include "services/PanelTopList.h"
#include "services/VideoRECManage.h"
#include "services/VideoRecToggle.h"
#include "services/VideoRecord.h"
#include "services/layouts/ServicesLayouts.h"
#include "tests/services/ServicesTestUtil.h"
#include "ui/State_Main.h"
#include "ui/UguiScrollView.h"

using engine::GameObject;

namespace {

// A recording service whose answers the test sets; events are raised by the test.
class FakeRecorder : public VideoRecordingService {
 public:
  bool supported = true, recording = false, faceCamRunning = false;
  std::vector<std::string> calls;
  bool IsRecordingSupported() override { return supported; }
  bool IsRecording() override { return recording; }
  void StartRecording() override { calls.push_back("start"); recording = true; onRecordingStarted.Invoke(); }
  void StopRecording() override { calls.push_back("stop"); recording = false; onRecordingStopped.Invoke(); }
  void OpenHome() override { calls.push_back("home"); }
  void PlayLastRecording() override { calls.push_back("play"); }
  void ShowShareDialog() override { calls.push_back("share"); }
  bool IsFaceCamSessionRunning() override { return faceCamRunning; }
  void StartFaceCamSession() override { calls.push_back("camStart"); }
  void StopFaceCamSession() override { calls.push_back("camStop"); faceCamRunning = false; }
  void RequestFaceCamPermission() override { calls.push_back("askCam"); }
};

std::string TextOf(GameObject* o, const std::string& path) {
  GameObject* c = o->Find(path);
  auto* t = c ? c->GetComponent<engine::ui::Text>() : nullptr;
  return t ? t->text : "<none>";
}

}  // namespace

class PanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Scene::Reset();
    engine::MainThreadQueue::Instance().Clear();
    State_Main::ResetForTests();
    VideoRecord::Instance().EnableRecorderEvent.Clear();
    GameCenterManager_old::GetInstance().ResetForTests();
    prefsDir = FreshTempDir("prefs");
    engine::PlayerPrefs::SetFile(prefsDir + "/prefs.json");
    PreferencesStore::ReopenForTests(prefsDir + "/store");
    DataCenter::ResetForTests();
    ServicesLayouts::Register();
    GameplayRecorder::SetService(&fake);
  }
  void TearDown() override {
    engine::Scene::Reset();
    GameplayRecorder::SetService(nullptr);
    VideoRecord::Instance().EnableRecorderEvent.Clear();
    State_Main::ResetForTests();
    engine::PlayerPrefs::SetFile("");
    PreferencesStore::ReopenForTests("");
    DataCenter::ResetForTests();
    std::filesystem::remove_all(prefsDir);
    engine::Log::SetEcho(true);
  }
  GameObject* Spawn(const std::string& path) {
    auto o = engine::Resources::InstantiatePath(path, engine::Scene::Root());
    return o.get();
  }
  // One frame of the scene: Start for new components, then Update.
  void Frame() { engine::Scene::UpdateAll(++frame); }
  FakeRecorder fake;
  std::string prefsDir;
  long long frame = 100;
};

TEST_F(PanelsTest, TopListShowsTenTableEntriesAndFollowsTheMenuHub) {
  GameObject* panel = Spawn("UI/PanelTopList");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf()) << "hidden until the menu asks for it";
  auto* view = panel->Find("ScrollView")->GetComponent<UguiScrollView>();
  ASSERT_EQ(view->itemArray.size(), 10u);
  int previous = INT32_MAX;
  for (GameObject* item : view->itemArray) {
    EXPECT_NE(TextOf(item, "Text"), "");
    EXPECT_NE(TextOf(item, "Text1"), "");
    int num = std::stoi(TextOf(item, "Text2"));
    EXPECT_LE(num, previous) << "highest score first";
    previous = num;
  }
  int modeGrid = 0;
  State_Main::Instance()->ShowGameModelPanelEvent.Subscribe([&](bool shown) { modeGrid += shown ? 1 : 0; });
  State_Main::Instance()->ShowTopListPanel();
  EXPECT_TRUE(panel->activeSelf());
  panel->GetComponent<PanelTopList>()->HideSelf();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(modeGrid, 1);
  // The close button does the same.
  State_Main::Instance()->ShowTopListPanel();
  panel->FindDeep("BtnClose")->GetComponent<engine::ui::Button>()->onClick.Invoke();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(modeGrid, 2);
  engine::DestroyImmediate(panel);
  EXPECT_FALSE(State_Main::Instance()->ShowTopListPanelEvent.HasSubscribers());
  State_Main::Instance()->ShowTopListPanel();  // nobody listening: nothing happens
}

TEST_F(PanelsTest, AchievementsPanelBuildsTenItemsAndTicksCompletedOnes) {
  GameCenterManager_old::GetInstance().ReportProgress2Stars(1);
  GameCenterManager_old::GetInstance().ReportProgress3Stars(3);
  GameObject* panel = Spawn("UI/PanelAchieve");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf());
  auto* view = panel->Find("ScrollView")->GetComponent<UguiScrollView>();
  ASSERT_EQ(view->itemArray.size(), 10u);
  State_Main::Instance()->ShowAchieventPanel();
  EXPECT_TRUE(panel->activeSelf());
  std::vector<bool> ticked;
  for (GameObject* item : view->itemArray) ticked.push_back(!TextOf(item, "State").empty());
  // Item 0: level 1 completed; item 5: level 3 with three stars.
  EXPECT_EQ(ticked, (std::vector<bool>{true, false, false, false, false, true, false, false, false, false}));
  EXPECT_EQ(TextOf(view->itemArray[5], "Badge/Text"), "3");
  panel->GetComponent<PanelAchieve>()->HideSelf();
  EXPECT_FALSE(panel->activeSelf());
  engine::DestroyImmediate(panel);
  EXPECT_FALSE(State_Main::Instance()->ShowAchieventPanelEvent.HasSubscribers());
}

TEST_F(PanelsTest, FreshInstallShowsTheRecordingPanelAndTheSwitchStoresEachChange) {
  ASSERT_FALSE(engine::PlayerPrefs::HasKey("VideoRecord"));
  GameObject* rec = Spawn("UI/VideoRECManage");
  Frame();  // the panel starts first, so it hears the switch
  rec->SetActive(false);
  GameObject* sw = Spawn("UI/VideoRecToggle");
  Frame();
  auto* toggle = sw->GetComponent<engine::ui::Toggle>();
  auto* vt = sw->GetComponent<VideoRecToggle>();
  EXPECT_TRUE(toggle->isOn);
  EXPECT_TRUE(rec->activeSelf()) << "stored default 1 shows the panel";

  toggle->Set(false);  // the player flips the switch
  EXPECT_EQ(engine::PlayerPrefs::GetInt("VideoRecord", -1), 0);
  EXPECT_EQ(vt->toggleState, 0);
  EXPECT_FALSE(rec->activeSelf());

  vt->OnValueChanged();  // the mode menu's entry flips it back
  EXPECT_TRUE(toggle->isOn);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("VideoRecord", -1), 1);
  EXPECT_TRUE(rec->activeSelf());

  // The next start applies the stored choice.
  vt->OnValueChanged();
  engine::DestroyImmediate(sw);
  GameObject* again = Spawn("UI/VideoRecToggle");
  Frame();
  EXPECT_FALSE(again->GetComponent<engine::ui::Toggle>()->isOn);
  EXPECT_FALSE(rec->activeSelf());
  // Any stored value other than 1 means off.
  engine::PlayerPrefs::SetInt("VideoRecord", 7);
  EXPECT_FALSE(again->GetComponent<VideoRecToggle>()->getToggleState());
}

TEST_F(PanelsTest, RecordingPanelButtonsFollowTheServiceEvents) {
  GameObject* rec = Spawn("UI/VideoRECManage");
  Frame();
  auto* m = rec->GetComponent<VideoRECManage>();
  auto shown = [&](const char* n) { return rec->FindDeep(n)->activeSelf(); };
  EXPECT_TRUE(shown("BtnStart"));
  EXPECT_TRUE(shown("BtnFaceCam"));
  rec->FindDeep("BtnStart")->GetComponent<engine::ui::Button>()->onClick.Invoke();
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"start"}));
  EXPECT_FALSE(shown("BtnStart"));
  EXPECT_TRUE(shown("BtnStop"));
  EXPECT_FALSE(shown("BtnShare"));
  EXPECT_FALSE(shown("BtnEdit"));
  m->StopRecord();
  EXPECT_TRUE(shown("BtnStart"));
  EXPECT_FALSE(shown("BtnStop"));
  EXPECT_TRUE(shown("BtnShare"));
  EXPECT_TRUE(shown("BtnEdit"));
  rec->FindDeep("BtnEdit")->GetComponent<engine::ui::Button>()->onClick.Invoke();
  rec->FindDeep("BtnShare")->GetComponent<engine::ui::Button>()->onClick.Invoke();
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"start", "stop", "play", "share"}));
  engine::DestroyImmediate(rec);
  EXPECT_FALSE(fake.onRecordingStarted.HasSubscribers());
  EXPECT_FALSE(VideoRecord::Instance().EnableRecorderEvent.HasSubscribers());
}

TEST_F(PanelsTest, WithoutRecordingSupportStartAndCameraStayHiddenUntilTheServiceIsReady) {
  fake.supported = false;
  GameObject* rec = Spawn("UI/VideoRECManage");
  Frame();
  EXPECT_FALSE(rec->FindDeep("BtnStart")->activeSelf());
  EXPECT_FALSE(rec->FindDeep("BtnFaceCam")->activeSelf());
  fake.onReadyForRecording.Invoke(false);
  EXPECT_FALSE(rec->FindDeep("BtnStart")->activeSelf());
  fake.onReadyForRecording.Invoke(true);
  EXPECT_TRUE(rec->FindDeep("BtnStart")->activeSelf());
  EXPECT_TRUE(rec->FindDeep("BtnFaceCam")->activeSelf());
}

TEST_F(PanelsTest, DeniedCameraStaysOffAndTheNextPressAsksAgain) {
  GameObject* rec = Spawn("UI/VideoRECManage");
  Frame();
  auto* m = rec->GetComponent<VideoRECManage>();
  m->OnFaceCamChanged();
  EXPECT_TRUE(m->startFaceCamWhenPermissionGranted);
  fake.onFaceCamPermission.Invoke(false);
  EXPECT_FALSE(m->bShowFaceCam);
  EXPECT_FALSE(m->faceCamPermissionGranted);
  EXPECT_TRUE(m->startFaceCamWhenPermissionGranted) << "no session runs, so the start keeps waiting";
  EXPECT_FALSE(rec->FindDeep("FaceCamMake")->activeSelf());
  m->OnFaceCamChanged();
  EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "askCam"), 2);
}

TEST_F(PanelsTest, SwitchingOffWhileRecordingStopsRecordingAndCameraAndHidesThePanel) {
  GameObject* rec = Spawn("UI/VideoRECManage");
  Frame();
  auto* m = rec->GetComponent<VideoRECManage>();
  // Camera granted and on.
  m->OnFaceCamChanged();
  fake.faceCamRunning = true;  // the session starts when asked
  fake.onFaceCamPermission.Invoke(true);
  EXPECT_TRUE(m->bShowFaceCam);
  EXPECT_FALSE(m->startFaceCamWhenPermissionGranted);
  EXPECT_TRUE(rec->FindDeep("FaceCamMake")->activeSelf());
  m->StartRecord();
  ASSERT_TRUE(fake.recording);
  VideoRecord::Instance().OpenRecorder(false);
  EXPECT_FALSE(rec->activeSelf());
  EXPECT_FALSE(fake.recording);
  EXPECT_FALSE(m->bShowFaceCam);
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"askCam", "camStart", "start", "camStop", "stop"}));
}

TEST_F(PanelsTest, TheMenuSwitchPlacesTheRecordingPanelOnTheTopCanvasOnce) {
  engine::PlayerPrefs::SetInt("VideoRecord", 0);
  auto canvas = engine::ui::CreateCanvasObject("UIRoot");
  engine::Scene::Root()->AddChild(canvas);
  GameObject* menu = engine::ui::CreateUIObject("PanelMain_new", canvas.get());
  auto sw = engine::Resources::InstantiatePath("UI/VideoRecToggle", menu);
  Frame();
  engine::MainThreadQueue::Instance().RunFrame(0.0);
  auto* panel = canvas->GetComponentInChildren<VideoRECManage>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->gameObject()->parent(), canvas.get());
  EXPECT_FALSE(panel->gameObject()->activeSelf()) << "stored off: the new panel follows the switch";
  // The menu goes and comes back: the panel stays and is not made twice.
  engine::DestroyImmediate(sw.get());
  auto sw2 = engine::Resources::InstantiatePath("UI/VideoRecToggle", menu);
  Frame();
  sw2->GetComponent<VideoRecToggle>()->OnValueChanged();
  std::vector<VideoRECManage*> all;
  engine::Scene::Root()->GetComponentsInChildren<VideoRECManage>(all);
  EXPECT_EQ(all.size(), 1u);
  EXPECT_TRUE(panel->gameObject()->activeSelf());
}

// Without a platform service the leaderboard is this player's own: a row per mission with a
// best time, first, then the table's highest entries, the same at every opening.
TEST_F(PanelsTest, TopListShowsTheOwnBestTimesAndTheSameEntriesAtEveryOpening) {
  GameObject* panel = Spawn("UI/PanelTopList");
  ASSERT_NE(panel, nullptr);
  auto* view = panel->Find("ScrollView")->GetComponent<UguiScrollView>();
  auto texts = [&] {
    std::vector<std::string> out;
    for (GameObject* item : view->itemArray) out.push_back(TextOf(item, "Text") + "|" + TextOf(item, "Text1") + "|" + TextOf(item, "Text2"));
    return out;
  };
  State_Main::Instance()->ShowTopListPanel();
  const auto first = texts();
  panel->GetComponent<PanelTopList>()->HideSelf();
  State_Main::Instance()->ShowTopListPanel();
  EXPECT_EQ(texts(), first) << "no new draw between openings";
  panel->GetComponent<PanelTopList>()->HideSelf();

  DataCenter::Instance().SetLevelRecord3rById(0, 30005);
  DataCenter::Instance().SetLevelRecordById(2, 9040);
  State_Main::Instance()->ShowTopListPanel();
  const auto mine = texts();
  ASSERT_EQ(mine.size(), 10u);
  EXPECT_EQ(mine[0], "You|Level 1|30.005s");
  EXPECT_EQ(mine[1], "You|Level 3|9.040s");
  // The table's rows follow, its highest ones in the same order as before.
  EXPECT_EQ(mine[2], first[0]);
  EXPECT_EQ(mine[9], first[7]);
  EXPECT_EQ(panel->Find("ScrollView")->FindDeep("Content")->childCount(), 10) << "rows replaced, not added";
}

// The strip by keys: R starts and stops a recording as the top button does, and while it runs a
// red REC marker counts the time.
TEST_F(PanelsTest, TheRecordKeyStartsAndStopsAndTheMarkerCountsTheTime) {
  engine::TestClock clock;
  engine::Time::SetClock(&clock);
  clock.Set(10);
  GameObject* rec = Spawn("UI/VideoRECManage");
  Frame();
  auto press = [&] {
    engine::Input::Reset();
    engine::Input::FeedKey(VideoRECManage::RecordKey, true);
    Frame();
    engine::Input::Reset();
  };
  GameObject* marker = rec->FindDeep("RecMarker");
  ASSERT_NE(marker, nullptr);
  EXPECT_FALSE(marker->activeSelf());
  press();
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"start"}));
  EXPECT_TRUE(marker->activeSelf());
  clock.Advance(75.4);
  Frame();
  EXPECT_EQ(TextOf(marker, "Text"), "\xE2\x97\x8F REC 1:15");
  press();
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"start", "stop"}));
  EXPECT_FALSE(marker->activeSelf());
  engine::Time::SetClock(nullptr);
}
