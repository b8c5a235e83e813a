// The main menu: info labels, the mode grid walked with the keys, the level list with its locks,
// records, keyboard stepping and language switch, the settings, and the development key.
#include <memory>
#include <string>

#include "engine/core/Audio.h"
#include "engine/core/Settings.h"
#include "tests/menus_and_results/UiBFixture.h"
#include "ui/PanelGameModel.h"
#include "ui/PanelLevelChoice.h"
#include "ui/PanelSetup.h"
#include "ui/StarCtrl.h"

using namespace engine;

class MenuTest : public UiBTest {
 protected:
  PanelGameModel* Grid() const { return Find("GameModel")->GetComponent<PanelGameModel>(); }
  PanelLevelChoice* Levels() const { return Find("PanelLevelChoice")->GetComponent<PanelLevelChoice>(); }
  GameObject* Entry(int i) const { return Find("PanelLevelChoice/Image/ScrollView/Viewport/Content/" + std::to_string(i)); }
  float ContentX() const { return Find("PanelLevelChoice/Image/ScrollView/Viewport/Content")->transform.localPosition.x; }
  void OpenLevels() {
    Grid()->SetSelectMode(1);
    Tap(KeyCode::DownArrow);
    Frame();
    ASSERT_TRUE(Shown("PanelLevelChoice"));
  }
};

TEST_F(MenuTest, InfoBarShowsLevelExperienceAndGold) {
  DataCenter::Instance().SetGold(1234);
  DataCenter::Instance().SetAddExp(7);
  OpenMenu();
  EXPECT_EQ(TextOf("Info/Level"), "Lv0");
  EXPECT_EQ(TextOf("Info/LoadingBar/Exp"), "7/10");
  EXPECT_EQ(TextOf("Info/Gold"), "1234");
  EXPECT_FLOAT_EQ(Find("Info/LoadingBar/Fill")->GetComponent<ui::Image>()->fillAmount, 0.7f);
  // A change of gold reaches the label through the manager's info event.
  DataCenter::Instance().SetGold(1239);
  ui->changedInfo();
  EXPECT_EQ(TextOf("Info/Gold"), "1239");
}

TEST_F(MenuTest, GridHoldsTheThirteenModesAndTheArrowsWalkItWithoutWrapping) {
  OpenMenu();
  auto* g = Grid();
  ASSERT_EQ(g->models.size(), 13u);
  // In reading order; the tenth place holds the Replays entry (12), the last Online (13).
  for (int i = 0; i < 13; ++i) EXPECT_EQ(PanelGameModel::ModeIdOf(g->models[i]), i == 9 ? 12 : i == 12 ? 13 : i);
  EXPECT_NE(g->videoRecordToggle, nullptr);
  const Color lime(138 / 255.0f, 1, 0, 1);
  EXPECT_EQ(g->models[0]->GetComponent<ui::Image>()->color, lime);
  Tap(KeyCode::LeftArrow);
  EXPECT_EQ(g->curIndex, 0);
  for (int i = 1; i <= 12; ++i) {
    Tap(KeyCode::RightArrow);
    EXPECT_EQ(g->curIndex, i);
  }
  Tap(KeyCode::RightArrow);
  EXPECT_EQ(g->curIndex, 12);
  EXPECT_EQ(g->models[12]->GetComponent<ui::Image>()->color, lime);
  EXPECT_EQ(g->models[11]->GetComponent<ui::Image>()->color, Color::White());
  Tap(KeyCode::LeftArrow);
  EXPECT_EQ(g->curIndex, 11);
}

TEST_F(MenuTest, DownOnTheFirstEntryStartsASameScreenMatch) {
  OpenMenu();
  calls.clear();
  Tap(KeyCode::DownArrow);
  Frame();
  EXPECT_EQ(Count("CreateAsMulti"), 1);
  EXPECT_EQ(Panel()->name(), "PanelPlayerSelect");
}

