// Leaderboard, achievements and recording layouts.
#include "services/layouts/ServicesLayouts.h"

#include <string>
#include <tuple>

#include "engine/core/Resources.h"
#include "engine/ui/UI.h"
#include "services/AchieveItem.h"
#include "services/PanelAchieve.h"
#include "services/PanelTopList.h"
#include "services/VideoRECManage.h"
#include "services/VideoRecToggle.h"
#include "ui/UguiScrollView.h"
#include "ui/ViewBits.h"

namespace ServicesLayouts {

using namespace engine;
using namespace engine::ui;

namespace {

// Palette shared by the four layouts. Row is plain white whose strength is the argument, so the
// same call lightens whatever lies beneath it: 0.07 for list rows, up to 0.2 for the buttons of
// the recording strip.
Color Card() { return Color(0.11f, 0.13f, 0.21f, 0.96f); }
Color Row(float a) { return Color(1, 1, 1, a); }
Color Light() { return Color(0.96f, 0.97f, 1.0f, 1); }
Color Dim() { return Color(0.72f, 0.76f, 0.88f, 1); }
Color Gold() { return Color(1.0f, 0.80f, 0.26f, 1); }
Color Rec() { return Color(0.92f, 0.22f, 0.24f, 1); }

// Each builder reaches this before its first AddImage, which looks sprites up by name at once.
// "Services/Card" is registered first and stands for all five, so a repeated call returns on the
// first line. A sprite added to this list under another name is registered only in the pass that
// finds the card missing.
void EnsureSprites() {
  if (sprites::Get("Services/Card")) return;
  sprites::Register(sprites::RoundedRect("Services/Card", 96, 96, 30));
  sprites::Register(sprites::RoundedRect("Services/Row", 64, 64, 16));
  sprites::Register(sprites::Circle("Services/Dot", 128));
  sprites::Register(sprites::RoundedRect("Services/Square", 64, 64, 10));
  sprites::Register(sprites::RoundedRect("Services/Pill", 96, 48, 24));
}

// The offset is counted from the anchor, with y growing upwards: {1, 1} with {-16, -14} lies 16
// left of and 14 below the parent's top right corner.
void Place(GameObject* o, Vec2 anchor, Vec2 offset) {
  RT(o)->SetAnchor(anchor);
  RT(o)->SetAnchoredPosition(offset);
}

// Sprites with a border are drawn sliced, so that a 64x64 source can cover a 680x38 row without
// distorting its corners. A name that finds no sprite leaves the image with none and type Simple
// instead of failing here.
Image* AddImage(GameObject* o, const std::string& sprite, Color c) {
  auto* img = o->AddComponent<Image>();
  img->sprite = sprites::Get(sprite);
  img->type = img->sprite && img->sprite->hasBorder() ? ImageType::Sliced : ImageType::Simple;
  img->color = c;
  return img;
}

// The box serves for placing and aligning, not for limiting the text: with Overflow a line wider
// than the box runs on past it instead of wrapping. Callers that leave text empty create a label
// to be filled later.
Text* AddLabel(GameObject* parent, const std::string& name, Vec2 box, int size, Color c, TextAnchor align,
               const std::string& text = "") {
  GameObject* o = CreateUIObject(name, parent, box);
  auto* t = o->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = c;
  t->alignment = align;
  t->horizontalOverflow = HorizontalWrap::Overflow;
  return t;
}

// A full-screen shade (it catches taps outside the card) with a titled card and a close button.
GameObjectPtr CardPanel(const std::string& name, const std::string& titleKey, GameObject*& card) {
  EnsureSprites();
  auto panel = GameObject::Create(name);
  panel->AddComponent<RectTransform>()->Stretch();
  // No sprite is set, so this is a flat fill of black at 45 percent over the whole stretched
  // panel.
  panel->AddComponent<Image>()->color = Color(0, 0, 0, 0.45f);
  Vec2 size{760, 620};
  // Handed back through the reference parameter as a plain pointer. The panel owns the card, so
  // the pointer is good only while the returned panel lives.
  card = CreateUIObject("Card", panel.get(), size);
  Place(card, {0.5f, 0.5f}, {0, 0});
  AddImage(card, "Services/Card", Card());
  Text* title = AddLabel(card, "Title", {560, 64}, 36, Light(), TextAnchor::MiddleCenter);
  title->bold = true;
  Place(title->gameObject(), {0.5f, 1}, {0, -14});
  // The label's text stays empty here; the title travels as a key, not as fixed words.
  title->gameObject()->AddComponent<TextKey>()->key = titleKey;
  GameObject* close = CreateUIObject("BtnClose", card, {64, 64});
  Place(close, {1, 1}, {-16, -14});
  AddImage(close, "Services/Dot", Row(0.16f));
  close->AddComponent<Button>();
  AddLabel(close, "X", {64, 64}, 30, Light(), TextAnchor::MiddleCenter, "\xC3\x97");  // multiplication sign
  return panel;
}

// "ScrollView" > "Viewport" (mask) > "Content", with an inactive "ItemTemplate" of itemSize.
// A direct child of the panel, laid over the lower part of the card.
GameObject* ScrollList(GameObject* panel, Vec2 viewSize, Vec2 itemSize, int spacing) {
  GameObject* sv = CreateUIObject("ScrollView", panel, viewSize);
  Place(sv, {0.5f, 0.5f}, {0, -32});
  auto* scroll = sv->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  GameObject* viewport = CreateUIObject("Viewport", sv, viewSize);
  // Stretched to follow the ScrollView, so a later change of that object's size carries the mask
  // along.
  RT(viewport)->Stretch();
  viewport->AddComponent<RectMask>();
  GameObject* content = CreateUIObject("Content", viewport, {viewSize.x, viewSize.y});
  RT(content)->SetAnchor({0.5f, 1});
  // The template hangs under the ScrollView and not under Content, which keeps it apart from the
  // rows that fill the list.
  GameObject* item = CreateUIObject("ItemTemplate", sv, itemSize);
  // Items hang from the top edge of the content, placed by their centres.
  RT(item)->anchorMin = RT(item)->anchorMax = {0.5f, 1};
  RT(item)->pivot = {0.5f, 0.5f};
  item->SetActive(false);
  auto* view = sv->AddComponent<UguiScrollView>();
  view->viewType = ScrollViewType::Vertical;
  view->spacing = spacing;
  return item;
}

}  // namespace

GameObjectPtr BuildPanelTopList() {
  GameObject* card = nullptr;
  auto panel = CardPanel("PanelTopList", "toplist.title", card);
  // The mission shown, stepped by the arrows on either side (or Left and Right).
  GameObject* mission = CreateUIObject("Mission", card, {520, 48});
  Place(mission, {0.5f, 1}, {0, -78});
  Text* label = AddLabel(mission, "Text", {380, 48}, 28, Gold(), TextAnchor::MiddleCenter);
  label->bold = true;
  for (const auto& [name, glyph, x] : {std::tuple{"BtnPrev", "\xE2\x97\x80", -230.0f}, std::tuple{"BtnNext", "\xE2\x96\xB6", 230.0f}}) {
    // Centred at 230 either side, a 48 wide arrow covers 206 to 254. That clears the label, which
    // ends at 190, and stays inside the row's half width of 260.
    GameObject* b = CreateUIObject(name, mission, {48, 48});
    Place(b, {0.5f, 0.5f}, {x, 0});
    AddImage(b, "Services/Dot", Row(0.16f));
    b->AddComponent<Button>();
    AddLabel(b, "Glyph", {48, 48}, 22, Light(), TextAnchor::MiddleCenter, glyph);
  }
  // Where the rows come from: the server's board and when it was fetched, or offline.
  Text* status = AddLabel(card, "Status", {700, 30}, 19, Dim(), TextAnchor::MiddleCenter);
  Place(status->gameObject(), {0.5f, 1}, {0, -124});
  // The player's name on the boards, at the foot of the card: a tap (or Tab) changes it.
  GameObject* nameRow = CreateUIObject("Name", card, {700, 34});
  Place(nameRow, {0.5f, 0}, {0, 30});
  nameRow->AddComponent<Button>();
  AddLabel(nameRow, "Text", {700, 34}, 18, Dim(), TextAnchor::MiddleCenter);
  // A row of 38 with spacing 3 takes 41, so 400 shows nine full rows and part of a tenth.
  GameObject* item = ScrollList(panel.get(), {700, 400}, {680, 38}, 3);
  GameObject* view = panel->Find("ScrollView");
  // Replaces the -32 set by ScrollList, to make room for the mission and status lines. Centred at
  // -78, the 400 high view runs from 122 above the card's middle to 278 below it, and the card
  // ends at 310, which leaves the foot to the name row.
  RT(view)->SetAnchoredPosition({0, -78});
  AddImage(item, "Services/Row", Row(0.07f));
  Text* name = AddLabel(item, "Text", {380, 38}, 22, Light(), TextAnchor::MiddleLeft);
  // The three columns are anchored to the row's left edge, middle and right edge in turn.
  Place(name->gameObject(), {0, 0.5f}, {20, 0});
  Text* dan = AddLabel(item, "Text1", {120, 38}, 20, Dim(), TextAnchor::MiddleCenter);
  Place(dan->gameObject(), {0.5f, 0.5f}, {120, 0});
  Text* num = AddLabel(item, "Text2", {160, 38}, 22, Gold(), TextAnchor::MiddleRight);
  num->bold = true;
  Place(num->gameObject(), {1, 0.5f}, {-20, 0});

  panel->AddComponent<PanelTopList>();
  return panel;
}

GameObjectPtr BuildPanelAchieve() {
  GameObject* card = nullptr;
  auto panel = CardPanel("PanelAchieve", "achievements.title", card);
  // With no mission or status line the list can be taller and keep ScrollList's own position: 500
  // holds twelve rows, 12 x 38 + 11 x 3 = 489.
  GameObject* item = ScrollList(panel.get(), {700, 500}, {680, 38}, 3);
  AddImage(item, "Services/Row", Row(0.07f));
  GameObject* badge = CreateUIObject("Badge", item, {30, 30});
  Place(badge, {0, 0.5f}, {12, 0});
  AddImage(badge, "Services/Dot", Row(0.18f));
  AddLabel(badge, "Text", {30, 30}, 17, Light(), TextAnchor::MiddleCenter)->bold = true;
  // The name above, what earns it below.
  Text* name = AddLabel(item, "Name", {420, 20}, 18, Light(), TextAnchor::MiddleLeft);
  name->bold = true;
  // The two lines share a row that reaches 19 either side of its middle: the name, 20 high at +9,
  // covers -1 to 19, and the line below, 17 high at -10, covers -18.5 to -1.5. Making either
  // taller makes them overlap.
  Place(name->gameObject(), {0, 0.5f}, {56, 9});
  Text* what = AddLabel(item, "What", {440, 17}, 15, Dim(), TextAnchor::MiddleLeft);
  Place(what->gameObject(), {0, 0.5f}, {56, -10});
  Text* progress = AddLabel(item, "Stars", {90, 38}, 18, Gold(), TextAnchor::MiddleRight);
  Place(progress->gameObject(), {1, 0.5f}, {-110, 0});
  Text* state = AddLabel(item, "State", {100, 38}, 16, Light(), TextAnchor::MiddleRight);
  Place(state->gameObject(), {1, 0.5f}, {-12, 0});
  item->AddComponent<AchieveItem>();

  panel->AddComponent<PanelAchieve>();
  return panel;
}

GameObjectPtr BuildVideoRecToggle() {
  EnsureSprites();
  auto root = GameObject::Create("VideoRecToggle");
  root->AddComponent<RectTransform>()->SetSize({96, 48});
  AddImage(root.get(), "Services/Pill", Row(0.18f));
  GameObject* mark = CreateUIObject("Checkmark", root.get(), {40, 40});
  Place(mark, {1, 0.5f}, {-4, 0});
  AddImage(mark, "Services/Dot", Rec());
  auto* toggle = root->AddComponent<Toggle>();
  // Only the state before Start, which sets the switch from the stored preference without
  // notifying listeners. On matches that preference's default.
  toggle->isOn = true;
  // Its toggle pointer is left null, so Awake looks for a Toggle on this same object; the Toggle
  // must therefore be added before it.
  root->AddComponent<VideoRecToggle>();
  return root;
}

GameObjectPtr BuildVideoRECManage() {
  EnsureSprites();
  auto root = GameObject::Create("VideoRECManage");
  auto* rt = root->AddComponent<RectTransform>();
  rt->SetSize({92, 330});
  rt->SetAnchor({1, 0.5f});
  rt->SetAnchoredPosition({-16, 0});
  AddImage(root.get(), "Services/Card", Color(0.08f, 0.09f, 0.15f, 0.72f));
  // One row per button. An empty glyph means no label, shown is the active state at the start, and
  // slot counts places down from the top.
  struct B {
    const char* name;
    const char* sprite;
    Color color;
    const char* glyph;
    bool shown;
    int slot;
  };
  // Glyphs only: no words on the recording strip. Start and stop take turns in the top slot.
  const B buttons[] = {
      {"BtnStart", "Services/Dot", Rec(), "", true, 0},
      {"BtnStop", "Services/Square", Rec(), "", false, 0},
      {"BtnEdit", "Services/Dot", Row(0.2f), "\xE2\x96\xB6", false, 1},   // play triangle
      {"BtnShare", "Services/Dot", Row(0.2f), "\xE2\x86\x97", false, 2},  // arrow up-right
      {"BtnFaceCam", "Services/Dot", Row(0.2f), "\xE2\x97\x89", true, 3}, // fisheye
  };
  for (const B& b : buttons) {
    GameObject* o = CreateUIObject(b.name, root.get(), {64, 64});
    // Slots are 78 apart, a 64 high button and a gap of 14: slot 0 sits at -20 and slot 3 at -20 -
    // 234 = -254. Start and stop may share slot 0 because only one of them begins active.
    Place(o, {0.5f, 1}, {0, -20.0f - 78.0f * b.slot});
    AddImage(o, b.sprite, b.color);
    o->AddComponent<Button>();
    if (*b.glyph) AddLabel(o, "Glyph", {64, 64}, 28, Light(), TextAnchor::MiddleCenter, b.glyph);
    o->SetActive(b.shown);
  }
  // Must follow the loop, since its parent is the button the loop creates. As a child of that
  // button, the dot also disappears whenever the button is hidden.
  GameObject* make = CreateUIObject("FaceCamMake", root->Find("BtnFaceCam"), {18, 18});
  Place(make, {1, 1}, {0, 0});
  AddImage(make, "Services/Dot", Rec());
  make->SetActive(false);
  // While recording: a red REC marker with the running time, under the strip.
  GameObject* marker = CreateUIObject("RecMarker", root.get(), {150, 40});
  Place(marker, {1, 0}, {0, -50});
  AddImage(marker, "Services/Pill", Color(0.08f, 0.09f, 0.15f, 0.82f));
  AddLabel(marker, "Text", {150, 40}, 22, Rec(), TextAnchor::MiddleCenter, "\xE2\x97\x8F REC 0:00");
  marker->SetActive(false);
  // Added last, when the buttons and the FaceCamMake dot it finds by child name are already in
  // place. Renaming one of those objects breaks that lookup.
  root->AddComponent<VideoRECManage>();
  return root;
}

void Register() {
  // The first template stands for all four, so it has to stay the first one registered. This must
  // run before a recording switch awakes: VideoRecToggle checks for "UI/VideoRECManage" and
  // quietly creates no panel when the name is unknown.
  if (Resources::Has("UI/PanelTopList")) return;
  Resources::RegisterBuilder("UI/PanelTopList", BuildPanelTopList);
  Resources::RegisterBuilder("UI/PanelAchieve", BuildPanelAchieve);
  Resources::RegisterBuilder("UI/VideoRecToggle", BuildVideoRecToggle);
  Resources::RegisterBuilder("UI/VideoRECManage", BuildVideoRECManage);
}

}  // namespace ServicesLayouts
