// Every key on the screens a remote drives does what the screen's hint says or nothing: key
// sequences on the results, seats, pause, menu under an advertisement, the replays list and the
// replay player, each key followed by the screen and the focus it must leave.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/flow/ResultsFlow.h"
#include "data/GameConfig.h"
#include "engine/core/Settings.h"
#include "engine/ui/Graphic.h"
#include "match/ReplayPlayback.h"
#include "match/ReplayStore.h"
#include "tests/menus_and_results/UiBFixture.h"
#include "ui/AdScreen.h"
#include "ui/PanelGameModel.h"
#include "ui/PanelPause.h"
#include "ui/PanelReplay.h"
#include "ui/PanelReplays.h"
#include "ui/PanelResult.h"
#include "ui/PopupManager.h"
#include "ui/RoleManage.h"
#include "ui/SeatKeys.h"

using namespace engine;

namespace {
// A short same-screen recording of two seats: enough to open, seek and leave.
Replay TwoSeatReplay() {
  Replay r;
  r.mode = 2;
  r.roles = {{1, 1001, 1, false, -4000, 4000, 135, "P1"}, {2, 1002, 2, false, 4000, -4000, 315, "P2"}};
  r.inputs = {{0, 1, 1}, {30, 2, 1}};
  r.steps = 600;
  r.finished = false;
  r.started = "2026-12-25T10:15:00Z";
  // The file format wants a checkpoint a second; their values only matter to a verifying run.
  for (int step = 50; step <= r.steps; step += 50) r.checks.push_back({step, 0});
  return r;
}

// One key and what must follow it: the open screen and the focus ("" leaves the focus unchecked,
// "-" means nothing focused).
struct Step {
  int key;
  const char* screen;
  const char* focus;
};
}  // namespace

class KeysTest : public UiBTest {
 protected:
  // The focus as the screen shows it: the UI's selection, or the replay screens' own.
  std::string Focus() const {
    GameObject* p = Panel();
    if (!p) return "<no screen>";
    if (auto* list = p->GetComponent<PanelReplays>()) return list->focusedButton();
    if (auto* player = p->GetComponent<PanelReplay>()) return player->inControls() ? player->focusedControl() : "-";
    GameObject* sel = ui::UISystem::Instance().selected();
    if (!sel || !sel->activeInHierarchy()) return "-";
    bool inside = false;
    for (GameObject* o = sel; o; o = o->parent()) inside = inside || o == p;
    return inside ? sel->name() : "outside:" + sel->name();
  }
  void Walk(const std::string& what, const std::vector<Step>& steps) {
    int i = 0;
    for (const Step& s : steps) {
      Tap(s.key);
      Frame();
      ++i;
      ASSERT_NE(Panel(), nullptr) << what << ", key " << i;
      EXPECT_EQ(Panel()->name(), s.screen) << what << ", key " << i << " (" << KeyName(s.key) << ")";
      if (std::string(s.focus).empty()) continue;
      EXPECT_EQ(Focus(), s.focus) << what << ", key " << i << " (" << KeyName(s.key) << ")";
    }
  }
  // A same-screen match of seats 1 and 2, started by their keys and Enter.
  void PlayPair() {
    ui->StartMultiGame();
    Frame();
    Tap(seatkeys::ForSeat(1).go);
    Tap(seatkeys::ForSeat(2).go);
    Tap(KeyCode::Confirm);
    RunFor(4.2);
    ASSERT_EQ(Panel()->name(), "PanelGameCtrl");
  }
  void OpenStandings() {
    auto& gl = GameLogic::Instance();
    ReplayPlayback::Remember(TwoSeatReplay());
    flow::OpenStandings({gl.FindRoleById(2), gl.FindRoleById(1)}, gl.getRoleColors());
    Frame();
    Frame();
    ASSERT_EQ(Panel()->name(), "PanelResult");
  }
};

