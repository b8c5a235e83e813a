// The settings sub-panel: language and volumes, kept in the settings file.
#include "ui/PanelSetup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/LanguageData.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/ui/UI.h"
#include "match/RolePalette.h"
#include "ui/ResaultTitle.h"
#include "ui/State_Main.h"
#include "ui/UIManger.h"
#include "ui/UguiScrollView.h"
#include "ui/ViewBits.h"

using namespace engine;

namespace {
// Drives the settings panel: language entries, two volume rows, a colour-blind switch and a close
// button, worked by pointer or by remote keys. Start binds the buttons, subscribes to the event
// that calls show, and then hides the panel. A volume or colour change is written to the settings
// first and the row is then redrawn from the stored value, so the widgets hold no state of their
// own. Focus is one index running over the language entries and the four rows after them. The two
// globals below record which panel is open and when it last closed, for IsOpen.
const Color kFocus(138 / 255.0f, 1.0f, 0.0f, 1.0f);
PanelSetup* g_open = nullptr;
// -1 until HideSelf first closes a panel, so that no real frame matches it.
long long g_closedFrame = -1;

using viewbits::OnClick;
}  // namespace

bool PanelSetup::IsOpen() { return g_open != nullptr || g_closedFrame == Time::frameCount(); }

float PanelSetup::Volume(const std::string& setting) {
  double fallback = setting == MusicSetting ? 0.7 : 0.9;
  double v = Settings::Instance().GetDouble(setting, fallback);
  // std::clamp would let NaN through, as both of its comparisons are false, so a non-finite value
  // is replaced before clamping.
  if (!std::isfinite(v)) v = fallback;
  return static_cast<float>(std::clamp(v, 0.0, 1.0));
}

void PanelSetup::SetVolume(const std::string& setting, float v) {
  // Rounding to whole hundredths keeps float error from building up over repeated steps: 0.7 + 0.1
  // is stored as "0.80". The clamp makes a step past either end stay there, so 1.0 + 0.1 gives
  // 1.0.
  v = std::clamp(std::round(v * 100.0f) / 100.0f, 0.0f, 1.0f);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  Settings::Instance().SetPersistent(setting, buf);
  RefreshVolumes();
}

bool PanelSetup::ColorBlind() { return Settings::Instance().GetBool(ColorBlindSetting, false); }

void PanelSetup::SetColorBlind(bool on) {
  Settings::Instance().SetPersistent(ColorBlindSetting, on ? "true" : "false");
  // The palette has to switch before the refresh below, because the swatches take their colours
  // from it.
  rolepalette::SetStrongContrast(on);
  Log::Info("PanelSetup: colour-blind colours ", on ? "on" : "off");
  RefreshColorBlind();
}

// Redraws the switch from the stored setting and the swatches from the active palette. The On/Off
// text depends on the language, so RefreshLanguageMarks calls this too.
void PanelSetup::RefreshColorBlind() {
  GameObject* row = gameObject()->Find("Image/ColorBlind");
  if (!row) return;
  const bool on = ColorBlind();
  viewbits::SetLabel(row->Find("Toggle/Text"), on ? ResaultTitle::TextOr("settings.on", "On") : ResaultTitle::TextOr("settings.off", "Off"));
  viewbits::SetColor(row->Find("Toggle"), on ? Color(0.16f, 0.62f, 0.36f, 1) : Color(1, 1, 1, 0.16f));
  // The six seat colours of the palette in use, side by side with their shapes.
  for (int id = 1; id <= 6; ++id)
    if (GameObject* chip = row->Find("Swatches/S" + std::to_string(id))) {
      viewbits::SetColor(chip, rolepalette::Main(id));
      viewbits::SetLabel(chip->Find("Mark"), rolepalette::Mark(id));
      viewbits::SetColor(chip->Find("Mark"), rolepalette::Ink(id));
    }
}

void PanelSetup::RefreshVolumes() {
  GameObject* self = gameObject();
  for (auto [row, setting] : {std::pair{"Image/Music", MusicSetting}, std::pair{"Image/Effects", EffectsSetting}}) {
    GameObject* r = self->Find(row);
    if (!r) continue;
    float v = Volume(setting);
    if (auto* fill = r->Find("Bar/Fill"))
      if (auto* img = fill->GetComponent<ui::Image>()) img->fillAmount = v;
    // Rounded, not truncated, so that a product just under a whole number does not show one
    // percent too little.
    viewbits::SetLabel(r->Find("Value"), std::to_string(static_cast<int>(std::lround(v * 100))) + "%");
  }
}

