// "Prefabs/PanelGameCtrl": a control group in the corner where each seat starts (1 top left,
// 2 bottom left, 3 bottom right, 4 top right; 5 and 6 at mid height), the energy bars along the
// top, the exit and camera buttons in the middle of the left column, the mission's round and
// time below them, name tags for the vehicles, the out notice in the strip under the arena and
// the LAN host's start button at the bottom. The arena's view widens to keep clear of all of it
// (MatchHud).
#include <string>

#include "app/layouts/NameTagsLayout.h"
#include "app/layouts/UiRoot.h"
#include "app/layouts/seat/Style.h"
#include "engine/core/Resources.h"
#include "match/GameLogic.h"
#include "match/RolePalette.h"
#include "ui/MatchHud.h"
#include "ui/EnergyBar.h"
#include "ui/OnButtonPressed.h"
#include "ui/PanelGameCtrl.h"
#include "ui/PanelPause.h"
#include "ui/SeatKeys.h"

namespace layouts {

using namespace engine;
using namespace engine::ui;
using namespace layouts::style;

namespace {

// The groups keep clear of the recording strip that sits in the middle of the right edge
// (330 units tall): seat 3 sits low in its corner, seat 4 hangs from the top edge.
constexpr float kGroupW = 330, kGroupH = 186, kRing = 176;

GameObject* RoleButton(GameObject* group, const char* name, int seat, Vec2 size, const std::string& sprite, Color c) {
  GameObject* b = Button(group, name, size, sprite, c);
  auto* p = b->AddComponent<OnButtonPressed>();
  p->isRoleCtr = true;
  p->RoleName = "Role_" + std::to_string(seat);
  return b;
}

void KeyHint(GameObject* button, int key, Vec2 anchor, Vec2 offset) {
  if (!key) return;
  GameObject* cap = CreateUIObject("KeyHint", button, {34, 30});
  Place(cap, anchor, offset);
  AddImage(cap, "Seat/Key", Color(1, 1, 1, 0.85f))->raycastTarget = false;
  Label(cap, "Key", KeyName(key), 18, Ink(), true);
}

// A group hangs from its corner: the big Go in the corner itself, reverse and autopilot beside
// it towards the middle. A group in a top corner is the mirror image (Go at the top edge).
void BuildGroup(GameObject* root, int seat, Vec2 anchor, Vec2 offset, bool leftSide, bool topSide = false) {
  GameObject* g = CreateUIObject("Group_" + std::to_string(seat), root, {kGroupW, kGroupH});
  Place(g, anchor, offset);
  seatkeys::Keys keys = seatkeys::ForSeat(seat);
  float side = leftSide ? 1.0f : -1.0f;
  float up = topSide ? -1.0f : 1.0f;
  Vec2 corner{leftSide ? 0.0f : 1.0f, topSide ? 1.0f : 0.0f};

  // The ring in the seat's colour behind the big Go button, with the seat's number on it for
  // players who cannot tell the colours apart.
  GameObject* ring = CreateUIObject("Image", g, {kRing, kRing});
  Place(ring, corner, {0, 0});
  AddImage(ring, "UI/Round", rolepalette::Main(seat))->raycastTarget = false;

  const float goSize = kRing - 26;
  Color face = rolepalette::Dark(seat);
  face.a = 0.94f;
  GameObject* go = RoleButton(g, "Go", seat, {goSize, goSize}, "UI/Round", face);
  Place(go, corner, {side * 13, up * 13});
  KeyLabel(go, "Label", "seat.go", 44, TextLight(), true, {goSize - 24, 60});
  KeyHint(go, keys.go, {0.5f, 0}, {0, 10});
  GameObject* badge = CreateUIObject("Mark", g, {44, 44});
  Place(badge, corner, {side * (kRing - 40), up * (kRing - 40)});
  AddImage(badge, "UI/Round", rolepalette::Main(seat))->raycastTarget = false;
  Label(badge, "Number", rolepalette::Mark(seat), 28, rolepalette::Ink(seat), true);

  face.a = 0.88f;
  GameObject* turn = RoleButton(g, "Roate", seat, {104, 104}, "UI/Round", face);
  Place(turn, corner, {side * (kRing + 22), up * 78});
  Label(turn, "Icon", "\xE2\x86\xBB", 52, TextLight(), true);  // clockwise arrow
  KeyHint(turn, keys.reverse, {0.5f, 0}, {0, -4});

  face.a = 0.82f;
  GameObject* autoBtn = RoleButton(g, "Auto", seat, {150, 46}, "UI/Pill", face);
  Place(autoBtn, corner, {side * (kRing + 6), up * 12});
  // The label ends short of the key chip at the right end (the chip cut "Autopilot" at 800x600).
  GameObject* autoLabel = KeyLabel(autoBtn, "Label", "seat.auto", 19, TextDim(), true, {92, 40});
  Place(autoLabel, {0, 0.5f}, {8, 0});
  KeyHint(autoBtn, keys.autopilot, {1, 0.5f}, {-8, 0});

  g->SetActive(false);
}

void BuildEnergyBars(GameObject* root) {
  GameObject* strip = CreateUIObject("EnergyBars", root, {6 * 128 + 5 * 10 + 28, 40});
  Place(strip, {0.5f, 1}, {0, -16});
  AddImage(strip, "UI/Pill", Shade(0.42f))->raycastTarget = false;
  for (int id = 1; id <= 6; ++id) {
    GameObject* bar = CreateUIObject("EnergyBar_" + std::to_string(id), strip, {128, 22});
    Place(bar, {0, 0.5f}, {14 + (id - 1) * 138.0f, 0});
    AddImage(bar, "UI/Pill", Glass(0.12f))->raycastTarget = false;
    GameObject* fill = CreateUIObject("Fill", bar, {128, 22});
    RT(fill)->Stretch();
    Image* img = AddImage(fill, "", rolepalette::Main(id), false);
    img->sprite = sprites::Get("UI/Pill");
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Horizontal;
    img->fillAmount = 0;
    img->raycastTarget = false;
    // The role's chip: its colour and number, as on its ring and its tag.
    GameObject* dot = CreateUIObject("Dot", bar, {24, 24});
    Place(dot, {0, 0.5f}, {-6, 0});
    AddImage(dot, "UI/Round", rolepalette::Main(id))->raycastTarget = false;
    Label(dot, "Number", rolepalette::Mark(id), 17, rolepalette::Ink(id), true);
    auto* eb = bar->AddComponent<EnergyBar>();
    eb->iEnergyID = id;
  }
}

// The pause panel over the whole match (it takes the touches too): a card with Resume,
// Restart and Quit in a column, and the question that Quit asks before leaving.
void BuildPausePanel(GameObject* root) {
  GameObject* panel = CreateUIObject("PausePanel", root);
  RT(panel)->Stretch();
  AddImage(panel, "", Color(0.02f, 0.03f, 0.07f, 0.62f));
  panel->AddComponent<PanelPause>();
  GameObject* card = CreateUIObject("Card", panel, {520, 470});
  Place(card, {0.5f, 0.5f}, {0, 0});
  AddImage(card, "Seat/Card", Card());
  GameObject* title = KeyLabel(card, "Title", "pause.title", 52, TextLight(), true, {480, 70});
  Place(title, {0.5f, 1}, {0, -22});
  GameObject* note = KeyLabel(card, "Note", "pause.lanNote", 21, Gold(), false, {480, 30});
  Place(note, {0.5f, 1}, {0, -92});
  note->SetActive(false);
  GameObject* menu = CreateUIObject("Menu", card, {520, 300});
  Place(menu, {0.5f, 0}, {0, 46});
  const char* names[3] = {"BtnResume", "BtnRestart", "BtnQuit"};
  const char* keys[3] = {"pause.resume", "pause.restart", "pause.quit"};
  for (int i = 0; i < 3; ++i) {
    GameObject* b = Button(menu, names[i], {360, 76}, "UI/Pill", i == 0 ? Gold() : Glass(0.18f));
    Place(b, {0.5f, 1}, {0, -8 - i * 96.0f});
    KeyLabel(b, "Label", keys[i], 32, i == 0 ? Ink() : TextLight(), true);
  }
  GameObject* ask = CreateUIObject("Ask", card, {520, 300});
  Place(ask, {0.5f, 0}, {0, 46});
  GameObject* q = KeyLabel(ask, "Question", "pause.leaveAsk", 34, TextLight(), true, {480, 60});
  Place(q, {0.5f, 1}, {0, -30});
  GameObject* leave = Button(ask, "BtnLeave", {210, 76}, "UI/Pill", Color(0.86f, 0.26f, 0.26f, 1));
  Place(leave, {0.5f, 0.5f}, {-115, -20});
  KeyLabel(leave, "Label", "pause.leave", 30, TextLight(), true);
  GameObject* stay = Button(ask, "BtnStay", {210, 76}, "UI/Pill", Gold());
  Place(stay, {0.5f, 0.5f}, {115, -20});
  KeyLabel(stay, "Label", "pause.stay", 30, Ink(), true);
  ask->SetActive(false);
  GameObject* hints = KeyLabel(card, "Hints", "pause.hints", 19, TextDim(), false, {500, 26});
  Place(hints, {0.5f, 0}, {0, 12});
  panel->SetActive(false);
}

GameObjectPtr Build() {
  EnsureSprites();
  GameObjectPtr root = GameObject::Create("PanelGameCtrl");
  RT(root.get())->Stretch();
  root->AddComponent<PanelGameCtrl>();

  BuildGroup(root.get(), 1, {0, 1}, {22, -14}, true, true);
  BuildGroup(root.get(), 2, {0, 0}, {22, 14}, true);
  BuildGroup(root.get(), 3, {1, 0}, {-22, 14}, false);
  BuildGroup(root.get(), 4, {1, 1}, {-22, -14}, false, true);
  // Roles 5 and 6 only ever play from other devices; their groups are there for completeness.
  BuildGroup(root.get(), 5, {0, 0.5f}, {22, 0}, true);
  BuildGroup(root.get(), 6, {1, 0.5f}, {-22, 0}, false);

  BuildEnergyBars(root.get());

  // The corners belong to the seats: exit and view sit between the left groups.
  GameObject* exit = Button(root.get(), "ButtonExit", {72, 72}, "UI/Round", Shade(0.5f));
  Place(exit, {0, 0.5f}, {22, 96});
  Label(exit, "Icon", "\xE2\x86\x90", 38, TextLight(), true);

  GameObject* cam = Button(root.get(), "Button_Cam", {72, 72}, "UI/Round", Shade(0.5f));
  Place(cam, {0, 0.5f}, {108, 96});
  cam->AddComponent<OnButtonPressed>();
  Label(cam, "Icon", "\xE2\x97\x8E", 38, TextLight(), true);  // bullseye: the view

  GameObject* start = Button(root.get(), "Button_Start", {320, 84}, "Seat/Gold", Color(1, 1, 1, 1));
  Place(start, {0.5f, 0}, {0, 28});
  start->AddComponent<OnButtonPressed>();
  KeyLabel(start, "Label", "seat.start", 38, Ink(), true);
  // A remote's or a controller's way to start is the down arrow (their confirm is Go): named on
  // the button, as each control names its key.
  GameObject* startKey = CreateUIObject("KeyHint", start, {40, 34});
  Place(startKey, {1, 0.5f}, {-22, 0});
  AddImage(startKey, "Seat/Key", Color(1, 1, 1, 0.85f))->raycastTarget = false;
  Label(startKey, "Key", "\xE2\x86\x93", 24, Ink(), true);  // down arrow
  start->SetActive(false);

  // Pause (Esc, a controller's Start or a remote's menu key too): in the middle of the right
  // column beside the recording strip, where it covers neither seat 1's controls in the top
  // left corner nor, on a 4:3 screen, the arena.
  GameObject* pause = Button(root.get(), "ButtonPause", {72, 72}, "UI/Round", Shade(0.5f));
  Place(pause, {1, 0.5f}, {-128, 0});
  Label(pause, "Icon", "II", 32, TextLight(), true);

  // While the host waits: how many players have joined (the panel fills it in).
  GameObject* info = Label(root.get(), "HostInfo", "", 26, TextLight(), true, {640, 40});
  Place(info, {0.5f, 0}, {0, 122});
  info->GetComponent<Text>()->outline = 2;
  info->SetActive(false);

  // A mission's round and running time, under the exit in the left column.
  GameObject* match = Label(root.get(), "MatchInfo", "", 24, TextLight(), true, {180, 64});
  Place(match, {0, 0.5f}, {22, 26});
  match->GetComponent<Text>()->outline = 2;
  match->GetComponent<Text>()->alignment = TextAnchor::MiddleLeft;
  match->SetActive(false);

  // Name tags ride over the vehicles (MatchHud places them every frame, after the arena's fit).
  BuildNameTags(root.get(), true);

  // "P3 is out": in the strip under the arena, where it covers nothing.
  GameObject* notice = CreateUIObject("Notice", root.get(), {520, 36});
  Place(notice, {0.5f, 0}, {0, 4});
  AddImage(notice, "UI/Pill", Shade(0.55f))->raycastTarget = false;
  GameObject* noticeLabel = Label(notice, "Label", "", 24, TextLight(), true, {500, 34});
  noticeLabel->GetComponent<Text>()->outline = 1;
  notice->SetActive(false);

  // The winner's moment at the end: over the arena, once play is over.
  GameObject* winner = CreateUIObject("Winner", root.get(), {620, 196});
  Place(winner, {0.5f, 0.5f}, {0, 30});
  AddImage(winner, "Seat/Card", Color(0.05f, 0.06f, 0.11f, 0.9f))->raycastTarget = false;
  GameObject* band = CreateUIObject("Band", winner, {620, 12});
  Place(band, {0.5f, 1}, {0, 0});
  AddImage(band, "UI/Pill", Gold())->raycastTarget = false;
  GameObject* chip = CreateUIObject("Chip", winner, {64, 64});
  Place(chip, {0, 0.5f}, {34, 8});
  AddImage(chip, "UI/Round", Gold())->raycastTarget = false;
  Label(chip, "Number", "", 40, Ink(), true);
  GameObject* wTitle = Label(winner, "Title", "", 56, TextLight(), true, {320, 80});
  Place(wTitle, {0, 0.5f}, {112, 24});
  wTitle->GetComponent<Text>()->alignment = TextAnchor::MiddleLeft;
  wTitle->GetComponent<Text>()->outline = 2;
  // The winning vehicle itself, as it drove.
  GameObject* wPic = CreateUIObject("Portrait", winner, {150, 150});
  Place(wPic, {1, 0.5f}, {-24, -4});
  auto* wImg = AddImage(wPic, "UI/White", Color::White());
  wImg->raycastTarget = false;
  wImg->preserveAspect = true;
  wPic->SetActive(false);
  GameObject* wHero = Label(winner, "Hero", "", 28, TextDim(), true, {320, 40});
  Place(wHero, {0, 0.5f}, {112, -40});
  wHero->GetComponent<Text>()->alignment = TextAnchor::MiddleLeft;
  winner->SetActive(false);

  root->AddComponent<MatchHud>();
  // Last: the pause panel draws over everything of the match screen.
  BuildPausePanel(root.get());
  return root;
}

}  // namespace

void RegisterGameCtrlPanel() { Resources::RegisterBuilder("Prefabs/PanelGameCtrl", Build); }

}  // namespace layouts
