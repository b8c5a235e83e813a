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
#include "engine/core/Settings.h"
#include "engine/ui/UI.h"
#include "services/GameCenterManager_old.h"
#include "services/GameplayRecorder.h"
#include "services/PanelAchieve.h"
#include "services/PanelTopList.h"
#include "services/ScoreClient.h"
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
  // By default recording is possible and nothing runs. faceCamRunning turns true only when a test
  // sets it.
  bool supported = true, recording = false, faceCamRunning = false;
  std::vector<std::string> calls;
  bool IsRecordingSupported() override { return supported; }
  bool IsRecording() override { return recording; }
  // The flag changes before the event is raised, so a listener that asks IsRecording() gets the
  // new state. The event runs inside the call, so the buttons can be checked right after a click.
  void StartRecording() override { calls.push_back("start"); recording = true; onRecordingStarted.Invoke(); }
  void StopRecording() override { calls.push_back("stop"); recording = false; onRecordingStopped.Invoke(); }
  void OpenHome() override { calls.push_back("home"); }
  void PlayLastRecording() override { calls.push_back("play"); }
  void ShowShareDialog() override { calls.push_back("share"); }
  bool IsFaceCamSessionRunning() override { return faceCamRunning; }
  // Only notes the request and leaves faceCamRunning alone, so a test decides for itself whether
  // the session really came up.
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

// Runs real panels in a real scene. Scene, preferences, record store and event hubs are shared by
// the whole process, so each test starts from cleared ones and from files in its own temporary
// directory.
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
    // There are two stores to redirect: PlayerPrefs holds the recording switch, while
    // PreferencesStore backs the records of DataCenter. DataCenter is reset after the store has
    // moved, so it starts over on the new one.
    PreferencesStore::ReopenForTests(prefsDir + "/store");
    DataCenter::ResetForTests();
    ServicesLayouts::Register();
    // Passed as a plain pointer to a fixture member, so TearDown has to take it back before the
    // fixture is destroyed.
    GameplayRecorder::SetService(&fake);
  }
  void TearDown() override {
    // The scene goes first, while the fake is still installed, so that panels being destroyed can
    // drop their subscriptions on a live service.
    engine::Scene::Reset();
    GameplayRecorder::SetService(nullptr);
    VideoRecord::Instance().EnableRecorderEvent.Clear();
    State_Main::ResetForTests();
    engine::PlayerPrefs::SetFile("");
    PreferencesStore::ReopenForTests("");
    DataCenter::ResetForTests();
    // Comes after both stores were pointed elsewhere, so that neither is left on a deleted file.
    std::filesystem::remove_all(prefsDir);
    engine::Log::SetEcho(true);
  }
  GameObject* Spawn(const std::string& path) {
    auto o = engine::Resources::InstantiatePath(path, engine::Scene::Root());
    // The scene root owns the object once the local handle is gone, so the pointer stays valid
    // until the object is destroyed or the scene is reset.
    return o.get();
  }
  // One frame of the scene: Start for new components, then Update.
  void Frame() { engine::Scene::UpdateAll(++frame); }
  FakeRecorder fake;
  std::string prefsDir;
  // Counted up before each use, so every frame has a new number; the first one is 101.
  long long frame = 100;
};

// Joins the three columns of a row with bars, so a heading reads "title||" and a leaderboard entry
// "2. Tester|You|12.980s". The panel must have its ScrollView, since nothing is checked for null
// here.
std::vector<std::string> RowTexts(GameObject* panel) {
  std::vector<std::string> out;
  for (GameObject* item : panel->Find("ScrollView")->GetComponent<UguiScrollView>()->itemArray)
    out.push_back(TextOf(item, "Text") + "|" + TextOf(item, "Text1") + "|" + TextOf(item, "Text2"));
  return out;
}