TEST_F(MenuTest, SettingsOpenOverTheGridAndTakeTheKeys) {
  OpenMenu();
  Grid()->EnterMode(7);
  Frame();
  EXPECT_TRUE(Shown("PanelSetup"));
  EXPECT_TRUE(Shown("GameModel"));
  int before = Grid()->curIndex;
  auto* setup = Find("PanelSetup")->GetComponent<PanelSetup>();
  int langs = static_cast<int>(LanguageData::Instance().getLanguageTypes().size());
  EXPECT_EQ(Find("PanelSetup/Image/ScrollView/Viewport/Content")->childCount(), langs);
  // Down to the music row, then right raises the volume and keeps it in the settings.
  float music = PanelSetup::Volume("audio.music");
  while (setup->focusIndex < langs) Tap(KeyCode::DownArrow);
  Tap(KeyCode::RightArrow);
  EXPECT_NEAR(PanelSetup::Volume("audio.music"), std::min(1.0f, music + 0.1f), 1e-4);
  Tap(KeyCode::LeftArrow);
  Tap(KeyCode::LeftArrow);
  EXPECT_NEAR(PanelSetup::Volume("audio.music"), std::max(0.0f, music - 0.1f), 1e-4);
  EXPECT_EQ(Grid()->curIndex, before);
  Tap(KeyCode::Escape);
  Frame();
  EXPECT_FALSE(Shown("PanelSetup"));
  EXPECT_EQ(Grid()->curIndex, before);
  EXPECT_TRUE(Shown("GameModel"));
}

TEST_F(MenuTest, ChoosingALanguageInTheSettingsRewritesTheLevelList) {
  OpenMenu();
  EXPECT_EQ(Entry(0)->Find("Text")->GetComponent<ui::Text>()->text, "Level 1");
  Grid()->EnterMode(7);
  Frame();
  Click(Find("PanelSetup/Image/ScrollView/Viewport/Content/ja"));
  EXPECT_EQ(LanguageData::Instance().languageType, "ja");
  EXPECT_EQ(Entry(0)->Find("Text")->GetComponent<ui::Text>()->text, LanguageData::Instance().GetText("misson.00").replace(
                                                                          LanguageData::Instance().GetText("misson.00").find("{0}"), 3, "1"));
  EXPECT_EQ(Entry(2)->Find("Unlock/1star/TextRecord")->GetComponent<ui::Text>()->text,
            LanguageData::Instance().GetText("misson.no_best_record"));
  // The menu's own labels follow too.
  EXPECT_EQ(TextOf("GameModel/Mode_1/Face/Text"), LanguageData::Instance().GetText("menu.mission"));
}

TEST_F(MenuTest, OnlyTheFirstMissionIsOpenOnAFreshStore) {
  OpenMenu();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Entry(i)->Find("LockImage")->activeSelf(), i != 0) << i;
    EXPECT_EQ(Entry(i)->Find("Unlock")->activeSelf(), i == 0) << i;
  }
  const char* gifts[] = {"5", "32", "81", "152", "245"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Entry(i)->Find("GiftNum")->GetComponent<ui::Text>()->text, gifts[i]);
}

TEST(LevelLock, ALevelOpensWhenTheOneBeforeHoldsTwoStars) {
  Log::SetEcho(false);
  DataCenter::Instance().DeleteAll();
  DataCenter::ResetForTests();
  struct Case {
    int level, prevStars;
    bool locked;
  } cases[] = {{0, 0, false}, {1, 0, true}, {1, 1, true}, {1, 2, false}, {1, 3, false}, {4, 1, true}, {4, 2, false}};
  for (auto& c : cases) {
    DataCenter::Instance().DeleteAll();
    DataCenter::ResetForTests();
    if (c.level > 0) DataCenter::Instance().SetLevelStarNumByID(c.level - 1, c.prevStars);
    EXPECT_EQ(PanelLevelChoice::IsLock(c.level), c.locked) << c.level << " after " << c.prevStars;
  }
  DataCenter::Instance().DeleteAll();
  DataCenter::ResetForTests();
}

