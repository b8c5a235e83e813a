// Leaderboard and achievements panels: built when created, shown through the menu hub.
#include "services/PanelTopList.h"

#include <utility>
#include <cstdio>
#include <string>
#include <vector>

#include "data/DataCenter.h"
#include "data/GameConfig.h"
#include "data/LanguageData.h"
#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Settings.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Button.h"
#include "services/PanelAchieve.h"
#include "services/ScoreClient.h"
#include "ui/State_Main.h"
#include "ui/UIManger.h"
#include "ui/UguiScrollView.h"

namespace {

// Does nothing when the child is absent or carries no Text, so a layout may leave out any of the
// optional lines that Fill and ShowName write.
void SetChildText(engine::GameObject* item, const char* child, const std::string& text) {
  if (engine::GameObject* o = item->Find(child))
    if (auto* t = o->GetComponent<engine::ui::Text>()) t->text = text;
}

// Null when the panel, its ScrollView child or the UguiScrollView component is missing; callers
// test the result before use.
UguiScrollView* ScrollViewOf(engine::GameObject* panel) {
  engine::GameObject* sv = panel ? panel->Find("ScrollView") : nullptr;
  return sv ? sv->GetComponent<UguiScrollView>() : nullptr;
}

// The close button of either panel, if the layout has one.
template <class P>
void BindClose(engine::GameObject* panel, P* self) {
  if (!panel) return;
  // The listener keeps a bare pointer to the panel component, so that component has to live as
  // long as the button can be clicked.
  if (engine::GameObject* close = panel->FindDeep("BtnClose"))
    if (auto* b = close->GetComponent<engine::ui::Button>()) b->onClick.AddListener([self] { self->HideSelf(); });
}

bool BackKeyDown() {
  using engine::Input;
  return Input::GetKeyDown(engine::KeyCode::Escape) || Input::GetKeyDown(engine::KeyCode::UpArrow);
}

// Shared ending of both panels' HideSelf: the panel is hidden before the game mode panel is
// brought back.
void CloseAndReturn(engine::GameObject* panel) {
  if (UIManger* ui = UIManger::Instance()) ui->PlayButtonClick();
  if (panel) panel->SetActive(false);
  State_Main::Instance()->ShowGameModelPanel();
}

}  // namespace