// An entry's object name is its language code, given in Start, so comparing names finds the one to
// tick. The panel's own labels are looked up again here, each with an English fallback.
void PanelSetup::RefreshLanguageMarks() {
  const std::string& cur = LanguageData::Instance().languageType;
  for (GameObject* it : _items)
    if (auto* c = it->Find("Check")) c->SetActive(it->name() == cur);
  GameObject* self = gameObject();
  viewbits::SetLabel(self->Find("Image/Title"), ResaultTitle::TextOr("settings.title", "Settings"));
  viewbits::SetLabel(self->Find("Image/LanguageLabel"), ResaultTitle::TextOr("settings.language", "Language"));
  viewbits::SetLabel(self->Find("Image/Music/Label"), ResaultTitle::TextOr("settings.music", "Music"));
  viewbits::SetLabel(self->Find("Image/Effects/Label"), ResaultTitle::TextOr("settings.effects", "Sound Effects"));
  viewbits::SetLabel(self->Find("Image/ColorBlind/Label"), ResaultTitle::TextOr("settings.colorBlind", "Colour-blind colours"));
  RefreshColorBlind();
  viewbits::SetLabel(self->Find("Image/BtnClose/Text"), ResaultTitle::TextOr("settings.back", "Back"));
}

void PanelSetup::Start() {
  GameObject* self = gameObject();
  auto& lang = LanguageData::Instance();
  std::vector<std::string> codes = lang.getLanguageTypes();
  GameObject* sv = self->Find("Image/ScrollView");
  if (auto* view = sv ? sv->GetComponent<UguiScrollView>() : nullptr) {
    view->InitView(static_cast<int>(codes.size()));
    // Bounded by both lists, since the view's item count is not assumed to equal the number of
    // codes.
    for (size_t i = 0; i < view->itemArray.size() && i < codes.size(); ++i) {
      GameObject* item = view->itemArray[i];
      item->SetName(codes[i]);
      if (auto* t = item->Find("Text")) {
        viewbits::SetLabel(t, lang.GetText(codes[i], "languageType"));
        // Each language's name is drawn in its own script.
        if (auto* txt = t->GetComponent<ui::Text>()) txt->language = LanguageData::LanguageTag(codes[i]);
      }
      // The handler keeps a weak reference, so a click arriving after the entry is gone does
      // nothing.
      GameObjectWeak w = item->Weak();
      OnClick(item, [this, w] {
        if (auto e = w.lock()) onClickLevelEvent(e.get());
      });
      _items.push_back(item);
    }
  }
  for (auto [row, setting] : {std::pair{"Image/Music", MusicSetting}, std::pair{"Image/Effects", EffectsSetting}}) {
    // Each handler captures its own copy of the setting's name, which it needs long after this
    // loop has ended.
    std::string s = setting;
    GameObject* r = self->Find(row);
    if (!r) continue;
    OnClick(r->Find("Minus"), [this, s] {
      viewbits::PlayClick();
      SetVolume(s, Volume(s) - VolumeStep);
    });
    OnClick(r->Find("Plus"), [this, s] {
      viewbits::PlayClick();
      SetVolume(s, Volume(s) + VolumeStep);
    });
  }
  OnClick(self->Find("Image/ColorBlind/Toggle"), [this] {
    viewbits::PlayClick();
    SetColorBlind(!ColorBlind());
  });
  // No click sound here: HideSelf plays it for every way of closing.
  OnClick(self->Find("Image/BtnClose"), [this] { HideSelf(); });
  RefreshVolumes();
  RefreshLanguageMarks();
  _showSub = State_Main::Instance()->ShowSetupPanelEvent.Scoped([this] { show(); });
  _langSub = lang.ChangedLanguageEvent.Add([this] { RefreshLanguageMarks(); });
  // Hidden only after the subscriptions are made, since the show event is what brings the panel
  // back.
  self->SetActive(false);
}

// Both subscriptions hold lambdas that capture this, so they must end with the component. A
// _langSub of 0 means there is none to remove.
void PanelSetup::OnDestroy() {
  if (g_open == this) g_open = nullptr;
  _showSub.Reset();
  if (_langSub) LanguageData::Instance().ChangedLanguageEvent.Remove(_langSub);
  _langSub = 0;
}

void PanelSetup::show() {
  gameObject()->SetActive(true);
  g_open = this;
  // Update skips this frame, so the key press that opened the panel does not also act inside it.
  _shownFrame = Time::frameCount();
  RefreshVolumes();
  RefreshLanguageMarks();
  RefreshColorBlind();
  // Focus starts on the language in use.
  int cur = 0;
  // If no entry matches, index 0 is kept; with an empty list that is the music row.
  for (size_t i = 0; i < _items.size(); ++i)
    if (_items[i]->name() == LanguageData::Instance().languageType) cur = static_cast<int>(i);
  SetFocus(cur);
}

void PanelSetup::HideSelf() {
  viewbits::PlayClick();
  gameObject()->SetActive(false);
  // Only the panel recorded as open may clear the record and stamp the closing frame.
  if (g_open == this) {
    g_open = nullptr;
    g_closedFrame = Time::frameCount();
  }
}

