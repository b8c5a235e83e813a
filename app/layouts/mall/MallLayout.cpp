// Shop panel layout: the centre stays clear for the 3D preview the shop camera shows.
#include "app/layouts/mall/MallLayout.h"

#include "app/layouts/seat/Style.h"
#include "data/DataCenter.h"
#include "data/PaneMall_new.h"
#include "data/TextLanguge_Set.h"
#include "engine/Resources.h"
#include "engine/ui/UI.h"

namespace layouts {

using namespace engine;
using namespace engine::ui;
namespace st = layouts::style;

namespace {
// Keeps the gold readout current while the shop is open (purchases change it).
class MallGold : public Cloneable<MallGold> {
 public:
  void Update() override {
    if (auto* t = gameObject()->GetComponent<Text>()) t->text = std::to_string(DataCenter::Instance().GetGold());
  }
};

GameObject* KeyText(GameObject* parent, const std::string& name, const std::string& key, int size, Color c, Vec2 box) {
  GameObject* o = st::Label(parent, name, "", size, c, true, box);
  o->AddComponent<TextLanguge_Set>(key);
  return o;
}

GameObject* GoldIcon(GameObject* parent, Vec2 offset) {
  GameObject* icon = CreateUIObject("Image", parent, {34, 34});
  st::Place(icon, {0.5f, 0.5f}, offset);
  st::AddImage(icon, "Seat/Gold", Color::White(), false)->raycastTarget = false;
  return icon;
}

GameObject* RoundButton(GameObject* parent, const std::string& name, const std::string& glyph, Vec2 anchor, Vec2 offset) {
  GameObject* b = st::Button(parent, name, {84, 84}, "UI/Round", st::Glass(0.22f));
  st::Place(b, anchor, offset);
  st::Label(b, "Text", glyph, 44, st::TextLight(), true);
  b->GetComponent<engine::ui::Button>()->navigable = false;
  return b;
}
}  // namespace

GameObject* BuildMallPanel(GameObject* parent) {
  GameObject* panel = CreateUIObject("PanelMall", parent);
  FillMallPanel(panel);
  return panel;
}

void RegisterMallPanel() {
  if (Resources::Has("Prefabs/PaneMall_new")) return;
  Resources::RegisterBuilder("Prefabs/PaneMall_new", [] {
    GameObjectPtr root = GameObject::Create("PaneMall_new");
    FillMallPanel(root.get());
    return root;
  });
}

void FillMallPanel(GameObject* panel) {
  st::EnsureSprites();
  RT(panel)->Stretch();

  // Top bar: back, title, gold.
  GameObject* back = st::Button(panel, "Back", {150, 60}, "UI/Pill", st::Glass(0.2f));
  st::Place(back, {0, 1}, {24, -24});
  back->GetComponent<engine::ui::Button>()->navigable = false;
  KeyText(back, "Text", "mall.back", 26, st::TextLight(), {150, 60});
  KeyText(panel, "Title", "mall.title", 40, st::TextLight(), {400, 60});
  st::Place(panel->Find("Title"), {0.5f, 1}, {0, -24});
  GameObject* goldBox = CreateUIObject("Gold", panel, {200, 56});
  st::Place(goldBox, {1, 1}, {-24, -26});
  st::AddImage(goldBox, "UI/Pill", st::Shade(0.35f));
  GoldIcon(goldBox, {-66, 0});
  GameObject* goldText = st::Label(goldBox, "Value", "0", 28, st::Gold(), true, {130, 56});
  st::Place(goldText, {0.5f, 0.5f}, {22, 0});
  goldText->AddComponent<MallGold>();

  // Paging at the sides of the preview, the counter under it.
  GameObject* prev = RoundButton(panel, "Prev", "<", {0, 0.5f}, {40, 0});
  GameObject* next = RoundButton(panel, "Next", ">", {1, 0.5f}, {-40, 0});
  GameObject* num = st::Label(panel, "Num", "1/1", 30, st::TextLight(), true, {160, 40});
  st::Place(num, {0.5f, 0}, {0, 150});

  // Arena page: buy or use, then on to the arena's heroes.
  GameObject* btnOnPt = CreateUIObject("BtnOnPt", panel, {620, 90});
  st::Place(btnOnPt, {0.5f, 0}, {0, 40});
  GameObject* buyPt = st::Button(btnOnPt, "Button (2)", {280, 84}, "UI/Pill", st::Gold());
  st::Place(buyPt, {0.5f, 0.5f}, {-150, 0});
  buyPt->GetComponent<engine::ui::Button>()->navigable = false;
  GameObject* ptCaption = st::Label(buyPt, "Text", "", 32, st::Ink(), true, {200, 84});
  st::Place(ptCaption, {0.5f, 0.5f}, {18, 0});
  GoldIcon(buyPt, {-84, 0});
  GameObject* heroes = st::Button(btnOnPt, "Heroes", {280, 84}, "UI/Pill", st::Glass(0.24f));
  st::Place(heroes, {0.5f, 0.5f}, {150, 0});
  heroes->GetComponent<engine::ui::Button>()->navigable = false;
  KeyText(heroes, "Text", "mall.heroes", 30, st::TextLight(), {280, 84});

  // Hero page: the button itself carries the caption and the gold icon.
  GameObject* btnOnPtChild = st::Button(panel, "BtnOnPtChild", {320, 84}, "UI/Pill", st::Gold());
  st::Place(btnOnPtChild, {0.5f, 0}, {0, 43});
  btnOnPtChild->GetComponent<engine::ui::Button>()->navigable = false;
  GameObject* heroCaption = st::Label(btnOnPtChild, "Text", "", 32, st::Ink(), true, {220, 84});
  st::Place(heroCaption, {0.5f, 0.5f}, {18, 0});
  GoldIcon(btnOnPtChild, {-96, 0});

  // Added last: the controller finds the parts above by name when it wakes.
  panel->AddComponent<PaneMall_new>();
}

}  // namespace layouts