TEST_F(KeysTest, ResultsKeepTheFocusOnTheirButtonsAndAReplayComesBackToThem) {
  PlayPair();
  // A button beside the screens on the same canvas, where the recording strip's camera sits.
  GameObject* strip = ui::CreateUIObject("StripCamera", canvas, {72, 72});
  ui::RT(strip)->SetAnchor({1, 0.5f});
  ui::RT(strip)->SetAnchoredPosition({-40, 0});
  strip->AddComponent<ui::Image>();
  strip->AddComponent<ui::Button>();
  OpenStandings();
  EXPECT_EQ(Focus(), "BtnRestart");
  Walk("results", {
                      {KeyCode::RightArrow, "PanelResult", "BtnReplay"},
                      {KeyCode::RightArrow, "PanelResult", "BtnReplay"},  // the recording strip is not reached
                      {KeyCode::LeftArrow, "PanelResult", "BtnRestart"},
                      {KeyCode::LeftArrow, "PanelResult", "BtnHome"},
                      {KeyCode::LeftArrow, "PanelResult", "BtnHome"},
                      {'r', "PanelReplay", "-"},
                      {KeyCode::Space, "PanelReplay", "-"},
                      {KeyCode::Escape, "PanelResult", "BtnRestart"},
                  });
  // The results that came back still offer the rematch with the same seats, at one press.
  Tap(KeyCode::Confirm);
  Frame();
  ASSERT_EQ(Panel()->name(), "PanelPlayerSelect");
  EXPECT_TRUE(Panel()->GetComponent<RoleManage>()->countingDown());
  EXPECT_EQ(GameLogic::Instance().getRoleCount(), 2);
}

TEST_F(KeysTest, UpLeavesTheResultsForTheMenuAndTheHintSaysSo) {
  PlayPair();
  OpenStandings();
  EXPECT_NE(TextOf("Hints").find("\xE2\x86\x91"), std::string::npos) << TextOf("Hints");
  Walk("results", {{KeyCode::UpArrow, "PanelMain_new", ""}});
}

// After a seat's own key, Enter does what the hint line says: it starts, or with one seated says
// that two are needed; it never seats someone else through a "+" the focus wandered onto.
TEST_F(KeysTest, EnterOnTheSeatsStartsOrSaysTwoAreNeeded) {
  ui->StartMultiGame();
  Frame();
  Frame();
  auto* rm = Panel()->GetComponent<RoleManage>();
  PopupManager::ClearHistory();
  Walk("seats", {
                    {seatkeys::ForSeat(1).go, "PanelPlayerSelect", "ButtonStart"},
                    {KeyCode::Confirm, "PanelPlayerSelect", "ButtonStart"},
                });
  EXPECT_EQ(frontlink::RoleCount(), 1) << "Enter seated nobody";
  EXPECT_FALSE(rm->countingDown());
  const auto said = PopupManager::History();
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back(), LanguageData::Instance().GetText("popup.07", ""));
  // Nor after a second seat key: Enter starts.
  Walk("seats", {{seatkeys::ForSeat(3).go, "PanelPlayerSelect", "ButtonStart"}});
  EXPECT_EQ(frontlink::RoleCount(), 2);
  Tap(KeyCode::Confirm);
  EXPECT_TRUE(rm->countingDown());
}

// Up opens the pause with the focus on Quit; only the focused button wears the fill.
TEST_F(KeysTest, OnlyTheFocusedPauseButtonLooksChosen) {
  PlayPair();
  auto fill = [&](const char* name) {
    GameObject* b = Find(std::string("PausePanel/Card/Menu/") + name);
    return b ? b->GetComponent<ui::Image>()->color : Color::Clear();
  };
  const Color chosen = fill("BtnResume"), plain = fill("BtnRestart");
  ASSERT_NE(chosen, plain);
  struct Case {
    int key;
    const char* focus;
  };
  const Case walk[] = {{KeyCode::UpArrow, "BtnQuit"}, {KeyCode::UpArrow, "BtnRestart"}, {KeyCode::UpArrow, "BtnResume"},
                       {KeyCode::DownArrow, "BtnRestart"}};
  for (const Case& c : walk) {
    Tap(c.key);
    Frame();
    ASSERT_EQ(Panel()->name(), "PanelGameCtrl");
    EXPECT_TRUE(Find("PausePanel")->GetComponent<PanelPause>()->isOpen());
    EXPECT_EQ(Focus(), c.focus);
    for (const char* b : {"BtnResume", "BtnRestart", "BtnQuit"})
      EXPECT_EQ(fill(b), std::string(b) == c.focus ? chosen : plain) << b << " with the focus on " << c.focus;
  }
}