TEST_F(MenuTest, ListShowsRecordsAndStarsFromTheStore) {
  auto& dc = DataCenter::Instance();
  dc.SetLevelStarNumByID(0, 2);
  dc.SetLevelRecordById(0, 9040);
  dc.SetLevelRecord3rById(0, 30005);
  OpenMenu();
  EXPECT_EQ(Entry(0)->Find("Unlock/1star/TextRecord")->GetComponent<ui::Text>()->text, "Best round: 9.040s");
  EXPECT_EQ(Entry(0)->Find("Unlock/3star/TextRecord")->GetComponent<ui::Text>()->text, "Best 3 rounds: 30.005s");
  EXPECT_EQ(Entry(0)->GetComponent<StarCtrl>()->shownStars(), 2);
  EXPECT_FALSE(Entry(1)->Find("LockImage")->activeSelf());
  EXPECT_TRUE(Entry(2)->Find("LockImage")->activeSelf());
}

TEST_F(MenuTest, ArrowsStepTheLevelListAndKeepTheHighlightInView) {
  OpenMenu();
  OpenLevels();
  auto* l = Levels();
  float x0 = ContentX();
  // Right: index and the content shift 197 * max(0, index - 2).
  int expectShift[] = {0, 0, 1, 2};
  for (int i = 1; i <= 4; ++i) {
    Tap(KeyCode::RightArrow);
    EXPECT_EQ(l->curIndex, i);
    EXPECT_FLOAT_EQ(ContentX(), x0 - 197.0f * expectShift[i - 1 < 0 ? 0 : i - 1]) << i;
  }
  Tap(KeyCode::RightArrow);  // the last one: nothing moves
  EXPECT_EQ(l->curIndex, 4);
  EXPECT_FLOAT_EQ(ContentX(), x0 - 2 * 197.0f);
  for (int i = 3; i >= 0; --i) {
    Tap(KeyCode::LeftArrow);
    EXPECT_EQ(l->curIndex, i);
    EXPECT_FLOAT_EQ(ContentX(), x0 - 197.0f * std::max(0, i - 2)) << i;
  }
  Tap(KeyCode::LeftArrow);
  EXPECT_EQ(l->curIndex, 0);
  EXPECT_FLOAT_EQ(ContentX(), x0);
}

TEST_F(MenuTest, LockedMissionClickOnlyClicksOpenMissionStarts) {
  OpenMenu();
  OpenLevels();
  int clicks = ui->asButtonClick->playCount();
  calls.clear();
  Tap(KeyCode::RightArrow);
  Tap(KeyCode::DownArrow);  // mission 2 is locked
  EXPECT_EQ(Count("CreateAsSingle(1,1)"), 0);
  // The move and the press each click; the locked mission starts nothing.
  EXPECT_EQ(ui->asButtonClick->playCount(), clicks + 2);
  EXPECT_TRUE(Shown("PanelLevelChoice"));
  Tap(KeyCode::LeftArrow);
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(Count("CreateAsSingle(0,1)"), 1);
}

TEST_F(MenuTest, UpArrowLeavesTheLevelListForTheGrid) {
  OpenMenu();
  OpenLevels();
  EXPECT_FALSE(Shown("GameModel"));
  Tap(KeyCode::UpArrow);
  Frame();
  EXPECT_FALSE(Shown("PanelLevelChoice"));
  EXPECT_TRUE(Shown("GameModel"));
  EXPECT_EQ(Grid()->curIndex, 1);
}

TEST_F(MenuTest, WipeKeyWorksOnlyWithTheDeveloperSetting) {
  DataCenter::Instance().SetGold(500);
  OpenMenu();
  Tap(KeyCode::A);
  EXPECT_EQ(DataCenter::Instance().GetGold(), 500);
  Settings::Instance().Set("dev.enabled", "true");
  Tap(KeyCode::A);
  Settings::Instance().Set("dev.enabled", "false");
  DataCenter::ResetForTests();
  EXPECT_EQ(DataCenter::Instance().GetGold(), 0);
}