// Without a score server the leaderboard says so and shows this player's own records only: no
// invented players, and no points beside times.
TEST_F(PanelsTest, TopListOfflineShowsOwnRecordsAndFollowsTheMenuHub) {
  // The fixture leaves the score client alone, so each leaderboard test resets it itself.
  ScoreClient::ResetForTests();
  GameObject* panel = Spawn("UI/PanelTopList");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf()) << "hidden until the menu asks for it";
  EXPECT_EQ(TextOf(panel, "Card/Status"), "Offline: no score server is set (scores.server)");
  EXPECT_EQ(TextOf(panel, "Card/Mission/Text"), "Level 1");
  EXPECT_EQ(RowTexts(panel), (std::vector<std::string>{"Your records on this device||",
                                                      "Best three-round time||no time yet",
                                                      "Best round time||no time yet"}));
  // Times are stored in milliseconds under an index that starts at 0: 30005 at index 2 shows as
  // "30.005s" on "Level 3", and 9040 as "9.040s" with its zero kept.
  DataCenter::Instance().SetLevelRecord3rById(2, 30005);
  DataCenter::Instance().SetLevelRecordById(2, 9040);
  int modeGrid = 0;
  // Counts only requests to show the mode grid. Closing the leaderboard must raise exactly one,
  // which brings the player back to the menu.
  State_Main::Instance()->ShowGameModelPanelEvent.Subscribe([&](bool shown) { modeGrid += shown ? 1 : 0; });
  State_Main::Instance()->ShowTopListPanel();
  EXPECT_TRUE(panel->activeSelf());
  // With five missions, -3 wraps to index -3 + 5 = 2, which the title shows as Level 3.
  panel->GetComponent<PanelTopList>()->ShowMission(-3);  // wraps round: mission 3
  EXPECT_EQ(TextOf(panel, "Card/Mission/Text"), "Level 3");
  EXPECT_EQ(RowTexts(panel)[1], "Best three-round time||30.005s");
  EXPECT_EQ(RowTexts(panel)[2], "Best round time||9.040s");
  panel->FindDeep("BtnNext")->GetComponent<engine::ui::Button>()->onClick.Invoke();
  EXPECT_EQ(panel->GetComponent<PanelTopList>()->mission(), 3);
  panel->GetComponent<PanelTopList>()->HideSelf();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(modeGrid, 1);
  // The close button does the same.
  State_Main::Instance()->ShowTopListPanel();
  panel->FindDeep("BtnClose")->GetComponent<engine::ui::Button>()->onClick.Invoke();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(modeGrid, 2);
  engine::DestroyImmediate(panel);
  // A destroyed panel has to unsubscribe itself; otherwise the next menu event would call into
  // freed memory.
  EXPECT_FALSE(State_Main::Instance()->ShowTopListPanelEvent.HasSubscribers());
  State_Main::Instance()->ShowTopListPanel();  // nobody listening: nothing happens
}

// With a server the board fetched shows the top ten by time with this player marked, the
// players met online, when it was fetched, and, once the server is gone, that it is offline.
TEST_F(PanelsTest, TopListShowsTheFetchedBoardWithItsDate) {
  ScoreClient::ResetForTests();
  ScoreClient& client = ScoreClient::Instance();
  // The address only makes the client count as having a server; the transport set below answers
  // every request in its place.
  client.Open(prefsDir + "/saves", "http://127.0.0.1:9", "Tester");
  const std::string me = client.playerId(), friendId(64, 'f');
  // Must come before the fetch, because the request names the players met online and the check on
  // asked looks for this id.
  client.AddPlayedWith(friendId, "Pal");
  std::string asked;
  client.SetTransport([&](const std::string& path, const std::string& body) {
    asked = path + " " + body;
    scores::Board b;
    b.level = 0;
    // Each entry is rank, player id, name and time in milliseconds, so 6620 becomes "6.620s". The
    // second entry carries this client's own id, which is what earns it the "You" mark.
    b.top = {{1, std::string(64, 'a'), "Ace", 6620}, {2, me, "Tester", 12980}};
    b.hasMine = true;
    b.mine = b.top[1];
    b.others = {{7, friendId, "Pal", 40000}};
    return ScoreClient::Reply{200, b.ToJson(), ""};
  });
  std::string why;
  // Fetched before the panel is spawned, because the panel fills its rows from the board the
  // client already holds; no frame is run before they are read.
  ASSERT_TRUE(client.FetchBoard(0, why)) << why;
  EXPECT_NE(asked.find(friendId), std::string::npos) << "the players met online are asked for: " << asked;
  GameObject* panel = Spawn("UI/PanelTopList");
  const auto rows = RowTexts(panel);
  // Rows 0 to 5 are checked one by one below, and at least one more has to follow the last
  // heading. ASSERT stops the test before a short list is indexed out of range.
  ASSERT_GE(rows.size(), 7u);
  EXPECT_EQ(rows[0], "Fastest of all players||");
  EXPECT_EQ(rows[1], "1. Ace||6.620s");
  EXPECT_EQ(rows[2], "2. Tester|You|12.980s");
  // The next heading follows at once: this player is already among the top entries, so b.mine adds
  // no row of its own.
  EXPECT_EQ(rows[3], "Players you met online||");
  EXPECT_EQ(rows[4], "7. Pal||40.000s");
  EXPECT_EQ(rows[5], "Your records on this device||");
  // The date is that of the test run, so only the wording and the century are compared.
  EXPECT_EQ(TextOf(panel, "Card/Status").rfind("Board as of 20", 0), 0u) << TextOf(panel, "Card/Status");

  // The server goes away (a new run without one): the same board, said to be the last one.
  ScoreClient::ResetForTests();
  // Opened on the same saves folder, which is where the board comes from now: the reset dropped
  // the client's memory, and there is no server to ask.
  ScoreClient::Instance().Open(prefsDir + "/saves", "", "Tester");
  // Showing the mission again makes the panel draw itself from the new client.
  panel->GetComponent<PanelTopList>()->ShowMission(0);
  EXPECT_EQ(RowTexts(panel)[1], "1. Ace||6.620s");
  EXPECT_EQ(TextOf(panel, "Card/Status").rfind("Offline: board as of 20", 0), 0u) << TextOf(panel, "Card/Status");
  panel->GetComponent<PanelTopList>()->ShowMission(1);
  EXPECT_EQ(TextOf(panel, "Card/Status"), "Offline: no score server is set (scores.server)")
      << "mission 2 was never fetched";
  ScoreClient::ResetForTests();
}

