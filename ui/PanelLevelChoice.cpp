// The mission list: each level's card, the lock rule, and starting a level.
#include "ui/PanelLevelChoice.h"

#include <string>

#include "data/DataCenter.h"
#include "data/GameConfig.h"
#include "data/LanguageData.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/ui/UI.h"
#include "ui/ResaultTitle.h"
#include "ui/StarCtrl.h"
#include "ui/State_Main.h"
#include "ui/UIManger.h"
#include "ui/UguiScrollView.h"
#include "ui/ViewBits.h"

using namespace engine;

namespace {
const Color kSelected(138 / 255.0f, 1.0f, 0.0f, 1.0f);

std::string Text(const std::string& key) { return LanguageData::Instance().GetText(key, ""); }
}  // namespace

// Level 0 is open from the start; each later level opens once the level before it has at least 2
// stars. Level 3, for example, stays locked while level 2 has 0 or 1.
bool PanelLevelChoice::IsLock(int levelID) {
  if (levelID == 0) return false;
  return DataCenter::Instance().GetLevelStarNumByID(levelID - 1) < 2;
}

// Records are whole numbers split by 1000: 83456 fills the text with 83 and 456. Zero means no
// record yet and picks the other text.
std::string PanelLevelChoice::getRecordById(int id) {
  int r = DataCenter::Instance().GetLevelRecordByID(id);
  if (r == 0) return Text("misson.no_best_record");
  return ResaultTitle::FormatText(Text("misson.best_time"), {r / 1000, r % 1000});
}

std::string PanelLevelChoice::getRecord3rById(int id) {
  int r = DataCenter::Instance().GetLevelRecord3rByID(id);
  if (r == 0) return Text("misson.no_pass_record");
  return ResaultTitle::FormatText(Text("misson.pass_time"), {r / 1000, r % 1000});
}

// The index i is the zero-based level id, while the title gets i + 1, so level 0 reads as number
// 1. Start() and ChangeLanguage() share this, so only language-dependent labels belong here.
void PanelLevelChoice::SetTexts(GameObject* entry, int i) {
  viewbits::SetLabel(entry->Find("Text"), ResaultTitle::FormatText(Text(levelName[i]), {i + 1}));
  viewbits::SetLabel(entry->Find("Unlock/1star/TextRecord"), getRecordById(i));
  viewbits::SetLabel(entry->Find("Unlock/3star/TextRecord"), getRecord3rById(i));
  viewbits::SetLabel(entry->Find("LockImage/Hint"), ResaultTitle::TextOr("misson.locked", ""));
}

void PanelLevelChoice::Start() {
  GameObject* self = gameObject();
  GameObject* sv = self->Find("Image/ScrollView");
  auto* view = sv ? sv->GetComponent<UguiScrollView>() : nullptr;
  if (!content && sv) content = sv->Find("Viewport/Content");
  if (view) {
    view->InitView(static_cast<int>(levelName.size()));
    for (int i = 0; i < static_cast<int>(view->itemArray.size()); ++i) {
      GameObject* entry = view->itemArray[i];
      SetTexts(entry, i);
      if (auto* b = entry->GetComponent<ui::Button>()) {
        // The listener holds a weak handle, so a click that comes after the card is destroyed does
        // nothing.
        GameObjectWeak w = entry->Weak();
        b->onClick.AddListener([this, w] {
          if (auto e = w.lock()) onClickLevelEvent(e.get());
        });
      }
      // Cards are added in id order, and ChangeLanguage() relies on a card's place here being its
      // level id.
      levels.push_back(entry);
      bool locked = IsLock(i);
      if (auto* l = entry->Find("LockImage")) l->SetActive(locked);
      if (auto* u = entry->Find("Unlock")) u->SetActive(!locked);
      if (auto* sc = entry->GetComponent<StarCtrl>()) sc->setStarNum(DataCenter::Instance().GetLevelStarNumByID(i));
      viewbits::SetLabel(entry->Find("GiftNum"), std::to_string(GameConfig::getMissonGift(i)));
    }
  } else {
    Log::Warning("PanelLevelChoice: no list view at Image/ScrollView");
  }
  // Passing curIndex itself just tints that card; with no cards the range check returns first.
  SetSelectLevel(curIndex);
  if (auto* back = self->Find("Image/BtnBack"))
    if (auto* b = back->GetComponent<ui::Button>()) b->onClick.AddListener([this] { HideSelf(); });
  // Subscribe before hiding below: this event is what brings the hidden panel back through show().
  _showSub = State_Main::Instance()->ShowSingleLevelPanelEvent.Scoped([this] { show(); });
  _langSub = LanguageData::Instance().ChangedLanguageEvent.Add([this] { ChangeLanguage(); });
  self->SetActive(false);
}

