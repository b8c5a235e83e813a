// The replay screen: a thin bar at the top (title, time, state, speed, a progress line) and the
// controls at the bottom, both clear of the arena in the middle. The list of kept replays: one
// card with eight rows and the actions of the selected one.
#include "app/layouts/replay/ReplayLayout.h"

#include <string>

#include "app/layouts/NameTagsLayout.h"
#include "app/layouts/main/MenuStyle.h"
#include "app/layouts/seat/Style.h"
#include "engine/core/Resources.h"
#include "engine/ui/UI.h"
#include "match/RolePalette.h"
#include "ui/MatchHud.h"
#include "ui/PanelReplay.h"
#include "ui/PanelReplays.h"

#include <initializer_list>

namespace layouts {

using namespace engine;
using namespace engine::ui;
using namespace layouts::menu;

namespace {
// One button of a row. The tables below fill it by position, and `name`, `text` and `key` share a
// type, so swapping two of them still compiles but puts the wrong string in each place. The
// pointers are not owned; the callers pass string literals.
struct ButtonDef {
  const char* name;
  const char* text;
  const char* key;
  // Width in UI units. The height is the same 58 for every button, so only widths decide how a row
  // is spread.
  float w;
  Color c;
};

// A centred row of pill buttons `gap` apart at height `y`. The screens move a focus of their own
// along it (their arrows also seek or choose a replay), shown by each button's ring, so the
// buttons take no focus of the UI's.
void ButtonRow(GameObject* parent, std::initializer_list<ButtonDef> defs, float gap, float y) {
  // Each button counts its width plus one gap, so the sum holds one gap too many. Starting half a
  // gap further right spreads that surplus evenly and keeps the row centred on 0.
  float total = 0;
  for (const ButtonDef& b : defs) total += b.w + gap;
  float x = -total / 2 + gap / 2;
  for (const ButtonDef& b : defs) {
    GameObject* o = Btn(parent, b.name, {b.w, 58}, "UI/Pill", b.c, b.text, 22, TextLight(), b.key);
    FocusRing(o, {b.w, 58});
    o->GetComponent<Button>()->navigable = false;
    // `x` is the button's left edge while the position set here is its centre, hence the half
    // width.
    RT(o)->SetAnchoredPosition({x + b.w / 2, y});
    x += b.w + gap;
  }
}
}  // namespace

// Builds the playback screen as one tree and hands it to the caller. The raw pointers inside are
// only used to set up children of `root`, which the returned pointer keeps.
GameObjectPtr BuildReplayPanel() {
  EnsureSprites();
  GameObjectPtr root = GameObject::Create("PanelReplay");
  root->AddComponent<RectTransform>()->Stretch();

  GameObject* bar = Box(root.get(), "Bar", {900, 84}, {0.5f, 1}, {0, -12});
  // With the pivot on the top edge the bar hangs down from its offset, covering 12 to 96 units
  // below the top of the screen.
  RT(bar)->pivot = {0.5f, 1};
  Img(bar, "UI/Pill", Color(0.02f, 0.03f, 0.08f, 0.70f));
  GameObject* title = Label(bar, "Title", "Replay", 26, TextLight(), {420, 40}, true, TextAnchor::MiddleLeft);
  RT(title)->SetAnchor({0, 0.5f});
  RT(title)->SetAnchoredPosition({36, 10});
  GameObject* time = Label(bar, "Time", "0.0 / 0.0 s", 26, TextLight(), {220, 40}, true, TextAnchor::MiddleRight);
  RT(time)->SetAnchor({1, 0.5f});
  RT(time)->SetAnchoredPosition({-236, 10});
  GameObject* state = Label(bar, "State", "Playing", 22, TextDim(), {130, 36}, false, TextAnchor::MiddleCenter);
  RT(state)->SetAnchor({1, 0.5f});
  RT(state)->SetAnchoredPosition({-100, 10});
  GameObject* speed = Box(bar, "Speed", {70, 36}, {1, 0.5f}, {-26, 10});
  Img(speed, "UI/Pill", Accent());
  Label(speed, "SpeedText", "1x", 22, TextLight(), {0, 0}, true);
  GameObject* line = Box(bar, "Line", {820, 10}, {0.5f, 0}, {0, 14});
  Img(line, "UI/Pill", Color(1, 1, 1, 0.16f));
  GameObject* fill = Fill(line, "Fill");
  auto* fi = Img(fill, "UI/Pill", GoldColor(), false);
  // A filled image shows only a share of itself, so progress is set through `fillAmount` from 0 to
  // 1 without resizing: 0.5 would show 410 of the line's 820 units.
  fi->type = ImageType::Filled;
  fi->fillMethod = FillMethod::Horizontal;
  fi->fillAmount = 0;

  GameObject* controls = Box(root.get(), "Controls", {900, 100}, {0.5f, 0}, {0, 10});
  // The pivot on the bottom edge makes the box grow upwards, from 10 to 110 units above the bottom
  // of the screen.
  RT(controls)->pivot = {0.5f, 0};
  Img(controls, "UI/Pill", Color(0.02f, 0.03f, 0.08f, 0.60f));
  // The widths add up to 740 and six gaps to 84, so the row starts at -412 + 7 = -405. "BtnBack"
  // is centred at -345, "BtnPlay" at -221, and the last button ends at +405, inside the 900 wide
  // box.
  ButtonRow(controls, {
      {"BtnBack", "\xE2\x97\x80\xE2\x97\x80 5 s", "", 120, Glass(0.16f)},
      {"BtnPlay", "\xE2\x9D\x9A\xE2\x9D\x9A", "", 100, Accent()},
      {"BtnForward", "5 s \xE2\x96\xB6\xE2\x96\xB6", "", 120, Glass(0.16f)},
      {"BtnSpeed", "Speed", "replay.speed", 130, Glass(0.16f)},
      {"BtnCamera", "Camera", "replay.camera", 140, Glass(0.16f)},
      {"BtnLeave", "Leave", "replay.leave", 130, Bad()},
  }, 14, 10);
  // Keep the space after an arrow's bytes when a word starting with a to f follows: a hex escape
  // takes in every hex digit after it, so "\x93buttons" would read the b as part of the number.
  GameObject* hint = Label(controls, "Hint", "Space play/pause · \xE2\x86\x90\xE2\x86\x92 5 s · \xE2\x86\x91 faster · \xE2\x86\x93 buttons · C camera · Esc leave",
                           16, TextDim(), {880, 22}, false, TextAnchor::MiddleCenter, "replay.hint");
  RT(hint)->SetAnchor({0.5f, 0});
  RT(hint)->SetAnchoredPosition({0, 4});
  // The in-match HUD's name tags and out notices, placed by the same MatchHud, which also fits
  // the arena between the bar and the controls.
  {
    namespace st = layouts::style;
    // Both style namespaces have an `EnsureSprites` and a `Label`, so these go through `st`. Its
    // `Label` also takes the flag before the size, the reverse of the menu one used above.
    st::EnsureSprites();
    layouts::BuildNameTags(root.get(), true);
    GameObject* notice = CreateUIObject("Notice", root.get(), {520, 36});
    // 122 units up from the bottom edge, just above the controls, which end at 110.
    st::Place(notice, {0.5f, 0}, {0, 122});
    st::AddImage(notice, "UI/Pill", st::Shade(0.55f))->raycastTarget = false;
    GameObject* noticeLabel = st::Label(notice, "Label", "", 24, st::TextLight(), true, {500, 34});
    noticeLabel->GetComponent<Text>()->outline = 1;
    notice->SetActive(false);
  }
  // Added last, when the children they work with are already in the tree.
  root->AddComponent<MatchHud>();
  root->AddComponent<PanelReplay>();
  return root;
}

// Builds the list screen. Rows, the empty message and the tick all start inactive, so a new panel
// shows none of them until its controller turns them on.
GameObjectPtr BuildReplayListPanel() {
  EnsureSprites();
  GameObjectPtr root = GameObject::Create("PanelReplays");
  root->AddComponent<RectTransform>()->Stretch();
  Backdrop(root.get(), 0.5f);
  const float w = 900, h = 600;
  GameObject* card = CardBox(root.get(), "Card", {w, h}, {0, -10});
  GameObject* title = Label(card, "Title", "Replays", 38, TextLight(), {w - 80, 56}, true, TextAnchor::MiddleCenter, "replay.list");
  RT(title)->SetAnchor({0.5f, 1});
  RT(title)->SetAnchoredPosition({0, -14});
  // The height follows `kRows`, so changing that count resizes this box and the loop below
  // together; the card's 600 units stay fixed.
  GameObject* rows = Box(card, "Rows", {w - 60, PanelReplays::kRows * 50.f}, {0.5f, 1}, {0, -80});
  RT(rows)->pivot = {0.5f, 1};
  for (int i = 0; i < PanelReplays::kRows; ++i) {
    // Rows are named from "Row0" and placed every 50 units down from the top. At 46 high they
    // leave 4 between them: row 3 covers 150 to 196.
    GameObject* row = Box(rows, "Row" + std::to_string(i), {w - 60, 46}, {0.5f, 1}, {0, -i * 50.f});
    RT(row)->pivot = {0.5f, 1};
    Img(row, "UI/Panel", Color(1, 1, 1, 0.07f));
    row->AddComponent<Button>()->navigable = false;  // the list walks its rows itself
    GameObject* star = Label(row, "Star", "", 26, GoldColor(), {40, 40}, true);
    RT(star)->SetAnchor({0, 0.5f});
    RT(star)->SetAnchoredPosition({14, 0});
    GameObject* text = Label(row, "Text", "", 22, TextLight(), {w - 140, 40}, false, TextAnchor::MiddleLeft);
    RT(text)->SetAnchor({0, 0.5f});
    // Starts at 60 to stay clear of the star, which takes 14 to 54.
    RT(text)->SetAnchoredPosition({60, 0});
    row->SetActive(false);
  }
  GameObject* empty = Label(card, "Empty", "No replays yet: every match you play is kept here.", 24, TextDim(),
                            {w - 100, 60}, false, TextAnchor::MiddleCenter, "replay.none");
  RT(empty)->SetAnchoredPosition({0, 40});
  empty->SetActive(false);
  GameObject* status = Label(card, "Status", "", 20, TextDim(), {w - 80, 30}, false, TextAnchor::MiddleCenter);
  RT(status)->SetAnchor({0.5f, 0});
  RT(status)->SetAnchoredPosition({0, 102});
  // Shown beside the status once a video has been made.
  GameObject* saved = Label(card, "VideoSaved", "\xE2\x9C\x93", 24, Good(), {30, 30}, true);
  RT(saved)->SetAnchor({0, 0});
  RT(saved)->SetAnchoredPosition({26, 102});
  saved->SetActive(false);
  GameObject* buttons = Box(card, "Buttons", {w - 40, 70}, {0.5f, 0}, {0, 24});
  // Five buttons of 130 with gaps of 16 give 730, so the row runs from -357 to +357. "BtnBack"
  // leaves the list here, while on the playback screen the same name steps back 5 s.
  ButtonRow(buttons, {
      {"BtnBack", "\xE2\x86\x90 Back", "settings.back", 130, Glass(0.16f)},
      {"BtnPlay", "\xE2\x96\xB6 Play", "replay.play", 130, Good()},
      {"BtnStar", "\xE2\x98\x85 Star", "replay.star", 130, Color(0.95f, 0.62f, 0.12f, 1)},
      {"BtnVideo", "Video", "replay.video", 130, Accent()},
      {"BtnDelete", "Delete", "replay.delete", 130, Bad()},
  }, 16, 0);
  GameObject* hint = Label(card, "Hint", "\xE2\x86\x91\xE2\x86\x93 choose · \xE2\x86\x90\xE2\x86\x92 button · Enter press · S star · V video · X delete · Esc back", 18,
                           TextDim(), {w - 80, 24}, false, TextAnchor::MiddleCenter, "replay.listHint");
  RT(hint)->SetAnchor({0.5f, 0});
  RT(hint)->SetAnchoredPosition({0, 4});
  root->AddComponent<PanelReplays>();
  return root;
}

void RegisterReplayPanels() {
  // Each name is checked by itself, so a builder already registered under one is kept and the
  // other is still added. What is registered is a function, so no panel is built here.
  if (!Resources::Has("Prefabs/PanelReplay")) Resources::RegisterBuilder("Prefabs/PanelReplay", [] { return BuildReplayPanel(); });
  if (!Resources::Has("Prefabs/PanelReplays"))
    Resources::RegisterBuilder("Prefabs/PanelReplays", [] { return BuildReplayListPanel(); });
}

}  // namespace layouts