// The name on the boards is changed on the leaderboard by typing: Backspace takes a whole
// character, a name the server would refuse is not kept, Esc leaves the old one, Enter keeps the
// new one (in the setting too) for the runs queued from then on.
TEST_F(PanelsTest, TheNameOnTheBoardsIsTypedOnTheLeaderboard) {
  ScoreClient::ResetForTests();
  ScoreClient::Instance().Open(prefsDir + "/saves", "", "Zoë");
  GameObject* panel = Spawn("UI/PanelTopList");
  auto* list = panel->GetComponent<PanelTopList>();
  State_Main::Instance()->ShowTopListPanel();
  // Gives the panel its Start and uses up the frame in which it was opened, when it ignores keys.
  Frame();
  // Plays one key press or piece of text in a frame of its own. Input is cleared before and after,
  // so a key never carries over into the next call. Code 0 means text without a key.
  auto key = [&](int code, const std::string& text = "") {
    engine::Time::BeginFrame();  // the panel leaves the keys of the frame that opened it alone
    engine::Input::Reset();
    if (code) engine::Input::FeedKey(code, true);
    if (!text.empty()) engine::Input::FeedText(text);
    Frame();
    engine::Input::Reset();
  };
  EXPECT_NE(TextOf(panel, "Card/Name/Text").find("Zoë"), std::string::npos) << TextOf(panel, "Card/Name/Text");
  key(engine::KeyCode::Tab);
  ASSERT_TRUE(list->editingName());
  key(engine::KeyCode::Backspace);
  // The letter takes two bytes in UTF-8, so removing a single byte would leave a broken character
  // behind. The underscore marks the place where typing goes on.
  EXPECT_NE(TextOf(panel, "Card/Name/Text").find(": Zo_"), std::string::npos) << "the ë went as one";
  key(engine::KeyCode::Escape);
  EXPECT_FALSE(list->editingName());
  EXPECT_TRUE(panel->activeSelf()) << "Esc ends the typing, not the panel";
  EXPECT_EQ(ScoreClient::Instance().displayName(), "Zoë");

  list->BeginNameEdit();
  // Typing adds to the current name, so the candidate is "Zoë with a space at the end " and the
  // trailing space gets it refused.
  key(0, " with a space at the end ");
  key(engine::KeyCode::Confirm);
  // A refusal leaves the edit open with its text, so the player can correct it; that is why the
  // loop below can go on deleting.
  EXPECT_TRUE(list->editingName()) << "a name the server refuses is not kept";
  EXPECT_EQ(ScoreClient::Instance().displayName(), "Zoë");
  // More presses than there are characters, at most 28 here, so the last ones also show that
  // Backspace on an empty text does no harm.
  for (int i = 0; i < 40; ++i) key(engine::KeyCode::Backspace);
  key(0, "Ana");
  key(engine::KeyCode::Confirm);
  EXPECT_FALSE(list->editingName());
  EXPECT_EQ(ScoreClient::Instance().displayName(), "Ana");
  EXPECT_EQ(engine::Settings::Instance().Get("player.name"), "Ana");
  // Settings are not reset by the fixture, so the name is cleared by hand to keep it from later
  // tests.
  engine::Settings::Instance().Set("player.name", "");
  ScoreClient::ResetForTests();
}

