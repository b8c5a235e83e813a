// Leaderboard and achievements panels: built when created, shown through the menu hub.
#include "services/PanelTopList.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "data/AdventureConfigManager.h"
#include "data/DataCenter.h"
#include "data/GameConfig.h"
#include "data/LanguageData.h"
#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Button.h"
#include "services/PanelAchieve.h"
#include "ui/State_Main.h"
#include "ui/UIManger.h"
#include "ui/UguiScrollView.h"

namespace {

void SetChildText(engine::GameObject* item, const char* child, const std::string& text) {
  if (engine::GameObject* o = item->Find(child))
    if (auto* t = o->GetComponent<engine::ui::Text>()) t->text = text;
}

UguiScrollView* ScrollViewOf(engine::GameObject* panel) {
  engine::GameObject* sv = panel ? panel->Find("ScrollView") : nullptr;
  return sv ? sv->GetComponent<UguiScrollView>() : nullptr;
}

// The close button of either panel, if the layout has one.
template <class P>
void BindClose(engine::GameObject* panel, P* self) {
  if (!panel) return;
  if (engine::GameObject* close = panel->FindDeep("BtnClose"))
    if (auto* b = close->GetComponent<engine::ui::Button>()) b->onClick.AddListener([self] { self->HideSelf(); });
}

bool BackKeyDown() {
  using engine::Input;
  return Input::GetKeyDown(engine::KeyCode::Escape) || Input::GetKeyDown(engine::KeyCode::UpArrow);
}

void CloseAndReturn(engine::GameObject* panel) {
  if (UIManger* ui = UIManger::Instance()) ui->PlayButtonClick();
  if (panel) panel->SetActive(false);
  State_Main::Instance()->ShowGameModelPanel();
}

}  // namespace

void PanelTopList::Fill() {
  // Without a platform service: this player's own best times first, one row per mission with a
  // record, then the table's highest entries, the same at every opening (not a fresh draw).
  struct Row {
    std::string name, rank, score;
  };
  std::vector<Row> rows;
  auto& dc = DataCenter::Instance();
  auto& lang = LanguageData::Instance();
  auto text = [&](const std::string& key, const std::string& fallback) {
    std::string t = lang.GetText(key, "");
    return t == LanguageData::Missing || t.empty() ? fallback : t;
  };
  for (int level = 0; level < GameConfig::Instance().MaxMissionCount && static_cast<int>(rows.size()) < EntryCount; ++level) {
    int best = dc.GetLevelRecord3rByID(level);
    if (best <= 0) best = dc.GetLevelRecordByID(level);
    if (best <= 0) continue;
    std::string mission = text("misson.00", "Level {0}");
    if (auto at = mission.find("{0}"); at != std::string::npos) mission.replace(at, 3, std::to_string(level + 1));
    rows.push_back({text("name.you", "You"), mission,
                    LanguageData::FormatArgs(text("time.seconds", "{0}.{1:000}s"), best / 1000, best % 1000)});
  }
  // The table names its rank titles in English; the screen shows them in the player's language.
  auto rank = [&](const std::string& title) {
    std::string key = "toplist.rank.";
    for (char c : title)
      if (c != ' ') key += char(std::tolower(static_cast<unsigned char>(c)));
    return text(key, title);
  };
  for (const auto& e : AdventureConfigManager::Instance().topListConfig().getTopData(EntryCount - static_cast<int>(rows.size())))
    rows.push_back({e.playerName, rank(e.danName), std::to_string(e.num)});
  if (UguiScrollView* view = ScrollViewOf(gameObject())) {
    // Filled again at each opening: the rows of the last one are reused, or replaced.
    if (view->itemArray.size() != rows.size()) {
      for (engine::GameObject* old : view->itemArray) engine::DestroyImmediate(old);
      view->itemArray.clear();
      view->InitView(static_cast<int>(rows.size()));
    }
    for (size_t i = 0; i < view->itemArray.size() && i < rows.size(); ++i) {
      engine::GameObject* item = view->itemArray[i];
      SetChildText(item, "Text", rows[i].name);
      SetChildText(item, "Text1", rows[i].rank);
      SetChildText(item, "Text2", rows[i].score);
    }
  }
}

void PanelTopList::Awake() {
  Fill();
  BindClose(gameObject(), this);
  _showId = State_Main::Instance()->ShowTopListPanelEvent.Subscribe([this] { show(); });
  gameObject()->SetActive(false);
}

void PanelTopList::OnDestroy() {
  State_Main::Instance()->ShowTopListPanelEvent.Unsubscribe(_showId);
  _showId = 0;
}


void PanelTopList::Update() {
  if (engine::Time::frameCount() != _shownFrame && BackKeyDown()) HideSelf();
}

void PanelAchieve::Update() {
  if (engine::Time::frameCount() != _shownFrame && BackKeyDown()) HideSelf();
}

void PanelTopList::show() {
  Fill();  // the records may have moved since the menu was built
  _shownFrame = engine::Time::frameCount();
  gameObject()->SetActive(true);
}
void PanelTopList::HideSelf() { CloseAndReturn(gameObject()); }

void PanelAchieve::Awake() {
  if (UguiScrollView* view = ScrollViewOf(gameObject())) view->InitView(ItemCount);
  BindClose(gameObject(), this);
  _showId = State_Main::Instance()->ShowAchieventPanelEvent.Subscribe([this] { show(); });
  gameObject()->SetActive(false);
}

void PanelAchieve::OnDestroy() {
  State_Main::Instance()->ShowAchieventPanelEvent.Unsubscribe(_showId);
  _showId = 0;
}

void PanelAchieve::show() {
  _shownFrame = engine::Time::frameCount();
  gameObject()->SetActive(true);
}
void PanelAchieve::HideSelf() { CloseAndReturn(gameObject()); }