// Builds the complete row list first, then matches the scroll items to it, because the item count
// depends on how many headings, notes and scores apply. It runs at creation, at each opening, on a
// mission change, after an accepted rename and when a newer board arrives.
void PanelTopList::Fill() {
  struct Row {
    std::string name, middle, time;
    int kind = 0;  // 0 a player, 1 a heading or note, 2 this player
  };
  std::vector<Row> rows;
  auto& dc = DataCenter::Instance();
  auto& lang = LanguageData::Instance();
  auto text = [&](const std::string& key) { return lang.GetText(key, ""); };
  // Splits milliseconds into whole seconds and the rest: 83456 passes 83 and 456 to the language's
  // format.
  auto seconds = [&](int ms) { return LanguageData::FormatArgs(text("time.seconds"), ms / 1000, ms % 1000); };
  ScoreClient& client = ScoreClient::Instance();
  // One local copy serves the whole fill, so the rows, the status line and _shownFetch all
  // describe the same fetch.
  const ScoreClient::Cached board = client.cached(_level);
  const bool online = client.configured();
  const std::string me = client.playerId();

  std::string status;
  // A cached board is shown even when no server is configured, with the status text telling the
  // two cases apart. Without one, only the status explains why, and the player's own records still
  // follow.
  if (board.has) {
    status = LanguageData::FormatArgs(text(online ? "toplist.fetched" : "toplist.offline"), board.fetchedUtc);
    rows.push_back({text("toplist.global"), "", "", 1});
    if (board.board.top.empty()) rows.push_back({text("toplist.empty"), "", "", 1});
    // Keeps the player from being listed twice. Rows are matched by player id, not name; if ten
    // top rows hold no match and the player ranks 37th, a "37." row is added after them, while a
    // match within the top is highlighted in place.
    bool mineShown = false;
    for (const scores::BoardRow& r : board.board.top) {
      const bool mine = r.player == me;
      mineShown |= mine;
      rows.push_back({std::to_string(r.rank) + ". " + r.name, mine ? text("name.you") : "", seconds(r.ms), mine ? 2 : 0});
    }
    if (board.board.hasMine && !mineShown)
      rows.push_back({std::to_string(board.board.mine.rank) + ". " + board.board.mine.name, text("name.you"),
                      seconds(board.board.mine.ms), 2});
    else if (!board.board.hasMine)
      rows.push_back({text("toplist.notranked"), "", "", 1});
    if (!board.board.others.empty()) {
      rows.push_back({text("toplist.playedwith"), "", "", 1});
      for (const scores::BoardRow& r : board.board.others)
        rows.push_back({std::to_string(r.rank) + ". " + r.name, "", seconds(r.ms), 0});
    }
  } else {
    status = text(online ? "toplist.fetching" : "toplist.noserver");
  }
  rows.push_back({text("toplist.own"), "", "", 1});
  const int best3 = dc.GetLevelRecord3rByID(_level), best = dc.GetLevelRecordByID(_level);
  rows.push_back({text("toplist.best3"), "", best3 > 0 ? seconds(best3) : text("toplist.notime"), 2});
  rows.push_back({text("toplist.bestround"), "", best > 0 ? seconds(best) : text("toplist.notime"), 2});
  if (const size_t waiting = client.queued(); waiting > 0)
    rows.push_back({LanguageData::FormatArgs(text("toplist.queued"), static_cast<int>(waiting)), "", "", 1});
  // Update compares this with the cached fetch time every 30th frame and fills again when they
  // differ.
  _shownFetch = board.fetchedUtc;

  engine::GameObject* panel = gameObject();
  std::string mission = text("misson.00");
  // Levels count from 0 but are shown from 1, so _level 0 reads as mission 1. A text without the
  // placeholder stays unchanged.
  if (auto at = mission.find("{0}"); at != std::string::npos) mission.replace(at, 3, std::to_string(_level + 1));
  SetChildText(panel, "Card/Mission/Text", mission);
  SetChildText(panel, "Card/Status", status);
  ShowName();
  if (UguiScrollView* view = ScrollViewOf(panel)) {
    // Filled again at each opening: the rows of the last one are reused, or replaced.
    if (view->itemArray.size() != rows.size()) {
      // The old items are destroyed at once and their pointers cleared before InitView, so that
      // the array never mixes stale rows with new ones.
      for (engine::GameObject* old : view->itemArray) engine::DestroyImmediate(old);
      view->itemArray.clear();
      view->InitView(static_cast<int>(rows.size()));
    }
    const engine::Color light(0.96f, 0.97f, 1.0f, 1), dim(0.72f, 0.76f, 0.88f, 1), gold(1.0f, 0.80f, 0.26f, 1);
    for (size_t i = 0; i < view->itemArray.size() && i < rows.size(); ++i) {
      engine::GameObject* item = view->itemArray[i];
      SetChildText(item, "Text", rows[i].name);
      SetChildText(item, "Text1", rows[i].middle);
      SetChildText(item, "Text2", rows[i].time);
      if (engine::GameObject* o = item->Find("Text"))
        if (auto* t = o->GetComponent<engine::ui::Text>()) {
          // Set for each row, plain ones included, because a reused item still has the colour and
          // weight of its previous content.
          t->color = rows[i].kind == 1 ? dim : rows[i].kind == 2 ? gold : light;
          t->bold = rows[i].kind == 1;
        }
    }
  }
}

// Separate from Fill so that each typed character redraws just this line and not the whole list.
// The underscore stands in for a cursor.
void PanelTopList::ShowName() {
  auto& lang = LanguageData::Instance();
  std::string line;
  if (_editing)
    line = LanguageData::FormatArgs(lang.GetText("toplist.nameedit", ""), _typed + "_");
  else
    line = LanguageData::FormatArgs(lang.GetText("toplist.name", ""), ScoreClient::Instance().displayName());
  if (!_nameNote.empty()) line += "  \xC2\xB7  " + _nameNote;
  SetChildText(gameObject(), "Card/Name/Text", line);
}

void PanelTopList::BeginNameEdit() {
  _editing = true;
  _typed = ScoreClient::Instance().displayName();
  _nameNote.clear();
  ShowName();
}

// With keep false the typed text is dropped. An unchanged name skips SetName; an empty result from
// SetName means accepted, and only then is the name saved and the list refilled. Any other result
// leaves editing on, with the typed text intact.
void PanelTopList::EndNameEdit(bool keep) {
  _editing = false;
  _nameNote.clear();
  if (keep && _typed != ScoreClient::Instance().displayName()) {
    if (ScoreClient::Instance().SetName(_typed).empty()) {
      engine::Settings::Instance().SetPersistent("player.name", _typed);
      Fill();
    } else {
      _editing = true;  // still typing: the note says what is wrong
      _nameNote = LanguageData::Instance().GetText("toplist.namebad", "");
    }
  }
  ShowName();
}