TEST_F(PanelsTest, AchievementsAreLockedUntilEarnedAndSayHowToEarnThem) {
  GameObject* panel = Spawn("UI/PanelAchieve");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf());
  auto* view = panel->Find("ScrollView")->GetComponent<UguiScrollView>();
  ASSERT_EQ(view->itemArray.size(), 12u);
  State_Main::Instance()->ShowAchieventPanel();
  for (GameObject* item : view->itemArray) {
    EXPECT_EQ(TextOf(item, "State"), "Locked") << "a fresh profile has earned nothing: " << TextOf(item, "Name");
    EXPECT_EQ(TextOf(item, "Stars").find("\xE2\x98\x85"), std::string::npos) << "no filled star yet";
    EXPECT_FALSE(TextOf(item, "What").empty());
  }
  panel->GetComponent<PanelAchieve>()->HideSelf();

  // The star count is stored by index from 0, while the reports take the mission number from 1:
  // index 0 and number 1 are both mission 1.
  DataCenter::Instance().SetLevelStarNumByID(0, 2);
  GameCenterManager_old::GetInstance().ReportProgress2Stars(1);
  GameCenterManager_old::GetInstance().ReportProgress3Stars(3);
  // Mission 2 gets a star but no report, so it stays locked while its star row already shows one
  // of two.
  DataCenter::Instance().SetLevelStarNumByID(1, 1);
  GameCenterManager_old::GetInstance().ReportAchievement("Wifi_Arena_p2", 100);
  // Opening the panel again is what refreshes the rows; they were last filled before anything was
  // earned.
  State_Main::Instance()->ShowAchieventPanel();
  std::vector<bool> earned;
  for (GameObject* item : view->itemArray) earned.push_back(TextOf(item, "State") != "Locked");
  // Each mission has two rows, passed and then perfect, so mission 3 perfect is row 2 * 2 + 1 = 5.
  // The arena achievement reported above is row 11. A perfect report does not unlock the passed
  // row of the same mission, so row 4 stays locked.
  EXPECT_EQ(earned, (std::vector<bool>{true, false, false, false, false, true, false, false, false, false, false, true}));
  GameObject* first = view->itemArray[0];
  EXPECT_EQ(TextOf(first, "Name"), "Mission 1 passed");
  EXPECT_EQ(TextOf(first, "What"), "Win two rounds of mission 1");
  EXPECT_EQ(TextOf(first, "Stars"), "\xE2\x98\x85\xE2\x98\x85");
  EXPECT_EQ(TextOf(view->itemArray[2], "Stars"), "\xE2\x98\x85\xE2\x98\x86") << "mission 2: one star of two";
  EXPECT_EQ(TextOf(view->itemArray[5], "Badge/Text"), "3");
  EXPECT_EQ(TextOf(view->itemArray[5], "Name"), "Mission 3 perfect");
  EXPECT_EQ(TextOf(view->itemArray[11], "Stars"), "1/1");
  panel->GetComponent<PanelAchieve>()->HideSelf();
  engine::DestroyImmediate(panel);
  EXPECT_FALSE(State_Main::Instance()->ShowAchieventPanelEvent.HasSubscribers());
}

