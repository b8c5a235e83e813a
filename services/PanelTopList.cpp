// Leaderboard and achievements panels: built when created, shown through the menu hub.
#include "services/PanelTopList.h"

#include <string>

#include "data/AdventureConfigManager.h"
#include "engine/Clock.h"
#include "engine/Input.h"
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

void PanelTopList::Awake() {
  auto entries = AdventureConfigManager::Instance().topListConfig().getRandomData(EntryCount);
  if (UguiScrollView* view = ScrollViewOf(gameObject())) {
    view->InitView(static_cast<int>(entries.size()));
    for (size_t i = 0; i < view->itemArray.size() && i < entries.size(); ++i) {
      engine::GameObject* item = view->itemArray[i];
      SetChildText(item, "Text", entries[i].playerName);
      SetChildText(item, "Text1", entries[i].danName);
      SetChildText(item, "Text2", std::to_string(entries[i].num));
    }
  }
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