// Both callbacks capture this panel, so they must be detached before it goes. A _langSub of 0
// means nothing is subscribed.
void PanelLevelChoice::OnDestroy() {
  _showSub.Reset();
  if (_langSub) LanguageData::Instance().ChangedLanguageEvent.Remove(_langSub);
  _langSub = 0;
}

void PanelLevelChoice::show() {
  gameObject()->SetActive(true);
  _shownFrame = Time::frameCount();
}

void PanelLevelChoice::HideSelf() {
  if (auto* m = UIManger::Instance()) m->PlayButtonClick();
  gameObject()->SetActive(false);
  State_Main::Instance()->ShowGameModelPanel();
}

void PanelLevelChoice::onClickLevelEvent(GameObject* entry) {
  if (!entry) return;
  auto* m = UIManger::Instance();
  if (m) m->PlayButtonClick();
  int levelID = 0;
  try {
    // The id comes from the entry's name, not its place in the list; a name that doesn't start
    // with a number throws and the click is dropped.
    levelID = std::stoi(entry->name());
  } catch (...) {
    Log::Warning("PanelLevelChoice: entry name is not a level id: ", entry->name());
    return;
  }
  // Locked cards keep their click listener and can be selected by the arrows, so the lock is
  // tested again here.
  if (levelID == 0 || !IsLock(levelID)) {
    if (m) m->StartSingleGame(levelID, 1);
  } else {
    Log::Info("PanelLevelChoice: mission ", levelID + 1, " is locked");
  }
}

// An id outside the list leaves the selection alone, so the arrows stop at both ends without
// wrapping. The old card must lose its tint before curIndex changes.
void PanelLevelChoice::SetSelectLevel(int id) {
  if (id < 0 || id >= static_cast<int>(levels.size())) return;
  if (id != curIndex) {
    viewbits::TintImage(levels[curIndex], Color::White());
    curIndex = id;
  }
  viewbits::TintImage(levels[id], kSelected);
}

void PanelLevelChoice::MoveContent(int num) {
  if (content) content->transform.localPosition.x += num * ItemStep;
}

void PanelLevelChoice::ChangeLanguage() {
  for (int i = 0; i < static_cast<int>(levels.size()); ++i) SetTexts(levels[i], i);
  if (auto* t = gameObject()->Find("Image/Title")) viewbits::SetLabel(t, ResaultTitle::TextOr("misson.title", "Missions"));
}

void PanelLevelChoice::Update() {
  // The key that opened the panel must not also act on it.
  if (Time::frameCount() == _shownFrame) return;
  int i = curIndex;
  if (Input::GetKeyDown(KeyCode::UpArrow) || Input::GetKeyDown(KeyCode::Escape)) {
    HideSelf();
    return;
  }
  // The bound check also covers an empty list, where there is no card to open.
  if ((Input::GetKeyDown(KeyCode::DownArrow) || Input::GetKeyDown(KeyCode::Confirm)) && curIndex < static_cast<int>(levels.size())) {
    onClickLevelEvent(levels[curIndex]);
    // Starting a mission replaces the whole menu.
    if (isDestroyed()) return;
  }
  if (Input::GetKeyDown(KeyCode::LeftArrow)) {
    i = i - 1;
    int before = curIndex;
    SetSelectLevel(i);
    // The strip moves back one step when the selection lands on index 2 or higher, mirroring the
    // right arrow's threshold of 3. Going right from 2 to 4 shifts it two steps, and going left
    // from 4 to 2 undoes both. Comparing with before keeps the strip still when the selection
    // didn't move.
    if (curIndex != before && curIndex >= 2) MoveContent(1);
  }
  if (Input::GetKeyDown(KeyCode::RightArrow)) {
    int before = curIndex;
    SetSelectLevel(i + 1);
    if (curIndex != before && curIndex >= 3) MoveContent(-1);
  }
}