TEST_F(PanelsTest, FreshInstallShowsTheRecordingPanelAndTheSwitchStoresEachChange) {
  // Guards the premise: with a value already stored, the test would not show what a fresh install
  // does.
  ASSERT_FALSE(engine::PlayerPrefs::HasKey("VideoRecord"));
  GameObject* rec = Spawn("UI/VideoRECManage");
  Frame();  // the panel starts first, so it hears the switch
  // Hidden by hand, so that the panel being visible afterwards can only be the work of the switch
  // when it starts.
  rec->SetActive(false);
  GameObject* sw = Spawn("UI/VideoRecToggle");
  Frame();
  auto* toggle = sw->GetComponent<engine::ui::Toggle>();
  auto* vt = sw->GetComponent<VideoRecToggle>();
  EXPECT_TRUE(toggle->isOn);
  EXPECT_TRUE(rec->activeSelf()) << "stored default 1 shows the panel";

  // Changing the toggle itself must store the value, update toggleState and tell the panel, all
  // before Set returns.
  toggle->Set(false);  // the player flips the switch
  EXPECT_EQ(engine::PlayerPrefs::GetInt("VideoRecord", -1), 0);
  EXPECT_EQ(vt->toggleState, 0);
  EXPECT_FALSE(rec->activeSelf());

  // This call flips the switch by itself, without the toggle being touched first, and then takes
  // the same path as a click: the toggle, the stored value and the panel all follow.
  vt->OnValueChanged();  // the mode menu's entry flips it back
  EXPECT_TRUE(toggle->isOn);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("VideoRecord", -1), 1);
  EXPECT_TRUE(rec->activeSelf());

  // The next start applies the stored choice.
  vt->OnValueChanged();
  engine::DestroyImmediate(sw);
  // The new switch knows nothing of the old one, so its off state has to come from the stored 0.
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
  // Looks buttons up by name at any depth and also finds hidden ones, which the checks for false
  // depend on.
  auto shown = [&](const char* n) { return rec->FindDeep(n)->activeSelf(); };
  EXPECT_TRUE(shown("BtnStart"));
  EXPECT_TRUE(shown("BtnFaceCam"));
  rec->FindDeep("BtnStart")->GetComponent<engine::ui::Button>()->onClick.Invoke();
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"start"}));
  // The buttons change because the fake raised onRecordingStarted during the click, not because of
  // the click alone.
  EXPECT_FALSE(shown("BtnStart"));
  EXPECT_TRUE(shown("BtnStop"));
  EXPECT_FALSE(shown("BtnShare"));
  EXPECT_FALSE(shown("BtnEdit"));
  m->StopRecord();
  EXPECT_TRUE(shown("BtnStart"));
  EXPECT_FALSE(shown("BtnStop"));
  // Play and share are offered only after a stop, when there is a recording for them to act on.
  EXPECT_TRUE(shown("BtnShare"));
  EXPECT_TRUE(shown("BtnEdit"));
  rec->FindDeep("BtnEdit")->GetComponent<engine::ui::Button>()->onClick.Invoke();
  rec->FindDeep("BtnShare")->GetComponent<engine::ui::Button>()->onClick.Invoke();
  // The edit button plays the last recording: its click arrives at the service as "play".
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"start", "stop", "play", "share"}));
  engine::DestroyImmediate(rec);
  // The service outlives the panel, so the panel must leave no handler behind on it or on
  // VideoRecord.
  EXPECT_FALSE(fake.onRecordingStarted.HasSubscribers());
  EXPECT_FALSE(VideoRecord::Instance().EnableRecorderEvent.HasSubscribers());
}

TEST_F(PanelsTest, WithoutRecordingSupportStartAndCameraStayHiddenUntilTheServiceIsReady) {
  // Has to be set before the panel starts, because that is when it asks whether recording is
  // supported.
  fake.supported = false;
  GameObject* rec = Spawn("UI/VideoRECManage");
  Frame();
  EXPECT_FALSE(rec->FindDeep("BtnStart")->activeSelf());
  EXPECT_FALSE(rec->FindDeep("BtnFaceCam")->activeSelf());
  fake.onReadyForRecording.Invoke(false);
  EXPECT_FALSE(rec->FindDeep("BtnStart")->activeSelf());
  // supported is still false here, so the buttons appear on the strength of the event's argument,
  // not of a second question to the service.
  fake.onReadyForRecording.Invoke(true);
  EXPECT_TRUE(rec->FindDeep("BtnStart")->activeSelf());
  EXPECT_TRUE(rec->FindDeep("BtnFaceCam")->activeSelf());
}

TEST_F(PanelsTest, DeniedCameraStaysOffAndTheNextPressAsksAgain) {
  GameObject* rec = Spawn("UI/VideoRECManage");
  Frame();
  auto* m = rec->GetComponent<VideoRECManage>();
  // The first press can only ask for permission, so the wish to start is remembered until the
  // answer arrives.
  m->OnFaceCamChanged();
  EXPECT_TRUE(m->startFaceCamWhenPermissionGranted);
  fake.onFaceCamPermission.Invoke(false);
  EXPECT_FALSE(m->bShowFaceCam);
  EXPECT_FALSE(m->faceCamPermissionGranted);
  EXPECT_TRUE(m->startFaceCamWhenPermissionGranted) << "no session runs, so the start keeps waiting";
  EXPECT_FALSE(rec->FindDeep("FaceCamMake")->activeSelf());
  m->OnFaceCamChanged();
  // A refusal is not final: the second press sends a new request instead of being ignored.
  EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "askCam"), 2);
}