// While the rewarded ad shows, no key reaches the menu behind it; Esc skips it and the keys
// come back.
TEST_F(KeysTest, TheAdTakesEveryKeyWhileItShows) {
  Settings::Instance().Set("ads.seconds", "5");
  OpenMenu();
  auto* grid = Panel()->GetComponentInChildren<PanelGameModel>();
  ASSERT_NE(grid, nullptr);
  const int at = grid->curIndex;
  GameConfig::Instance().ShowRewardedAd();
  ASSERT_NE(AdScreen::Current(), nullptr);
  calls.clear();
  Walk("ad", {
                 {KeyCode::RightArrow, "PanelMain_new", ""},
                 {KeyCode::DownArrow, "PanelMain_new", ""},
                 {KeyCode::Confirm, "PanelMain_new", ""},
                 {KeyCode::UpArrow, "PanelMain_new", ""},
                 {'q', "PanelMain_new", ""},
             });
  EXPECT_EQ(grid->curIndex, at);
  EXPECT_NE(AdScreen::Current(), nullptr) << "still showing";
  EXPECT_EQ(Count("CreateAsMulti"), 0);
  Walk("ad", {{KeyCode::Escape, "PanelMain_new", ""}});
  EXPECT_EQ(AdScreen::Current(), nullptr);
  Walk("menu", {{KeyCode::RightArrow, "PanelMain_new", ""}});
  EXPECT_EQ(grid->curIndex, at + 1);
}

// The list's buttons by the arrows and Enter, the letters as shortcuts; the player's camera by
// its row of controls; Esc from the player goes back to the list it was opened from.
TEST_F(KeysTest, ReplayButtonsAreReachedByArrowsAndEnter) {
  ReplayStore store(ReplayStore::DefaultDir());
  for (const auto& e : store.List()) store.Delete(e.file);
  std::string path;
  ASSERT_TRUE(store.Save(TwoSeatReplay(), 20, &path));
  ui->OpenReplayList();
  Frame();
  auto* list = Panel()->GetComponent<PanelReplays>();
  ASSERT_EQ(list->entries().size(), 1u);
  Walk("list", {
                   {KeyCode::RightArrow, "PanelReplays", "BtnStar"},
                   {KeyCode::Confirm, "PanelReplays", "BtnStar"},
               });
  EXPECT_TRUE(list->entries()[0].starred);
  Walk("list", {
                   {'s', "PanelReplays", "BtnStar"},  // the shortcut still works
                   {KeyCode::LeftArrow, "PanelReplays", "BtnPlay"},
                   {KeyCode::LeftArrow, "PanelReplays", "BtnBack"},
                   {KeyCode::LeftArrow, "PanelReplays", "BtnBack"},
               });
  EXPECT_FALSE(list->entries()[0].starred);
  for (int i = 0; i < 6; ++i) Tap(KeyCode::RightArrow);
  EXPECT_EQ(Focus(), "BtnDelete");
  Tap(KeyCode::Confirm);
  EXPECT_EQ(list->entries().size(), 1u) << "the first press only asks";
  EXPECT_NE(list->status(), "");
  Tap(KeyCode::Confirm);
  EXPECT_TRUE(list->entries().empty());

  ASSERT_TRUE(store.Save(TwoSeatReplay(), 20, &path));
  list->Reload();
  ASSERT_EQ(list->entries().size(), 1u);
  ASSERT_TRUE(list->entries()[0].readable) << list->entries()[0].reason;
  Walk("list", {
                   {KeyCode::LeftArrow, "PanelReplays", "BtnVideo"},
                   {KeyCode::LeftArrow, "PanelReplays", "BtnStar"},
                   {KeyCode::LeftArrow, "PanelReplays", "BtnPlay"},
                   {KeyCode::Confirm, "PanelReplay", "-"},
               });
  Walk("player", {
                     {KeyCode::DownArrow, "PanelReplay", "BtnPlay"},
                     {KeyCode::RightArrow, "PanelReplay", "BtnForward"},
                     {KeyCode::RightArrow, "PanelReplay", "BtnSpeed"},
                     {KeyCode::RightArrow, "PanelReplay", "BtnCamera"},
                     {KeyCode::Confirm, "PanelReplay", "BtnCamera"},
                     {KeyCode::UpArrow, "PanelReplay", "-"},
                     {KeyCode::RightArrow, "PanelReplay", "-"},  // seeks again
                     {KeyCode::DownArrow, "PanelReplay", "BtnCamera"},
                     {KeyCode::RightArrow, "PanelReplay", "BtnLeave"},
                     {KeyCode::RightArrow, "PanelReplay", "BtnLeave"},
                     {KeyCode::Confirm, "PanelReplays", "BtnPlay"},
                 });
  ui->OpenReplay(TwoSeatReplay(), true);
  Frame();
  Walk("player", {{KeyCode::Escape, "PanelReplays", "BtnPlay"}, {KeyCode::Escape, "PanelMain_new", ""}});
  for (const auto& e : store.List()) store.Delete(e.file);
}