void PanelTopList::ShowMission(int level) {
  const int n = scores::MISSION_COUNT;
  // Wraps in both directions. C++'s % keeps the sign, so with 10 missions level -1 gives -1, then
  // 9, then 9; level 10 gives 0.
  _level = ((level % n) + n) % n;
  Fill();
}

void PanelTopList::Awake() {
  Fill();
  BindClose(gameObject(), this);
  if (engine::GameObject* n = gameObject()->FindDeep("Name"))
    if (auto* button = n->GetComponent<engine::ui::Button>()) button->onClick.AddListener([this] {
      // A click during editing is ignored, since BeginNameEdit would overwrite the typed text with
      // the current name.
      if (!_editing) BeginNameEdit();
    });
  // The step is copied into each listener, because the loop variable is gone by the time a click
  // arrives.
  for (const auto& [name, step] : {std::pair{"BtnPrev", -1}, std::pair{"BtnNext", 1}})
    if (engine::GameObject* b = gameObject()->FindDeep(name))
      if (auto* button = b->GetComponent<engine::ui::Button>())
        button->onClick.AddListener([this, step = step] {
          if (UIManger* ui = UIManger::Instance()) ui->PlayButtonClick();
          ShowMission(_level + step);
        });
  _showId = State_Main::Instance()->ShowTopListPanelEvent.Subscribe([this] { show(); });
  gameObject()->SetActive(false);
}

// The subscribed handler captures this object, so it must be removed before the object goes away.
void PanelTopList::OnDestroy() {
  State_Main::Instance()->ShowTopListPanelEvent.Unsubscribe(_showId);
  _showId = 0;
}


void PanelTopList::Update() {
  // Skips the frame in which show() ran, so the key press that opened the panel is not also taken
  // as a command here.
  if (engine::Time::frameCount() == _shownFrame) return;
  using engine::Input;
  if (_editing) {
    // Typing owns the keys: no mission steps, no closing, until Enter or Esc.
    if (Input::GetKeyDown(engine::KeyCode::Escape)) return EndNameEdit(false);
    if (Input::GetKeyDown(engine::KeyCode::Confirm)) return EndNameEdit(true);
    bool changed = false;
    if (Input::GetKeyDown(engine::KeyCode::Backspace) && !_typed.empty()) {
      // One character, not one byte: drop the UTF-8 continuation bytes with it.
      size_t cut = _typed.size() - 1;
      while (cut > 0 && (static_cast<unsigned char>(_typed[cut]) & 0xC0) == 0x80) --cut;
      // For "a" followed by a two-byte letter, cut starts at 2, steps back to the lead byte at 1,
      // and the erase leaves "a".
      _typed.erase(cut);
      changed = true;
    }
    const std::string& typed = Input::TextThisFrame();
    // The limit counts bytes, not characters, and is tested before the frame's text is added.
    if (!typed.empty() && _typed.size() < 64) {
      _typed += typed;
      changed = true;
    }
    if (changed) {
      // The note concerned the rejected text, so it goes as soon as that text changes.
      _nameNote.clear();
      ShowName();
    }
    return;
  }
  if (Input::GetKeyDown(engine::KeyCode::Tab)) return BeginNameEdit();
  if (BackKeyDown()) return HideSelf();
  if (Input::GetKeyDown(engine::KeyCode::LeftArrow)) ShowMission(_level - 1);
  if (Input::GetKeyDown(engine::KeyCode::RightArrow)) ShowMission(_level + 1);
  // A board fetched while the panel is open shows at once.
  if (engine::Time::frameCount() % 30 == 0 && ScoreClient::Instance().cached(_level).fetchedUtc != _shownFetch) Fill();
}

void PanelAchieve::Update() {
  if (engine::Time::frameCount() != _shownFrame && BackKeyDown()) HideSelf();
}

// Fill shows what is cached at this moment; boards that arrive later are picked up by the check in
// Update.
void PanelTopList::show() {
  ScoreClient::Instance().Kick();  // asks for fresh boards now
  Fill();  // the records may have moved since the menu was built
  _shownFrame = engine::Time::frameCount();
  gameObject()->SetActive(true);
}
void PanelTopList::HideSelf() {
  // An unfinished edit is abandoned, so the next opening starts with the accepted name and with
  // the keys free for navigation.
  _editing = false;
  _nameNote.clear();
  CloseAndReturn(gameObject());
}

void PanelAchieve::Awake() {
  // The rows are created once here; show() only reveals them and does not rebuild the list.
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
  // Stamped before activation so that Update ignores the closing keys for the rest of this frame.
  _shownFrame = engine::Time::frameCount();
  gameObject()->SetActive(true);
}
void PanelAchieve::HideSelf() { CloseAndReturn(gameObject()); }
