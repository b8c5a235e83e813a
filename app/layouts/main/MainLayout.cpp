// The main menu: info bar (hero, level, experience bar, gold) on top, the twelve-entry mode grid
// in the middle, the key hints at the bottom; the mission list, settings and LAN browser are
// cards over a dimmed menu.
#include "app/layouts/main/MainLayout.h"

#include <algorithm>
#include <string>

#include "app/layouts/main/MenuStyle.h"
#include "engine/core/Resources.h"
#include "engine/ui/UI.h"
#include "ui/HideInAndroid.h"
#include "ui/PanelGameModel.h"
#include "ui/PanelJoinGame.h"
#include "ui/PanelLanServerList.h"
#include "ui/AddressPad.h"
#include "ui/PanelLevelChoice.h"
#include "ui/PanelMain_new.h"
#include "ui/CodePad.h"
#include "ui/PanelOnline.h"
#include "ui/PanelSetup.h"
#include "ui/StarCtrl.h"
#include "ui/UIScrollingProxy.h"
#include "ui/UguiScrollView.h"

namespace layouts {

using namespace engine;
using namespace engine::ui;
using namespace layouts::menu;

namespace {

// One entry of the mode grid. BuildTile turns it into a tile: the id gives the object its name and
// tag and picks the special cases, key and fallback go together to the tile's label, and color
// goes to Color::Hex for the face.
struct ModeTile {
  // Not the position in the grid: 12 stands between 8 and 10 in the table. Entries can be moved
  // without renumbering them, but a changed id changes the tag the tile carries.
  int id;
  const char* key;
  const char* fallback;
  // UTF-8 text drawn large on the face. It is empty for id 8, whose tile gets the coin sprite
  // instead.
  const char* icon;
  unsigned color;
};

// The grid in reading order; the ids are those the mode grid runs.
const ModeTile kTiles[] = {
    {0, "menu.multi", "Same Screen", "\xE2\x9A\x94", 0xF2994A},        // crossed swords
    {1, "menu.mission", "Missions", "\xE2\x98\x85", 0xF2C94C},         // star
    {2, "menu.join", "Join LAN Game", "\xE2\x87\x86", 0x2D9CDB},       // arrows
    {3, "menu.host", "Host LAN Game", "\xE2\x8C\x82", 0x56CCF2},       // house
    {4, "menu.heroes", "Heroes", "\xE2\x99\x9B", 0xBB6BD9},            // queen
    {5, "menu.display", "Resolution", "\xE2\x8A\xA1", 0x6FCF97},       // squared dot
    {6, "menu.record", "Record Video", "\xE2\x97\x8F", 0xEB5757},      // dot
    {7, "menu.settings", "Settings", "\xE2\x9A\x99", 0x9AA5B8},        // gear
    {8, "menu.freegold", "Free Gold", "", 0xF2C94C},                    // coin sprite
    {12, "menu.replays", "Replays", "\xE2\x96\xB6", 0x7B61FF},       // play
    {10, "menu.leaderboard", "Leaderboard", "\xE2\x9A\x91", 0x27AE60}, // flag
    {11, "menu.achievements", "Achievements", "\xE2\x9C\xAA", 0xF178B6},
    {13, "menu.online", "Online", "\xE2\x97\x8E", 0x2F80ED},       // bullseye
};
// Taken from the table, so adding or removing an entry also changes the number of rows, the
// centring of the last row and the height of the grid.
constexpr int kTileCount = sizeof kTiles / sizeof kTiles[0];

constexpr float kTileW = 224, kTileH = 120, kGapX = 16, kGapY = 16;
constexpr int kCols = 4;
// Rounds up so that a part-filled row counts: 13 entries give (13 + 3) / 4 = 4 rows, the last one
// holding a single tile.
constexpr int kRows = (kTileCount + kCols - 1) / kCols;

// The left group hangs from the left edge, the gold from the right edge and the logo from the
// centre. On a wider canvas the gaps between them grow, and only the dark bar behind them gets
// longer.
void BuildInfo(GameObject* root) {
  GameObject* info = CreateUIObject("Info", root, {0, 92});
  auto* rt = RT(info);
  // Anchored to both top corners: a sizeDelta.x of 0 then means the full width of the root, while
  // 92 stays the height.
  rt->anchorMin = {0, 1};
  rt->anchorMax = {1, 1};
  rt->pivot = {0.5f, 1};
  rt->sizeDelta = {0, 92};
  rt->SetAnchoredPosition({0, 0});
  GameObject* bar = Fill(info, "Bar");
  Img(bar, "", Color(0.02f, 0.03f, 0.08f, 0.55f));

  GameObject* ring = Box(info, "HeadRing", {74, 74}, {0, 0.5f}, {24, 0});
  Img(ring, "UI/Round", GoldColor(), false);
  // Drawn after the ring and centred in it: 24 + (74 - 64) / 2 = 29, which leaves a gold rim 5
  // units wide. Change either size and this offset has to follow.
  GameObject* head = Box(info, "Head", {64, 64}, {0, 0.5f}, {29, 0});
  Img(head, "UI/Round", Color(0.30f, 0.62f, 1.0f, 1), false);
  Label(head, "Glyph", "\xE2\x99\x9B", 38, TextLight(), {0, 0}, true);

  GameObject* level = Label(info, "Level", "Lv0", 30, TextLight(), {110, 40}, true, TextAnchor::MiddleLeft);
  RT(level)->SetAnchor({0, 0.5f});
  RT(level)->SetAnchoredPosition({112, 16});

  // Shares the left offset of the level text above it. The ring ends at 24 + 74 = 98, so both
  // start 14 units past it.
  GameObject* lb = Box(info, "LoadingBar", {240, 24}, {0, 0.5f}, {112, -18});
  GameObject* lbBg = Fill(lb, "Bg");
  Img(lbBg, "UI/Pill", Color(1, 1, 1, 0.14f));
  GameObject* fill = Fill(lb, "Fill");
  auto* fi = Img(fill, "Menu/Bar", Color::White(), false);
  fi->type = ImageType::Filled;
  fi->fillMethod = FillMethod::Horizontal;
  // The bar is empty and the texts read Lv0, 0/10 and 0 as built; the real values have to be put
  // in afterwards.
  fi->fillAmount = 0;
  Label(lb, "Exp", "0/10", 18, TextLight(), {0, 0}, true)->GetComponent<Text>()->outline = 1.5f;

  // The game's name in the middle of the bar.
  GameObject* logo = Label(info, "Logo", "WHIRLBUMP", 44, TextLight(), {520, 70}, true);
  RT(logo)->SetAnchor({0.5f, 0.5f});
  auto* lt = logo->GetComponent<Text>();
  lt->outline = 3;
  lt->outlineColor = Color(0.12f, 0.32f, 0.85f, 1);

  GameObject* goldBg = Box(info, "GoldBg", {210, 52}, {1, 0.5f}, {-24, 0});
  Img(goldBg, "UI/Pill", Color(0, 0, 0, 0.45f));
  // Measured from the right edge like the pill: the pill reaches from -234 to -24 and the coin
  // from -226 to -186, so it sits 8 units inside the pill's left end. The number ends at -40,
  // inside the other end.
  GameObject* coin = Box(info, "GoldIcon", {40, 40}, {1, 0.5f}, {-186, 0});
  Img(coin, "Menu/Coin", Color::White(), false);
  Label(coin, "C", "$", 24, Color(0.55f, 0.32f, 0.02f, 1), {0, 0}, true);
  GameObject* gold = Label(info, "Gold", "0", 30, GoldColor(), {140, 44}, true, TextAnchor::MiddleRight);
  RT(gold)->SetAnchor({1, 0.5f});
  RT(gold)->SetAnchoredPosition({-40, 0});
}

// Builds one tile from its table entry; index is the position in the table and alone decides the
// place in the grid. The tile object is the rim and carries the button, and the coloured face with
// its icon and text lies on top of it, inset so that the rim shows.
GameObject* BuildTile(GameObject* grid, const ModeTile& m, int index) {
  int col = index % kCols, row = index / kCols;
  // A last row that is not full is centred.
  const int inRow = std::min(kCols, kTileCount - row * kCols);
  // Offsets are from the grid's centre, in steps of 240 by 136. Index 5 is column 1 of row 1: x =
  // (1 - 1.5) * 240 = -120 and y = (1.5 - 1) * 136 = 68. Index 12 is alone in row 3, so inRow is
  // 1, x is 0 and y is -204. The division by 2.0f matters: in integers, half of 3 would be 1 and a
  // full row would sit off centre.
  float x = (col - (inRow - 1) / 2.0f) * (kTileW + kGapX);
  float y = ((kRows - 1) / 2.0f - row) * (kTileH + kGapY);
  // BuildGrid looks the recording tile up by this name to hang the switch on it, so the two
  // spellings must agree.
  std::string name = m.id == 6 ? "VideoRecordToggle" : "Mode_" + std::to_string(m.id);
  GameObject* tile = Box(grid, name, {kTileW, kTileH}, {0.5f, 0.5f}, {x, y});
  tile->tag = "mode=" + std::to_string(m.id);
  Img(tile, "Menu/Tile", Color::White());  // the rim: white, lime when highlighted
  auto* btn = tile->AddComponent<engine::ui::Button>();
  // The path names the child created just below, so renaming Face there means changing it here
  // too.
  btn->targetPath = "Face";
  btn->navigable = false;  // the grid walks its entries itself
  Color c = Color::Hex(m.color);
  GameObject* face = Fill(tile, "Face", 5);
  // The face and its shine let pointer hits through to the tile underneath, which is the object
  // with the button.
  Img(face, "Menu/Face", c)->raycastTarget = false;
  GameObject* shine = Box(face, "Shine", {kTileW - 30, 34}, {0.5f, 1}, {0, -6});
  Img(shine, "UI/Pill", Color(1, 1, 1, 0.16f))->raycastTarget = false;
  if (m.id == 8) {
    GameObject* coin = Box(face, "Icon", {54, 54}, {0.5f, 0.5f}, {0, 16});
    Img(coin, "Menu/Coin", Color::White(), false)->raycastTarget = false;
    Label(coin, "C", "$", 32, Color(0.55f, 0.32f, 0.02f, 1), {0, 0}, true);
  } else {
    GameObject* icon = Label(face, "Icon", m.icon, 54, Color(1, 1, 1, 0.95f), {kTileW, 64}, true);
    RT(icon)->SetAnchoredPosition({0, 16});
    auto* it = icon->GetComponent<Text>();
    it->shadowColor = Color(0, 0, 0, 0.35f);
  }
  GameObject* label = Label(face, "Text", m.fallback, 24, TextLight(), {kTileW - 16, 36}, true, TextAnchor::MiddleCenter, m.key);
  RT(label)->SetAnchoredPosition({0, -34});
  auto* lt = label->GetComponent<Text>();
  lt->outline = 1.5f;
  lt->outlineColor = Color(0, 0, 0, 0.45f);
  if (m.id == 9) {
    face->GetComponent<Image>()->color = Color(0.30f, 0.34f, 0.45f, 1);
    lt->color = TextDim();
  }
  return tile;
}

// With 4 columns and 4 rows the grid is 944 by 528. Centred at -24 on a canvas 720 high, it runs
// from 240 down to -288, 28 units clear of the info bar above and of the key hints below. A fifth
// row would need 136 more and no longer fit.
void BuildGrid(GameObject* root) {
  float w = kCols * kTileW + (kCols - 1) * kGapX, h = kRows * kTileH + (kRows - 1) * kGapY;
  GameObject* grid = Box(root, "GameModel", {w, h}, {0.5f, 0.5f}, {0, -24});
  // Added before the tiles exist, so the component cannot count on finding them at the moment it
  // is added.
  grid->AddComponent<PanelGameModel>();
  for (int i = 0; i < kTileCount; ++i) BuildTile(grid, kTiles[i], i);
  // The recording entry carries the recorder's switch when that part of the game provides it.
  if (GameObject* rec = grid->Find("VideoRecordToggle")) {
    // Looked up once, while the menu is being built: a switch registered later is not picked up,
    // and the plain one below stands in its place.
    if (GameObject* t = Resources::Load("UI/VideoRecToggle")) {
      GameObjectPtr sw = Resources::Instantiate(t, rec);
      // Both branches leave a child called Switch in the tile's top right corner, so code that
      // looks for it need not know which of the two was built.
      sw->SetName("Switch");
      auto* srt = RT(sw.get());
      srt->SetAnchor({1, 1});
      srt->SetAnchoredPosition({-12, -12});
      sw->transform.localScale = Vec3(0.6f, 0.6f, 1);
    } else {
      // A plain switch shows and keeps the choice.
      GameObject* sw = Box(rec, "Switch", {56, 30}, {1, 1}, {-12, -12});
      Img(sw, "UI/Pill", Color(0, 0, 0, 0.45f));
      auto* tg = sw->AddComponent<Toggle>();
      // Kept out of the general focus order like the tile itself, since the grid moves its own
      // selection.
      tg->navigable = false;
      GameObject* on = Box(sw, "Checkmark", {24, 24}, {1, 0.5f}, {-3, 0});
      Img(on, "UI/Round", Good(), false)->raycastTarget = false;
    }
  }
}

void BuildHints(GameObject* root) {
  // The arrows and key names are part of the text itself, so whatever stands under menu.hints has
  // to carry them as well.
  GameObject* hints = Label(root, "Hints", "\xE2\x86\x90 \xE2\x86\x92 choose    \xE2\x86\x93 / Enter open    F9 record", 20,
                            TextDim(), {900, 30}, false, TextAnchor::MiddleCenter, "menu.hints");
  RT(hints)->SetAnchor({0.5f, 0});
  RT(hints)->SetAnchoredPosition({0, 14});
}

// A card panel over the menu: backdrop, the card "Image" with its title and a back button.
GameObject* SubPanel(GameObject* root, const std::string& name, Vec2 cardSize, const char* titleKey, const char* title) {
  // Returns the panel and not the card: callers reach the card with Find("Image") and add their
  // content there. The panel is left active, and none of the callers here switches it off, so
  // hiding it is left to the component each of them adds.
  GameObject* panel = Fill(root, name);
  Backdrop(panel, 0.6f);
  GameObject* card = CardBox(panel, "Image", cardSize, {0, -20});
  // The title box leaves 120 units free on either side, where the corner buttons sit: on the
  // 680-wide mission card it is 440 wide.
  GameObject* t = Label(card, "Title", title, 34, TextLight(), {cardSize.x - 240, 56}, true, TextAnchor::MiddleCenter, titleKey);
  RT(t)->SetAnchor({0.5f, 1});
  RT(t)->SetAnchoredPosition({0, -14});
  return panel;
}

// Sits in the card's top left corner, level with the title. Takes the card and not the panel that
// SubPanel returns.
GameObject* BackButton(GameObject* card, const char* name = "BtnBack") {
  GameObject* b = Btn(card, name, {130, 48}, "UI/Pill", Glass(0.14f), "\xE2\x86\x90 Back", 22, TextLight(), "settings.back");
  RT(b)->SetAnchor({0, 1});
  RT(b)->SetAnchoredPosition({18, -18});
  return b;
}

// A scroll area "ScrollView" > "Viewport" (mask) > "Content" with a list view and its template.
GameObject* ScrollList(GameObject* parent, Vec2 size, Vec2 offset, bool horizontal, int spacing, Vec2 itemSize) {
  // The size is that of the visible window and itemSize that of one entry. Callers fetch
  // ItemTemplate from the returned object and dress it after this call, so the list must not have
  // made its entries from it before then.
  GameObject* sv = Box(parent, "ScrollView", size, {0.5f, 0.5f}, offset);
  auto* sr = sv->AddComponent<ScrollRect>();
  sr->horizontal = horizontal;
  sr->vertical = !horizontal;
  auto* view = sv->AddComponent<UguiScrollView>();
  view->viewType = horizontal ? ScrollViewType::Horizontal : ScrollViewType::Vertical;
  view->spacing = spacing;
  GameObject* vp = Fill(sv, "Viewport");
  vp->AddComponent<RectMask>();
  // The content hangs from the edge where the list begins and has its pivot there: the left edge
  // for a horizontal list, the top edge for a vertical one. When it gets longer it grows away from
  // that edge and the first entry stays put. Across the scroll direction it is as large as the
  // viewport.
  GameObject* content = CreateUIObject("Content", vp);
  auto* crt = RT(content);
  if (horizontal) {
    crt->anchorMin = {0, 0};
    crt->anchorMax = {0, 1};
    crt->pivot = {0, 0.5f};
  } else {
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
  }
  // No length of its own yet: with no entries there is nothing to scroll.
  crt->sizeDelta = {0, 0};
  crt->SetAnchoredPosition({0, 0});
  // The template is a child of the scroll area and not of Content, and it is inactive, so it is
  // neither shown nor counted among the entries.
  GameObject* item = CreateUIObject("ItemTemplate", sv, itemSize);
  RT(item)->SetAnchor(horizontal ? Vec2{0, 0.5f} : Vec2{0.5f, 1});
  // Comes after SetAnchor so that the centred pivot is the one that stands. Entry positions are
  // therefore those of their centres along the list.
  RT(item)->pivot = {0.5f, 0.5f};
  item->SetActive(false);
  view->itemTemplate = item;
  view->viewContentRtrf = content;
  return sv;
}

// Builds the mission card and the template for one mission. The template holds the parts of both
// an open and a locked mission, as well as stars, records and reward, all with starting texts.
void BuildLevelChoice(GameObject* root) {
  GameObject* panel = SubPanel(root, "PanelLevelChoice", {680, 500}, "misson.title", "Missions");
  panel->AddComponent<PanelLevelChoice>();
  GameObject* card = panel->Find("Image");
  BackButton(card);
  const Vec2 item{187, 340};
  // The window is exactly three missions wide: 3 * 187 + 2 * 10 = 581. A change to the item width
  // or the spacing needs a new width here, or an entry is cut at the edge.
  GameObject* sv = ScrollList(card, {581, 350}, {0, -14}, true, 10, item);
  GameObject* t = sv->Find("ItemTemplate");
  Img(t, "Menu/Tile", Color::White());
  t->AddComponent<engine::ui::Button>()->navigable = false;
  t->GetComponent<engine::ui::Button>()->targetPath = "Face";
  t->AddComponent<UIScrollingProxy>();
  t->AddComponent<StarCtrl>();
  GameObject* face = Fill(t, "Face", 5);
  Img(face, "Menu/Face", Color(0.20f, 0.25f, 0.42f, 1))->raycastTarget = false;
  GameObject* title = Label(t, "Text", "Level 1", 30, TextLight(), {170, 44}, true);
  RT(title)->SetAnchor({0.5f, 1});
  RT(title)->SetAnchoredPosition({0, -14});
  GameObject* stars = StarRow(t, "Stars", 40, 6);
  RT(stars)->SetAnchor({0.5f, 1});
  RT(stars)->SetAnchoredPosition({0, -72});

  // Two record boxes, one above the other: each is 66 high and they are 72 apart, so together they
  // take 138 of the 140 units.
  GameObject* unlock = Box(t, "Unlock", {171, 140}, {0.5f, 0.5f}, {0, -38});
  for (int k = 0; k < 2; ++k) {
    const char* nm = k == 0 ? "1star" : "3star";
    GameObject* g = Box(unlock, nm, {171, 66}, {0.5f, 1}, {0, -k * 72.0f});
    Img(g, "UI/Panel", Color(0, 0, 0, 0.28f));
    GameObject* cap = Label(g, "Caption", k == 0 ? "\xE2\x98\x85" : "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85", 14, GoldColor(),
                            {160, 18}, true);
    RT(cap)->SetAnchor({0.5f, 1});
    RT(cap)->SetAnchoredPosition({0, -3});
    GameObject* rec = Label(g, "TextRecord", "-", 15, TextLight(), {162, 44}, false);
    RT(rec)->SetAnchor({0.5f, 0});
    RT(rec)->SetAnchoredPosition({0, 2});
    rec->GetComponent<Text>()->lineSpacing = 0.95f;
  }

  // Lies over the same area as Unlock (about 39 to -111 against 32 to -108 from the centre), so
  // the two are alternatives. Both are active in the template, and an entry has to show one and
  // hide the other.
  GameObject* lock = Box(t, "LockImage", {170, 150}, {0.5f, 0.5f}, {0, -36});
  GameObject* lockIcon = Box(lock, "Icon", {84, 84}, {0.5f, 1}, {0, 0});
  Img(lockIcon, "Menu/Lock", Color(0.80f, 0.84f, 0.95f, 0.9f), false)->raycastTarget = false;
  GameObject* hint = Label(lock, "Hint", "", 15, TextDim(), {164, 56}, false);
  RT(hint)->SetAnchor({0.5f, 0});
  RT(hint)->SetAnchoredPosition({0, 0});

  GameObject* giftBg = Box(t, "GiftBg", {120, 40}, {0.5f, 0}, {0, 14});
  Img(giftBg, "UI/Pill", Color(0, 0, 0, 0.4f));
  GameObject* coin = Box(giftBg, "Coin", {30, 30}, {0, 0.5f}, {8, 0});
  Img(coin, "Menu/Coin", Color::White(), false)->raycastTarget = false;
  // A child of the entry and not of the pill behind it, so moving GiftBg does not move the number.
  // The coin ends 22 units left of the middle and the number starts at 21 left of it, right beside
  // the coin.
  GameObject* gift = Label(t, "GiftNum", "0", 24, GoldColor(), {70, 36}, true, TextAnchor::MiddleLeft);
  RT(gift)->SetAnchor({0.5f, 0});
  RT(gift)->SetAnchoredPosition({14, 16});

  GameObject* hints = Label(card, "Hints", "\xE2\x86\x90 \xE2\x86\x92 choose    \xE2\x86\x93 / Enter play    \xE2\x86\x91 / Esc back", 18,
                            TextDim(), {600, 28}, false, TextAnchor::MiddleCenter, "misson.hints");
  RT(hints)->SetAnchor({0.5f, 0});
  RT(hints)->SetAnchoredPosition({0, 14});
}

// One volume setting, used for both music and effects; y is the height above the card's bottom
// edge. The parts have the same names in each row, so they must be looked up through their own
// row.
void VolumeRow(GameObject* card, const char* name, const char* key, const char* fallback, float y) {
  GameObject* row = Box(card, name, {480, 56}, {0.5f, 0}, {0, y});
  Img(row, "UI/Panel", Color(1, 1, 1, 0.06f));
  // The ring's size is given by hand and must match the row's.
  FocusRing(row, {480, 56});
  GameObject* label = Label(row, "Label", fallback, 22, TextLight(), {170, 40}, true, TextAnchor::MiddleLeft, key);
  RT(label)->SetAnchor({0, 0.5f});
  RT(label)->SetAnchoredPosition({16, 0});
  // The parts are laid out from the row's left edge with fixed offsets: label 16 to 186, minus 186
  // to 230, bar 238 to 388, plus 394 to 438. Widening one means moving those to its right.
  GameObject* minus = Btn(row, "Minus", {44, 44}, "UI/Round", Glass(0.16f), "\xE2\x88\x92", 28);
  RT(minus)->SetAnchor({0, 0.5f});
  RT(minus)->SetAnchoredPosition({186, 0});
  GameObject* bar = Box(row, "Bar", {150, 18}, {0, 0.5f}, {238, 0});
  Img(Fill(bar, "Bg"), "UI/Pill", Color(1, 1, 1, 0.14f));
  GameObject* fill = Fill(bar, "Fill");
  auto* fi = Img(fill, "Menu/Bar", Color::White(), false);
  fi->type = ImageType::Filled;
  fi->fillMethod = FillMethod::Horizontal;
  GameObject* plus = Btn(row, "Plus", {44, 44}, "UI/Round", Glass(0.16f), "+", 28);
  RT(plus)->SetAnchor({0, 0.5f});
  RT(plus)->SetAnchoredPosition({394, 0});
  // 70% is only a starting text, not the stored volume; the fill amount of the bar is not set here
  // either.
  GameObject* value = Label(row, "Value", "70%", 18, TextDim(), {40, 30}, true, TextAnchor::MiddleRight);
  RT(value)->SetAnchor({1, 0.5f});
  RT(value)->SetAnchoredPosition({-4, 0});
}

// The colour-blind switch, with the six seat colours and shapes of the palette in use beside it.
void ColorBlindRow(GameObject* card, float y) {
  GameObject* row = Box(card, "ColorBlind", {480, 56}, {0.5f, 0}, {0, y});
  Img(row, "UI/Panel", Color(1, 1, 1, 0.06f));
  FocusRing(row, {480, 56});
  GameObject* label = Label(row, "Label", "Colour-blind colours", 20, TextLight(), {176, 40}, true, TextAnchor::MiddleLeft,
                            "settings.colorBlind");
  RT(label)->SetAnchor({0, 0.5f});
  RT(label)->SetAnchoredPosition({16, 0});
  // The swatches are built white, with empty marks. The colours and shapes have to be put in
  // afterwards and again when the switch changes the palette; S1 to S6 carry the seat number for
  // that.
  GameObject* swatches = Box(row, "Swatches", {186, 30}, {0, 0.5f}, {186, 0});
  for (int id = 1; id <= 6; ++id) {
    // The discs are 28 wide and 31 apart. The sixth starts at 5 * 31 + 14 = 169, which is 355 in
    // the row, and ends at 383, just short of the switch at 394.
    GameObject* s = Box(swatches, ("S" + std::to_string(id)).c_str(), {28, 28}, {0, 0.5f}, {float(id - 1) * 31 + 14, 0});
    Img(s, "UI/Round", Color::White())->raycastTarget = false;
    Label(s, "Mark", "", 16, TextLight(), {28, 28}, true);
  }
  GameObject* toggle = Btn(row, "Toggle", {76, 40}, "UI/Pill", Glass(0.16f), "Off", 20);
  RT(toggle)->SetAnchor({1, 0.5f});
  RT(toggle)->SetAnchoredPosition({-10, 0});
}

void BuildSetup(GameObject* root) {
  // Tall enough for the five languages without scrolling (more would scroll, the remote focus
  // keeps the chosen one in view).
  GameObject* panel = SubPanel(root, "PanelSetup", {560, 704}, "settings.title", "Settings");
  panel->AddComponent<PanelSetup>();
  GameObject* card = panel->Find("Image");
  GameObject* lang = Label(card, "LanguageLabel", "Language", 22, TextDim(), {480, 30}, true, TextAnchor::MiddleLeft, "settings.language");
  RT(lang)->SetAnchor({0.5f, 1});
  RT(lang)->SetAnchoredPosition({0, -74});
  // Five entries take 5 * 48 + 4 * 6 = 264 of the 270 units.
  GameObject* sv = ScrollList(card, {480, 270}, {0, 107}, false, 6, {480, 48});
  GameObject* t = sv->Find("ItemTemplate");
  Img(t, "UI/Panel", Color(1, 1, 1, 0.08f));
  t->AddComponent<engine::ui::Button>()->navigable = false;
  t->AddComponent<UIScrollingProxy>();
  FocusRing(t, {480, 48});
  Label(t, "Text", "English", 24, TextLight(), {360, 40}, true, TextAnchor::MiddleLeft);
  RT(t->Find("Text"))->SetAnchor({0, 0.5f});
  RT(t->Find("Text"))->SetAnchoredPosition({20, 0});
  GameObject* check = Label(t, "Check", "\xE2\x9C\x93", 28, Good(), {40, 40}, true);
  RT(check)->SetAnchor({1, 0.5f});
  RT(check)->SetAnchoredPosition({-14, 0});
  // Hidden in the template, so an entry has no tick until it is marked as the chosen language.
  check->SetActive(false);
  // The heights of the three rows are 64 apart, a 56-unit row and a gap of 8. The lowest starts at
  // 90, above the Back button, which ends at 22 + 52 = 74.
  VolumeRow(card, "Music", "settings.music", "Music", 218);
  VolumeRow(card, "Effects", "settings.effects", "Sound Effects", 154);
  ColorBlindRow(card, 90);
  GameObject* close = Btn(card, "BtnClose", {200, 52}, "UI/Pill", Accent(), "Back", 24, TextLight(), "settings.back");
  RT(close)->SetAnchor({0.5f, 0});
  RT(close)->SetAnchoredPosition({0, 22});
  FocusRing(close, {200, 52});
}

// Builds the LAN card: the list of hosts on top, the address row below it, and two overlays on the
// list's place, the Empty notice and the digit pad. The hidden PanelJoinGame is built here too,
// but under the root and not in the card.
void BuildLanList(GameObject* root) {
  GameObject* panel = SubPanel(root, "PanelLanServerList", {700, 540}, "lan.title", "LAN Games");
  panel->AddComponent<PanelLanServerList>();
  GameObject* card = panel->Find("Image");
  BackButton(card);
  GameObject* refresh = Btn(card, "BtnRefresh", {150, 48}, "UI/Pill", Glass(0.14f), "\xE2\x86\xBB Refresh", 22, TextLight());
  RT(refresh)->SetAnchor({1, 1});
  RT(refresh)->SetAnchoredPosition({-18, -18});

  const Vec2 item{187, 190};
  // As wide as the mission list and with the same item width, so three hosts fit side by side.
  GameObject* sv = ScrollList(card, {581, 200}, {0, 60}, true, 10, item);
  GameObject* t = sv->Find("ItemTemplate");
  Img(t, "Menu/Tile", Color::White());
  t->AddComponent<engine::ui::Button>()->navigable = false;
  t->GetComponent<engine::ui::Button>()->targetPath = "Face";
  t->AddComponent<UIScrollingProxy>();
  GameObject* face = Fill(t, "Face", 5);
  Img(face, "Menu/Face", Color(0.18f, 0.45f, 0.75f, 1))->raycastTarget = false;
  GameObject* icon = Label(t, "Icon", "\xE2\x8C\x82", 54, TextLight(), {170, 70}, true);
  RT(icon)->SetAnchor({0.5f, 1});
  RT(icon)->SetAnchoredPosition({0, -12});
  GameObject* nm = Label(t, "name", "", 22, TextLight(), {172, 34}, true);
  RT(nm)->SetAnchoredPosition({0, -24});
  GameObject* addr = Label(t, "address", "", 16, Color(0.85f, 0.92f, 1.0f, 1), {172, 28}, false);
  RT(addr)->SetAnchor({0.5f, 0});
  RT(addr)->SetAnchoredPosition({0, 16});

  // Has the same centre and height as the list, so it covers it. It is active as built, and has to
  // be hidden once there are hosts to show.
  GameObject* empty = Box(card, "Empty", {600, 200}, {0.5f, 0.5f}, {0, 60});
  Img(empty, "UI/Panel", Color(0, 0, 0, 0.25f))->raycastTarget = false;
  GameObject* searching = Label(empty, "Searching", "Looking for games nearby...", 26, TextLight(), {560, 40}, true);
  RT(searching)->SetAnchor({0.5f, 1});
  RT(searching)->SetAnchoredPosition({0, -18});
  GameObject* hint = Label(empty, "Hint", "", 19, TextDim(), {556, 120}, false);
  RT(hint)->SetAnchor({0.5f, 0});
  RT(hint)->SetAnchoredPosition({0, 14});
  hint->GetComponent<Text>()->lineSpacing = 1.15f;

  GameObject* addrRow = Box(card, "Address", {600, 56}, {0.5f, 0}, {0, 64});
  // The field and the Join button share the row's 600 units: 440 + 144 leaves a gap of 16 between
  // them.
  GameObject* field = Btn(addrRow, "Field", {440, 52}, "UI/Panel", Color(1, 1, 1, 0.10f));
  field->GetComponent<engine::ui::Button>()->navigable = false;
  RT(field)->SetAnchor({0, 0.5f});
  RT(field)->SetAnchoredPosition({0, 0});
  FocusRing(field, {440, 52});
  GameObject* ftext = Label(field, "Text", "", 22, TextLight(), {412, 40}, false, TextAnchor::MiddleLeft);
  RT(ftext)->SetAnchor({0, 0.5f});
  RT(ftext)->SetAnchoredPosition({14, 0});
  // Takes exactly the place of the typed text, so only one of the two can be readable at a time:
  // this one while the field is empty.
  GameObject* ph = Label(field, "Placeholder", "Host address, e.g. 192.168.1.20", 20, Color(1, 1, 1, 0.4f), {412, 40}, false,
                         TextAnchor::MiddleLeft);
  RT(ph)->SetAnchor({0, 0.5f});
  RT(ph)->SetAnchoredPosition({14, 0});
  GameObject* join = Btn(addrRow, "BtnJoin", {144, 52}, "UI/Pill", Accent(), "Join", 24, TextLight(), "lan.join");
  RT(join)->SetAnchor({1, 0.5f});
  RT(join)->SetAnchoredPosition({0, 0});
  // Named over the field: it is a stop of the arrows' order like the hosts, and the hint says so.
  GameObject* caption = Label(addrRow, "Caption", "Join by address", 18, TextDim(), {440, 26}, false, TextAnchor::MiddleLeft,
                              "lan.byAddress");
  RT(caption)->SetAnchor({0, 1});
  RT(caption)->SetAnchoredPosition({6, 28});

  // The digit pad over the list while the address field has focus: a remote or a controller
  // types with arrows and confirm, a finger taps the keys.
  GameObject* pad = Box(card, "Pad", {600, 210}, {0.5f, 0.5f}, {0, 60});
  // Fully opaque, because the list or the Empty notice is still there behind the keys.
  Img(pad, "UI/Panel", Color(0.05f, 0.08f, 0.16f, 1.0f));
  {
    // The key strings come from AddressPad, which decides the rows. Each string names its object
    // (Key_ and the string) and is also its caption, except for del and ok, which get words and a
    // text key.
    const auto& rows = AddressPad::Rows();
    for (size_t r = 0; r < rows.size(); ++r) {
      // Centre of the first column. Keys are 108 wide with gaps of 8, so five columns have their
      // centres at -232, -116, 0, 116 and 232 and the row is centred in the pad.
      float x = -232;
      for (size_t c = 0; c < rows[r].size(); ++c) {
        const std::string& k = rows[r][c];
        // Two columns and the gap between them: 2 * 108 + 8 = 224.
        float w = k == "ok" ? 224.0f : 108.0f;
        std::string caption = k == "del" ? "Delete" : k == "ok" ? "Join" : k;
        std::string key = k == "del" ? "lan.padDelete" : k == "ok" ? "lan.join" : "";
        GameObject* b = Btn(pad, "Key_" + k, {w, 56}, "UI/Pill", k == "ok" ? Accent() : Glass(0.16f), caption, 26, TextLight(), key);
        b->GetComponent<engine::ui::Button>()->navigable = false;
        // x is the centre a normal key would have here. A wider key is shifted by half the extra
        // width so that its left edge stays on the column: ok in the fourth column has x = 116, is
        // centred at 116 + 58 = 174 and ends at 286, level with the fifth column. Rows are 66
        // apart, starting 66 above the middle.
        RT(b)->SetAnchoredPosition({x + (w - 108) / 2, 66.0f - 66.0f * r});
        FocusRing(b, {w, 56});
        x += w + 8;
      }
    }
  }
  // Hidden until the address field has focus; otherwise it would cover the hosts.
  pad->SetActive(false);

  GameObject* hints = Label(card, "Hints", "\xE2\x86\x90 \xE2\x86\x92 choose a game or Join by address    Enter join    \xE2\x86\x91 / Esc back",
                            17, TextDim(), {660, 26}, false, TextAnchor::MiddleCenter, "lan.hints");
  RT(hints)->SetAnchor({0.5f, 0});
  RT(hints)->SetAnchoredPosition({0, 18});

  // The minimal join panel the LAN flow can show; hidden until asked for.
  GameObject* join2 = Fill(root, "PanelJoinGame");
  join2->AddComponent<PanelJoinGame>();
  join2->SetActive(false);
}

// The Online card: a choice of Host or Join, the host's code and players, the join pad, and a
// message in place of them when something stands in the way.
void BuildOnline(GameObject* root) {
  // The views Choice, Host, Join and Message all lie in the middle of the same card. Only Choice
  // is left active, so the card opens with it, and a change of view has to hide the one before.
  GameObject* panel = SubPanel(root, "PanelOnline", {760, 560}, "online.title", "Online");
  GameObject* card = panel->Find("Image");
  BackButton(card);

  GameObject* choice = Box(card, "Choice", {700, 400}, {0.5f, 0.5f}, {0, 0});
  // Makes one of the two large buttons, built like a mode tile: rim and button on the outer
  // object, coloured face inside. Icon sits on the face, while the two texts are children of the
  // button itself.
  auto bigButton = [&](const char* name, float x, const char* icon, const char* key, const char* caption, const char* subKey,
                       const char* sub, unsigned color) {
    GameObject* b = Box(choice, name, {300, 220}, {0.5f, 0.5f}, {x, 20});
    Img(b, "Menu/Tile", Color::White());
    auto* btn = b->AddComponent<engine::ui::Button>();
    btn->targetPath = "Face";
    btn->navigable = false;
    GameObject* face = Fill(b, "Face", 5);
    Img(face, "Menu/Face", Color::Hex(color))->raycastTarget = false;
    GameObject* i = Label(face, "Icon", icon, 64, TextLight(), {280, 80}, true);
    RT(i)->SetAnchoredPosition({0, 40});
    GameObject* t = Label(b, "Text", caption, 34, TextLight(), {280, 44}, true, TextAnchor::MiddleCenter, key);
    RT(t)->SetAnchoredPosition({0, -30});
    GameObject* st = Label(b, "Sub", sub, 18, Color(1, 1, 1, 0.85f), {280, 30}, false, TextAnchor::MiddleCenter, subKey);
    RT(st)->SetAnchoredPosition({0, -72});
  };
  // Centres 165 to either side with buttons 300 wide leave a gap of 30 in the middle.
  bigButton("BtnHost", -165, "\xE2\x8C\x82", "online.host", "Host", "online.hostHint", "Make a room and get a code", 0x2F80ED);
  bigButton("BtnJoin", 165, "\xE2\x87\x86", "online.join", "Join", "online.joinHint", "Type a friend's code", 0x27AE60);
  GameObject* lobby = Label(choice, "Lobby", "", 18, TextDim(), {680, 30}, false);
  RT(lobby)->SetAnchor({0.5f, 0});
  RT(lobby)->SetAnchoredPosition({0, 14});

  GameObject* host = Box(card, "Host", {700, 430}, {0.5f, 0.5f}, {0, -10});
  GameObject* code = Label(host, "Code", "", 84, GoldColor(), {520, 100}, true);
  RT(code)->SetAnchor({0.5f, 1});
  RT(code)->SetAnchoredPosition({-40, -10});
  code->GetComponent<Text>()->outline = 3;
  GameObject* copy = Btn(host, "BtnCopy", {110, 44}, "UI/Pill", Glass(0.16f), "Copy", 20, TextLight(), "online.copy");
  RT(copy)->SetAnchor({0.5f, 1});
  RT(copy)->SetAnchoredPosition({250, -38});
  GameObject* cap = Label(host, "Caption", "", 18, TextDim(), {600, 26}, false);
  RT(cap)->SetAnchor({0.5f, 1});
  RT(cap)->SetAnchoredPosition({0, -112});
  GameObject* players = Box(host, "Players", {640, 204}, {0.5f, 1}, {0, -142});
  // Six places are always built, P1 to P6, with empty texts; a smaller room leaves the rest blank.
  for (int i = 0; i < 6; ++i) {
    // Two columns, filled row by row; i / 2 drops the remainder to give the row. For i = 3 (P4)
    // that is x = 326 and y = -68. The second column ends at 326 + 314 = 640, the full width of
    // Players.
    GameObject* row = Box(players, "P" + std::to_string(i + 1), {314, 60}, {0, 1}, {(i % 2) * 326.0f, -(i / 2) * 68.0f});
    Img(row, "UI/Panel", Color(1, 1, 1, 0.07f));
    GameObject* nm = Label(row, "Name", "", 22, TextLight(), {200, 40}, true, TextAnchor::MiddleLeft);
    RT(nm)->SetAnchor({0, 0.5f});
    RT(nm)->SetAnchoredPosition({14, 0});
    GameObject* badge = Label(row, "Badge", "", 16, TextDim(), {96, 30}, false, TextAnchor::MiddleRight);
    RT(badge)->SetAnchor({1, 0.5f});
    RT(badge)->SetAnchoredPosition({-12, 0});
  }
  GameObject* hostStatus = Label(host, "Status", "", 19, TextLight(), {640, 30}, false);
  RT(hostStatus)->SetAnchor({0.5f, 0});
  RT(hostStatus)->SetAnchoredPosition({0, 70});
  GameObject* start = Btn(host, "BtnStart", {200, 52}, "UI/Pill", Accent(), "Start", 24, TextLight(), "online.start");
  RT(start)->SetAnchor({0.5f, 0});
  RT(start)->SetAnchoredPosition({0, 8});
  host->SetActive(false);

  GameObject* join = Box(card, "Join", {700, 430}, {0.5f, 0.5f}, {0, -10});
  GameObject* jcap = Label(join, "Caption", "", 18, TextDim(), {600, 26}, false);
  RT(jcap)->SetAnchor({0.5f, 1});
  RT(jcap)->SetAnchoredPosition({0, -4});
  GameObject* field = Box(join, "Field", {360, 76}, {0.5f, 1}, {0, -32});
  Img(field, "UI/Panel", Color(1, 1, 1, 0.10f));
  Label(field, "Text", "___-___", 54, GoldColor(), {340, 70}, true);
  GameObject* pad = Box(join, "Pad", {660, 250}, {0.5f, 1}, {0, -118});
  const auto& rows = CodePad::Rows();
  for (size_t r = 0; r < rows.size(); ++r) {
    // The last row holds the wide command keys and the rows above it the narrow ones, so the width
    // follows the row and not the key. A row added at the end in CodePad would take over the wide
    // size.
    const bool wide = r + 1 == rows.size();
    float w0 = wide ? 200.0f : 72.0f;
    // Width of the row with its gaps, used to centre it. Three wide keys take 616, so their
    // centres are at -208, 0 and 208. Eight narrow ones take 632 of the pad's 660 units; a ninth
    // would not fit.
    float total = rows[r].size() * w0 + (rows[r].size() - 1) * 8;
    float x = -total / 2 + w0 / 2;
    for (const std::string& k : rows[r]) {
      float w = k == "del" ? 96.0f : w0;
      std::string caption = k == "del" ? "Delete" : k == "paste" ? "Paste" : k == "ok" ? "Join" : k;
      std::string key = k == "del" ? "lan.padDelete" : k == "paste" ? "online.paste" : k == "ok" ? "online.join" : "";
      GameObject* b = Btn(pad, "Key_" + k, {w, 44}, "UI/Pill", k == "ok" ? Accent() : Glass(0.16f), caption, 22, TextLight(), key);
      b->GetComponent<engine::ui::Button>()->navigable = false;
      RT(b)->SetAnchor({0.5f, 1});
      // Keeps the left edge in place for a key that is not w0 wide: a del key of 96 in a row of
      // 72s has its centre moved 12 to the right, and x then advances by its real width so that
      // the next key does not overlap it.
      RT(b)->SetAnchoredPosition({x + (w - w0) / 2, -26.0f - 50.0f * r});
      FocusRing(b, {w, 44});
      x += w + 8;
    }
  }
  GameObject* joinStatus = Label(join, "Status", "", 19, TextLight(), {640, 30}, false);
  RT(joinStatus)->SetAnchor({0.5f, 0});
  RT(joinStatus)->SetAnchoredPosition({0, 8});
  join->SetActive(false);

  GameObject* message = Box(card, "Message", {640, 300}, {0.5f, 0.5f}, {0, 0});
  Img(message, "UI/Panel", Color(0, 0, 0, 0.25f))->raycastTarget = false;
  GameObject* mt = Label(message, "Text", "", 24, TextLight(), {600, 270}, false);
  mt->GetComponent<Text>()->lineSpacing = 1.15f;
  message->SetActive(false);

  GameObject* hints = Label(card, "Hints", "", 17, TextDim(), {720, 26}, false, TextAnchor::MiddleCenter, "online.hintsChoice");
  RT(hints)->SetAnchor({0.5f, 0});
  RT(hints)->SetAnchoredPosition({0, 14});
  // Added last, when all four views and their parts exist, so whatever it looks up on being added
  // can be found. The other cards get their component before their content.
  panel->AddComponent<PanelOnline>();
}

// A slot for a sub-panel built by another part of the game.
void Slot(GameObject* root, const std::string& name) {
  // The UI/ path is tried first and the first one that loads wins. This happens while the menu is
  // built, so a panel registered later does not get into this menu.
  for (const std::string& path : {"UI/" + name, "Prefabs/" + name})
    if (GameObject* t = Resources::Load(path)) {
      GameObjectPtr p = Resources::Instantiate(t, root);
      // The copy gets the slot's name whatever its resource calls it, so the menu finds it under
      // the same name in either case.
      p->SetName(name);
      RT(p.get())->Stretch();
      return;
    }
  // With no such resource the slot is still there as an empty, hidden object, so a lookup by name
  // finds something.
  GameObject* empty = Fill(root, name);
  empty->SetActive(false);
}

}  // namespace

// Builds the whole menu as one tree and hands it to the caller. The order of the calls is also the
// drawing order: background and glows first, then the menu itself, and the cards and slots last so
// that they cover it.
GameObjectPtr BuildMainPanel() {
  // Has to come first: the images below ask for their sprites by name.
  EnsureSprites();
  GameObjectPtr root = GameObject::Create("PanelMain_new");
  auto* rt = root->AddComponent<RectTransform>();
  rt->Stretch();
  GameObject* bg = Fill(root.get(), "Background");
  Img(bg, "Menu/Sky", Color(1, 1, 1, 0.78f), false);
  // Two soft glows give the backdrop some depth.
  GameObject* g1 = Box(root.get(), "GlowA", {760, 760}, {0, 0}, {-220, -260});
  // Both glows hang partly outside the corners and cover a good part of the screen, so they must
  // not take pointer hits.
  Img(g1, "UI/Glow", Color(0.25f, 0.45f, 1.0f, 0.22f), false)->raycastTarget = false;
  GameObject* g2 = Box(root.get(), "GlowB", {700, 700}, {1, 1}, {220, 260});
  Img(g2, "UI/Glow", Color(0.85f, 0.35f, 0.95f, 0.18f), false)->raycastTarget = false;
  root->AddComponent<PanelMain_new>();
  BuildInfo(root.get());
  BuildGrid(root.get());
  BuildHints(root.get());
  BuildLevelChoice(root.get());
  BuildSetup(root.get());
  BuildLanList(root.get());
  BuildOnline(root.get());
  Slot(root.get(), "PaneMall_new");
  Slot(root.get(), "PanelTopList");
  Slot(root.get(), "PanelAchieve");
  return root;
}

// Registers the function that builds the menu, not a finished panel. Calling it again does
// nothing, and a PanelMain_new that is already registered stays in use.
void RegisterMainPanel() {
  if (Resources::Has("Prefabs/PanelMain_new")) return;
  Resources::RegisterBuilder("Prefabs/PanelMain_new", [] { return BuildMainPanel(); });
}

}  // namespace layouts
