// Pictures of the menu and results screens drawn by the software renderer at phone, TV, desktop
// and tablet sizes, kept under the build directory (ui_b-shots/) for people to look at; the
// checks are that every screen draws and keeps its parts inside the screen.
#include <filesystem>

#include "app/flow/ResultsFlow.h"
#include "engine/Renderer.h"
#include "match/Role.h"
#include "tests/menus_and_results/UiBFixture.h"
#include "ui/PanelGameModel.h"

using namespace engine;
namespace fs = std::filesystem;

class ShotsTest : public UiBTest {
 protected:
  void SetUp() override {
    UiBTest::SetUp();
    dir = fs::path(WB_BIN_DIR).parent_path() / "ui_b-shots";
    fs::create_directories(dir);
  }
  void TearDown() override {
    renderer.reset();
    UiBTest::TearDown();
  }
  void Size(int w, int h) {
    // Drawn only when a picture is taken, so the frames in between stay cheap.
    renderer = std::make_unique<Renderer>();
    ASSERT_TRUE(renderer->CreateOffscreen(w, h));
    ui::UISystem::Instance().SetScreenSize(w, h);
  }
  void Shot(const std::string& name) {
    RunFor(0.5);  // tweens settle
    renderer->DrawFrame();
    EXPECT_TRUE(renderer->SavePNG((dir / name).string())) << name;
  }
  // Every visible element of the open screen sits inside the screen.
  void ExpectInside(GameObject* o, int w, int h) {
    if (!o->activeInHierarchy()) return;
    if (o->GetComponent<ui::Button>() || o->GetComponent<ui::Text>()) {
      ui::Rect r = ui::RT(o)->ScreenRect();
      if (r.w > 0 && r.h > 0 && r.w < w && r.h < h && !IsInsideMask(o)) {
        EXPECT_GE(r.x, -1) << o->Path() << " at " << w << "x" << h;
        EXPECT_GE(r.y, -1) << o->Path() << " at " << w << "x" << h;
        EXPECT_LE(r.x + r.w, w + 1) << o->Path() << " at " << w << "x" << h;
        EXPECT_LE(r.y + r.h, h + 1) << o->Path() << " at " << w << "x" << h;
      }
    }
    for (auto& c : o->children()) ExpectInside(c.get(), w, h);
  }
  static bool IsInsideMask(GameObject* o) {
    for (GameObject* p = o->parent(); p; p = p->parent())
      if (p->GetComponent<ui::RectMask>()) return true;
    return false;
  }
  fs::path dir;
  std::unique_ptr<Renderer> renderer;
};

TEST_F(ShotsTest, MainMenuAndSubPanelsAtEveryScreenSize) {
  struct Screen {
    const char* name;
    int w, h;
  } screens[] = {{"desktop", 1280, 720}, {"tv", 1920, 1080}, {"phone", 2340, 1080}, {"tablet", 1024, 768}};
  DataCenter::Instance().SetGold(356);
  DataCenter::Instance().SetLevelStarNumByID(0, 3);
  DataCenter::Instance().SetLevelRecordById(0, 9040);
  DataCenter::Instance().SetLevelRecord3rById(0, 30005);
  DataCenter::Instance().SetLevelStarNumByID(1, 1);
  for (auto& s : screens) {
    Size(s.w, s.h);
    OpenMenu();
    std::string n = s.name;
    ExpectInside(Panel(), s.w, s.h);
    Shot("menu_" + n + ".png");
    Find("GameModel")->GetComponent<PanelGameModel>()->EnterMode(1);
    Frame();
    ExpectInside(Panel(), s.w, s.h);
    Shot("levels_" + n + ".png");
    Tap(KeyCode::UpArrow);
    Find("GameModel")->GetComponent<PanelGameModel>()->EnterMode(7);
    Frame();
    ExpectInside(Panel(), s.w, s.h);
    Shot("settings_" + n + ".png");
    Tap(KeyCode::Escape);
    State_Main::Instance()->ShowLanServerListPanel();
    Frame();
    ExpectInside(Panel(), s.w, s.h);
    Shot("lan_" + n + ".png");
  }
}

