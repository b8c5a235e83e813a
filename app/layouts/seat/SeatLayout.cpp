// "Prefabs/PanelPlayerSelect": four seat cards in a row, the exit at the top left, the start
// button at the bottom and the countdown label in the middle. The arena stays visible through
// the dimmed backdrop, so people see their vehicles appear as they sit down.
#include <string>

#include "app/layouts/UiRoot.h"
#include "app/layouts/NameTagsLayout.h"
#include "app/layouts/seat/Style.h"
#include "engine/core/Resources.h"
#include "ui/RoleControlNode.h"
#include "ui/RoleManage.h"
#include "ui/SeatKeys.h"
#include "ui/ViewBits.h"

namespace layouts {

using namespace engine;
using namespace engine::ui;
using namespace layouts::style;

namespace {

constexpr float kCardW = 240, kCardH = 400, kGap = 18;

void BuildSeat(GameObject* parent, int seat, float x) {
  GameObject* card = CreateUIObject("Seat_" + std::to_string(seat), parent, {kCardW, kCardH});
  Place(card, {0.5f, 0.5f}, {x, 10});
  AddImage(card, "Seat/Card", Card());
  card->AddComponent<RectMask>();
  auto* node = card->AddComponent<RoleControlNode>();
  node->RoleIndex = seat;
  node->vBgEnd = Vec3(0, 0, 0);

  // The seat's colour rises from below and fills the card when the seat is taken.
  GameObject* fill = CreateUIObject("Image", card, {kCardW, kCardH});
  fill->transform.localPosition = Vec3(0, -kCardH + 86, 0);
  AddImage(fill, "Seat/Fill", Color(1, 1, 1, 1))->raycastTarget = false;

  GameObject* title = Label(card, "Title", "P" + std::to_string(seat), 46, TextLight(), true, {160, 60});
  Place(title, {0.5f, 1}, {0, -18});
  title->GetComponent<Text>()->outline = 2;

  // Free: a big plus with "Press to join".
  GameObject* add = Button(card, "ButtonAdd", {150, 150}, "UI/Round", Glass(0.14f));
  Place(add, {0.5f, 0.5f}, {0, 34});
  Label(add, "Plus", "+", 96, TextLight(), true);
  GameObject* join = KeyLabel(add, "Join", "seat.join", 22, TextDim(), false, {240, 30});
  Place(join, {0.5f, 0}, {0, -44});

  // Taken: leave (top right, in the seat's colour) and the autopilot switch.
  GameObject* del = Button(card, "ButtonDel", {58, 58}, "UI/Round", Shade(0.35f));
  Place(del, {1, 1}, {-14, -14});
  GameObject* delImg = CreateUIObject("Image", del, {46, 46});
  AddImage(delImg, "UI/Round", Color(1, 1, 1, 1))->raycastTarget = false;
  Label(delImg, "X", "x", 30, Ink(), true);
  del->SetActive(false);

  GameObject* on = Button(card, "ButtonOn", {212, 60}, "UI/Pill", Shade(0.42f));
  Place(on, {0.5f, 0.5f}, {0, -10});
  KeyLabel(on, "Label", "seat.auto", 26, TextLight(), true);
  on->SetActive(false);
  GameObject* off = Button(card, "ButtonOff", {212, 60}, "UI/Pill", Color(1, 1, 1, 0.95f));
  Place(off, {0.5f, 0.5f}, {0, -10});
  GameObject* offLabel = KeyLabel(off, "Label", "seat.auto", 26, Ink(), true);
  offLabel->GetComponent<TextKey>()->suffix = "  \xE2\x9C\x93";  // check mark
  offLabel->GetComponent<Text>()->shadowColor = Color(0, 0, 0, 0);
  off->SetActive(false);

  // The seat's desktop keys.
  seatkeys::Keys k = seatkeys::ForSeat(seat);
  GameObject* keys = CreateUIObject("Keys", card, {228, 74});
  Place(keys, {0.5f, 0}, {0, 14});
  const char* caps[3] = {"seat.go", "seat.turn", "seat.auto"};
  int codes[3] = {k.go, k.reverse, k.autopilot};
  for (int i = 0; i < 3; ++i) {
    GameObject* cap = KeyCap(keys, "Key" + std::to_string(i), KeyName(codes[i]), caps[i]);
    Place(cap, {0.5f, 0.5f}, {(i - 1) * 74.0f, 0});
  }
}

GameObjectPtr Build() {
  EnsureSprites();
  GameObjectPtr root = GameObject::Create("PanelPlayerSelect");
  RT(root.get())->Stretch();
  // Dim the arena a little so the cards read well on any backdrop.
  AddImage(root.get(), "", Color(0.02f, 0.03f, 0.07f, 0.42f))->raycastTarget = false;
  root->AddComponent<RoleManage>();

  GameObject* seats = CreateUIObject("Seats", root.get(), {4 * kCardW + 3 * kGap, kCardH});
  Place(seats, {0.5f, 0.5f}, {0, 18});
  for (int s = 1; s <= 4; ++s) BuildSeat(seats, s, (s - 2.5f) * (kCardW + kGap));

  GameObject* exit = Button(root.get(), "ButtonExit", {76, 76}, "UI/Round", Shade(0.5f));
  Place(exit, {0, 1}, {24, -22});
  Label(exit, "Icon", "\xE2\x86\x90", 40, TextLight(), true);  // left arrow

  GameObject* start = Button(root.get(), "ButtonStart", {340, 86}, "Seat/Gold", Color(1, 1, 1, 1));
  Place(start, {0.5f, 0}, {0, 36});
  GameObject* startLabel = KeyLabel(start, "Label", "seat.start", 40, Ink(), true);
  startLabel->GetComponent<Text>()->shadowColor = Color(1, 1, 1, 0.35f);

  // The keys of this screen, under the start button.
  GameObject* hints = KeyLabel(root.get(), "Hints", "seat.hints", 21, TextLight(), false, {1100, 26});
  Place(hints, {0.5f, 0}, {0, 5});

  // Who is who from the countdown on: the tags the match will carry, shown once it starts.
  BuildNameTags(root.get(), false)->SetActive(false);

  GameObject* label = Label(root.get(), "TextTime", "", 124, TextLight(), true, {1000, 200});
  Place(label, {0.5f, 0.5f}, {0, 20});
  auto* t = label->GetComponent<Text>();
  t->outline = 5;
  t->outlineColor = Color(0.05f, 0.06f, 0.12f, 0.85f);
  t->shadowOffset = {0, -6};
  label->SetActive(false);
  root->GetComponent<RoleManage>()->textTime = nullptr;  // found by name when the copy wakes
  return root;
}

}  // namespace

void RegisterSeatPanel() { Resources::RegisterBuilder("Prefabs/PanelPlayerSelect", Build); }

}  // namespace layouts