TEST_F(PanelsTest, SwitchingOffWhileRecordingStopsRecordingAndCameraAndHidesThePanel) {
  GameObject* rec = Spawn("UI/VideoRECManage");
  Frame();
  auto* m = rec->GetComponent<VideoRECManage>();
  // Camera granted and on.
  m->OnFaceCamChanged();
  // The fake's start call does not set this, so it must be true before the permission arrives. The
  // panel then starts the session, finds it running and clears its waiting flag.
  fake.faceCamRunning = true;  // the session starts when asked
  fake.onFaceCamPermission.Invoke(true);
  EXPECT_TRUE(m->bShowFaceCam);
  EXPECT_FALSE(m->startFaceCamWhenPermissionGranted);
  EXPECT_TRUE(rec->FindDeep("FaceCamMake")->activeSelf());
  m->StartRecord();
  ASSERT_TRUE(fake.recording);
  // Sends the same event as the menu switch, without needing a switch in the scene.
  VideoRecord::Instance().OpenRecorder(false);
  EXPECT_FALSE(rec->activeSelf());
  EXPECT_FALSE(fake.recording);
  EXPECT_FALSE(m->bShowFaceCam);
  // The order matters: the camera is stopped before the recording, and both while the panel is
  // being switched off.
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"askCam", "camStart", "start", "camStop", "stop"}));
}

TEST_F(PanelsTest, TheMenuSwitchPlacesTheRecordingPanelOnTheTopCanvasOnce) {
  engine::PlayerPrefs::SetInt("VideoRecord", 0);
  auto canvas = engine::ui::CreateCanvasObject("UIRoot");
  engine::Scene::Root()->AddChild(canvas);
  GameObject* menu = engine::ui::CreateUIObject("PanelMain_new", canvas.get());
  auto sw = engine::Resources::InstantiatePath("UI/VideoRecToggle", menu);
  Frame();
  // The panel is not looked up until the queued work has run as well as the frame, so that a
  // creation put off to the main-thread queue is done by then.
  engine::MainThreadQueue::Instance().RunFrame(0.0);
  auto* panel = canvas->GetComponentInChildren<VideoRECManage>();
  ASSERT_NE(panel, nullptr);
  // It hangs on the canvas and not under the menu that holds the switch, which is why it can
  // outlive the switch.
  EXPECT_EQ(panel->gameObject()->parent(), canvas.get());
  EXPECT_FALSE(panel->gameObject()->activeSelf()) << "stored off: the new panel follows the switch";
  // The menu goes and comes back: the panel stays and is not made twice.
  engine::DestroyImmediate(sw.get());
  auto sw2 = engine::Resources::InstantiatePath("UI/VideoRecToggle", menu);
  Frame();
  // Flips the stored 0 to 1. The panel made earlier has to react, which shows that the new switch
  // reaches it instead of making another.
  sw2->GetComponent<VideoRecToggle>()->OnValueChanged();
  std::vector<VideoRECManage*> all;
  // Searches from the scene root, so a second panel would be found wherever it was attached.
  engine::Scene::Root()->GetComponentsInChildren<VideoRECManage>(all);
  EXPECT_EQ(all.size(), 1u);
  EXPECT_TRUE(panel->gameObject()->activeSelf());
}


// The strip by keys: R starts and stops a recording as the top button does, and while it runs a
// red REC marker counts the time.
TEST_F(PanelsTest, TheRecordKeyStartsAndStopsAndTheMarkerCountsTheTime) {
  engine::TestClock clock;
  // The marker's time now moves only when the test says so, which makes the text below exact.
  engine::Time::SetClock(&clock);
  clock.Set(10);
  GameObject* rec = Spawn("UI/VideoRECManage");
  Frame();
  // Presses the key for a single frame. Without the clearing before and after, the key could still
  // count as held and the next press would not be a new one.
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
  // 75.4 seconds are one minute and 15 seconds; the fraction is dropped and the seconds take two
  // digits.
  EXPECT_EQ(TextOf(marker, "Text"), "\xE2\x97\x8F REC 1:15");
  press();
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"start", "stop"}));
  EXPECT_FALSE(marker->activeSelf());
  // The clock is a local variable, so the engine has to let go of it before the test returns.
  engine::Time::SetClock(nullptr);
}