// Leaves the tick marks alone: they are redrawn by the ChangedLanguageEvent handler added in
// Start.
void PanelSetup::onClickLevelEvent(GameObject* entry) {
  if (!entry) return;
  Log::Info("PanelSetup: language ", entry->name());
  viewbits::PlayClick();
  LanguageData::Instance().ChangedLanguage(entry->name());
}

// Maps a focus index to its object. With 3 languages, 0 to 2 are the entries, 3 music, 4 effects,
// 5 colour-blind and 6 close. The index must not be negative; a row absent from the layout gives
// null.
GameObject* PanelSetup::FocusObject(int index) const {
  int n = static_cast<int>(_items.size());
  GameObject* self = gameObject();
  if (index < n) return _items[index];
  if (index == n) return self->Find("Image/Music");
  if (index == n + 1) return self->Find("Image/Effects");
  if (index == n + 2) return self->Find("Image/ColorBlind");
  return self->Find("Image/BtnClose");
}

void PanelSetup::SetFocus(int index) {
  // Out-of-range indexes are ignored, so focus stops at both ends instead of wrapping, and Update
  // can pass focusIndex - 1 or + 1 unchecked.
  if (index < 0 || index >= focusCount()) return;
  if (auto* old = FocusObject(focusIndex))
    if (auto* ring = old->Find("Focus")) ring->SetActive(false);
  focusIndex = index;
  GameObject* o = FocusObject(index);
  if (!o) return;
  // Only the language entries live in the scrolling list; the other rows are fixed.
  if (index < static_cast<int>(_items.size())) ScrollIntoView(o);
  if (auto* ring = o->Find("Focus")) {
    ring->SetActive(true);
    if (auto* img = ring->GetComponent<ui::Image>()) img->color = kFocus;
  }
}

void PanelSetup::ScrollIntoView(GameObject* item) {
  GameObject* sv = gameObject()->Find("Image/ScrollView");
  auto* rect = sv ? sv->GetComponent<ui::ScrollRect>() : nullptr;
  GameObject* content = rect ? rect->content() : nullptr;
  GameObject* viewport = rect ? rect->viewport() : nullptr;
  if (!content || !viewport || item->parent() != content) return;
  // Items hang from the content's top edge: the distance of an item's top from there, against
  // the part of the content the viewport shows.
  float h = ui::RT(item)->size().y;
  // localPosition.y is negative downwards and marks the item's centre. An item 60 high at y = -330
  // has its top at 300 and its bottom at 360.
  float top = -item->transform.localPosition.y - h / 2, bottom = top + h;
  float viewH = ui::RT(viewport)->size().y;
  Vec2 pos = ui::RT(content)->anchoredPosition();
  float scroll = pos.y;
  // Scrolls by the least amount needed. With that item, a viewport 240 high and scroll 0, the
  // bottom edge at 360 lies past 240, so scroll becomes 120.
  if (top < scroll) scroll = top;
  if (bottom > scroll + viewH) scroll = bottom - viewH;
  if (scroll == pos.y) return;
  // Ends any movement still running, which could otherwise carry the list away from the new
  // position.
  rect->StopMovement();
  ui::RT(content)->SetAnchoredPosition({pos.x, scroll});
}

// Confirm does nothing on the two volume rows, which answer to Left and Right instead.
void PanelSetup::ActivateFocus() {
  int n = static_cast<int>(_items.size());
  if (focusIndex < n)
    onClickLevelEvent(_items[focusIndex]);
  else if (focusIndex == n + 2)
    SetColorBlind(!ColorBlind());
  else if (focusIndex == n + 3)
    HideSelf();
}

void PanelSetup::Update() {
  if (Time::frameCount() == _shownFrame) return;
  int n = static_cast<int>(_items.size());
  if (Input::GetKeyDown(KeyCode::Escape)) {
    HideSelf();
    // Stops here so that no other key of the same frame acts on the closed panel.
    return;
  }
  if (Input::GetKeyDown(KeyCode::UpArrow)) SetFocus(focusIndex - 1);
  if (Input::GetKeyDown(KeyCode::DownArrow)) SetFocus(focusIndex + 1);
  // Read after Up and Down were handled, so Left and Right apply to the newly focused row.
  bool volumeRow = focusIndex == n || focusIndex == n + 1;
  if (volumeRow) {
    std::string s = focusIndex == n ? MusicSetting : EffectsSetting;
    if (Input::GetKeyDown(KeyCode::LeftArrow)) SetVolume(s, Volume(s) - VolumeStep);
    if (Input::GetKeyDown(KeyCode::RightArrow)) SetVolume(s, Volume(s) + VolumeStep);
  }
  // A single test for both keys, so pressing them together toggles once, not twice.
  if (focusIndex == n + 2 && (Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetKeyDown(KeyCode::RightArrow)))
    SetColorBlind(!ColorBlind());
  if (Input::GetKeyDown(KeyCode::Confirm)) ActivateFocus();
}