// The menu has its loop from its first frame (at launch too, before any match), and every move
// and press in the menus clicks, once, by keys, remote or pointer; the arrows of a match do not.
TEST_F(MenuTest, MenuMusicFromTheFirstFrameAndAClickOnEveryMoveAndPress) {
  auto loop = std::make_shared<AudioClip>();
  loop->name = "sound_UiBGM";
  loop->isMusic = true;
  loop->samples.assign(44100, 0);
  AudioClips::Register(loop);
  ui->OpenPlaneMain();
  EXPECT_EQ(ui->asBGM->clip, AudioClips::Get("sound_UiBGM"));
  EXPECT_TRUE(ui->asBGM->loop);
  EXPECT_EQ(ui->asBGM->playCount(), 1);
  Frame();
  // Back at the menu with the loop already playing (the results' home): it runs on.
  ui->OpenPlaneMain();
  Frame();
  if (ui->asBGM->isPlaying()) {
    EXPECT_EQ(ui->asBGM->playCount(), 1);
  }

  auto clicks = [&] { return ui->asButtonClick->playCount(); };
  int c = clicks();
  Tap(KeyCode::RightArrow);
  EXPECT_EQ(clicks(), c + 1) << "a move by the arrows";
  Tap(KeyCode::LeftArrow);
  EXPECT_EQ(clicks(), c + 2);
  // The settings' button: its own click and the pointer's land in one frame and sound once.
  Click(Find("GameModel")->children()[7].get());
  EXPECT_EQ(clicks(), c + 3) << "a pointer click on a tile";
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(clicks(), c + 4) << "a move inside the settings";
  Tap(KeyCode::Escape);
  EXPECT_EQ(clicks(), c + 5) << "back out of the settings";

  // In a match the arrows steer: no clicks.
  ui->OpenPlaneGameCtrl({1, 2});
  Frame();
  c = clicks();
  Tap(KeyCode::LeftArrow);
  Tap(KeyCode::RightArrow);
  EXPECT_EQ(clicks(), c);
}

// Every entry that opens a panel or a screen gives the focus back to itself when that closes,
// also when the menu is built anew after a screen (the seats, the replays).
TEST_F(MenuTest, ClosingWhatAnEntryOpenedPutsTheFocusBackOnThatEntry) {
  struct Case {
    int place;
    const char* opens;  // the panel or screen shown after confirm
    int closeKey;
  } cases[] = {
      {1, "PanelLevelChoice", KeyCode::Escape}, {2, "PanelLanServerList", KeyCode::Escape},
      {4, "PaneMall_new", KeyCode::Escape},      {7, "PanelSetup", KeyCode::Escape},
      {9, "PanelReplays", KeyCode::Escape},      {0, "PanelPlayerSelect", KeyCode::Escape},
      {1, "PanelLevelChoice", KeyCode::UpArrow}, {9, "PanelReplays", KeyCode::Escape},
  };
  OpenMenu();
  for (auto& c : cases) {
    SCOPED_TRACE(c.opens);
    ASSERT_EQ(Panel()->name(), "PanelMain_new");
    // Walked there with the arrows from wherever the focus is.
    while (Grid()->curIndex < c.place) Tap(KeyCode::RightArrow);
    while (Grid()->curIndex > c.place) Tap(KeyCode::LeftArrow);
    Tap(KeyCode::Confirm);
    Frame();
    Frame();
    EXPECT_TRUE(Shown(c.opens) || Panel()->name() == c.opens);
    // The grid's key hints show exactly with the grid (the settings open over it).
    if (Panel()->name() == "PanelMain_new") { EXPECT_EQ(Shown("Hints"), Shown("GameModel")); }
    Tap(c.closeKey);
    Frame();
    Frame();
    Frame();
    ASSERT_EQ(Panel()->name(), "PanelMain_new");
    EXPECT_FALSE(Shown(c.opens));
    EXPECT_TRUE(Shown("Hints"));
    EXPECT_EQ(Grid()->curIndex, c.place);
    const Color lime(138 / 255.0f, 1, 0, 1);
    EXPECT_EQ(Grid()->models[c.place]->GetComponent<ui::Image>()->color, lime) << "the highlight shows it";
  }
  // A screen run from an entry (a match from the level list) comes back to it as well: the menu
  // built anew focuses the entry that opened it.
  Grid()->SetSelectMode(1);
  Tap(KeyCode::Confirm);
  Frame();
  ui->OpenPlaneMain();
  Frame();
  Frame();
  EXPECT_EQ(Grid()->curIndex, 1);
}