TEST_F(ShotsTest, MissionResultWithStarsAndGoldAndTheRanking) {
  Size(1280, 720);
  GameLogic::Instance()._gameModel = GameModel::Single;
  auto* strip = ResaultTitleCtrl::Instance();
  strip->Show();
  int times[] = {10000, 11020, 12345};
  for (int r = 1; r <= 3; ++r) {
    strip->setYesOrNo(r, true);
    strip->setTime(r, times[r - 1]);
  }
  flow::OpenMissionResults(2, 3, true, 12345);
  ExpectInside(Panel(), 1280, 720);
  Shot("result_mission_won.png");
  strip->ClearTitle();
  strip->setYesOrNo(1, false);
  strip->setTime(1, 7000);
  strip->setYesOrNo(2, false);
  strip->setTime(2, 6540);
  flow::OpenMissionResults(2, 2, false, 6540);
  Shot("result_mission_lost.png");
  strip->Hide();

  GameLogic::Instance()._gameModel = GameModel::Multi;
  std::vector<GameObjectPtr> objs;
  std::vector<Role*> list;
  int ids[] = {5, 2, 6, 1, 4, 3};
  int life[] = {6020, 14500, 23007, 31250, 40990, 40990};
  for (int i = 0; i < 6; ++i) {
    objs.push_back(GameObject::Create("Role_" + std::to_string(ids[i])));
    auto* r = objs.back()->AddComponent<Role>();
    r->_id = ids[i];
    r->lifeTime = life[i];
    list.push_back(r);
  }
  flow::OpenStandings(list, GameLogic::Instance().getRoleColors());
  ExpectInside(Panel(), 1280, 720);
  Shot("result_ranking.png");
}

namespace {
// Visible labels whose text runs out of their box (after the labels have fitted themselves),
// and labels bound to a text key that still show another language.
void CollectClipped(GameObject* o, std::vector<std::string>& out) {
  if (!o->activeInHierarchy()) return;
  if (auto* t = o->GetComponent<ui::Text>(); t && o->tag.rfind("lang:", 0) == 0) {
    std::string want = LanguageData::Instance().GetText(o->tag.substr(5), "");
    if (want != LanguageData::Missing && t->text != want)
      out.push_back(o->Path() + " shows '" + t->text + "' instead of '" + want + "'");
  }
  if (auto* t = o->GetComponent<ui::Text>(); t && !t->text.empty()) {
    Vec2 box = ui::RT(o)->size();
    bool wrap = t->horizontalOverflow == ui::HorizontalWrap::Wrap;
    Vec2 p = t->PreferredSize(wrap ? box.x : 0);
    if (box.x > 0 && (p.x > box.x + 1 || (wrap && box.y > 0 && p.y > box.y + 1)))
      out.push_back(o->Path() + " '" + t->text + "' needs " + std::to_string(int(p.x)) + "x" +
                    std::to_string(int(p.y)) + " in " + std::to_string(int(box.x)) + "x" + std::to_string(int(box.y)));
  }
  for (auto& c : o->children()) CollectClipped(c.get(), out);
}
}  // namespace

// Every screen in each of the five languages at the smallest phone size and the widest one:
// nothing leaves the screen and no label is cut off. Pictures of each are kept as well.
TEST_F(ShotsTest, EveryScreenInEveryLanguageFitsItsTexts) {
  struct Screen {
    const char* name;
    int w, h;
  } screens[] = {{"phone960", 960, 540}, {"phone2340", 2340, 1080}};
  GameLogic::Instance()._gameModel = GameModel::Multi;
  for (const char* lang : {"en", "zh", "zh_t", "ja", "ko"}) {
    for (auto& s : screens) {
      SCOPED_TRACE(std::string(lang) + " " + s.name);
      Size(s.w, s.h);
      LanguageData::Instance().SetLang(lang);
      std::string tag = std::string(lang) + "_" + s.name;
      auto check = [&](const std::string& shot) {
        RunFor(0.3);
        ExpectInside(Panel(), s.w, s.h);
        std::vector<std::string> clipped;
        CollectClipped(Panel(), clipped);
        for (auto& c : clipped) ADD_FAILURE() << c;
        if (!shot.empty()) Shot(shot + "_" + tag + ".png");
      };
      OpenMenu();
      check("menu");
      Find("GameModel")->GetComponent<PanelGameModel>()->EnterMode(1);
      check("levels");
      Tap(KeyCode::UpArrow);
      Find("GameModel")->GetComponent<PanelGameModel>()->EnterMode(7);
      check("settings");
      Tap(KeyCode::Escape);
      State_Main::Instance()->ShowLanServerListPanel();
      check("lan");
      ui->StartMultiGame();
      check("seats");
      ui->OpenPlaneGameCtrl({1, 2, 3, 4}, true);
      check("match");
      GameLogic::Instance().Clear();
      // A mission passed in three rounds: stars, message, gold and all four buttons.
      GameLogic::Instance()._gameModel = GameModel::Single;
      auto* strip = ResaultTitleCtrl::Instance();
      strip->Show();
      for (int r = 1; r <= 3; ++r) {
        strip->setYesOrNo(r, true);
        strip->setTime(r, 10000 + 1111 * r);
      }
      flow::OpenMissionResults(2, 3, true, 13333);
      check("result");
      strip->Hide();
      GameLogic::Instance().Clear();
      GameLogic::Instance()._gameModel = GameModel::Multi;
    }
  }
  LanguageData::Instance().SetLang("en");
}
