// Shop panel layout. The menu's info bar (level, title, gold) stays on top while the shop is
// open, so the shop starts under it; the centre stays clear for the 3D preview the shop camera
// shows, and the controls gather at the bottom where a thumb or a remote user looks for them.
#include "app/layouts/mall/MallLayout.h"

#include "app/layouts/seat/Style.h"
#include "data/DataCenter.h"
#include "data/LanguageData.h"
#include "ui/PaneMall_new.h"
#include "ui/TextLanguge_Set.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneComponents.h"
#include "engine/ui/UI.h"

namespace layouts {

using namespace engine;
using namespace engine::ui;
namespace st = layouts::style;

namespace {
constexpr float kInfoBar = 92;  // height of the menu's info bar above the shop

// The parts of the shop that follow what the controller shows: the page title, the name of
// the arena, the key hints of the page. It also hides the menu's own hints (they describe the
// mode grid) and its backdrop while the shop is open, and tidies the preview stage.
class MallChrome : public Cloneable<MallChrome> {
 public:
  // The menu's backdrop veils the 3D scene behind the mode grid; the shop's preview is the
  // point of the page, so it is shown unveiled.
  static constexpr const char* kMenuParts[] = {"Hints", "Background", "GlowA", "GlowB"};
  void OnEnable() override {
    if (GameObject* p = gameObject()->parent())
      for (const char* part : kMenuParts)
        if (GameObject* o = p->Find(part)) o->SetActive(false);
    TidyStage();
    _shownState = -1;
    _shownPt = -1;
    _shownName.clear();
    _shownLang.clear();
    Refresh();
  }
  void OnDisable() override {
    if (GameObject* p = gameObject()->parent())
      for (const char* part : kMenuParts)
        if (GameObject* o = p->Find(part)) o->SetActive(true);
  }
  void Update() override { Refresh(); }

 private:
  void Refresh() {
    auto* mall = gameObject()->GetComponent<PaneMall_new>();
    if (!mall) return;
    auto& lang = LanguageData::Instance();
    // On the hero page, what the arena still needs before its heroes can be bought or used.
    int pt = mall->curState == 2 && mall->selectPtId ? DataCenter::Instance().GetPtRecordById(mall->selectPtId) : 2;
    GameObject* shown = mall->ShownModel();
    const std::string hero = mall->curState == 2 && shown ? shown->name() : "";
    if (mall->curState == _shownState && mall->ptName == _shownName && lang.languageType == _shownLang && pt == _shownPt &&
        hero == _shownHero)
      return;
    _shownHero = hero;
    _shownState = mall->curState;
    _shownName = mall->ptName;
    _shownLang = lang.languageType;
    _shownPt = pt;
    std::string tag = lang.CurrentLanguageTag();
    Set("Title", lang.GetText(mall->curState == 2 ? "mall.heroes" : "mall.arenas"), tag);
    // The hero page names the hero shown; the preview copies are named by their model id.
    const std::string name = hero.empty() ? ArenaName(mall->ptName) : HeroName(hero);
    Set("Name", name, tag);
    if (!name.empty()) Log::Info("shop: showing ", name);
    Set("Hints", lang.GetText(mall->curState == 2 ? "mall.hints.heroes" : "mall.hints.arenas"), tag);
    if (GameObject* note = gameObject()->Find("Note")) {
      note->SetActive(pt < 2);
      if (pt < 2) Set("Note/Text", lang.GetText(pt == 0 ? "mall.note.buyArena" : "mall.note.useArena"), tag);
    }
  }
  void Set(const char* path, const std::string& text, const std::string& tag) {
    if (GameObject* o = gameObject()->Find(path))
      if (auto* t = o->GetComponent<Text>()) {
        t->text = text;
        t->language = tag;
      }
  }
  static std::string HeroName(const std::string& modelId) {
    std::string name = LanguageData::Instance().GetText("hero." + modelId);
    return name == LanguageData::Missing ? modelId : name;
  }
  static std::string ArenaName(const std::string& key) {
    if (key.empty()) return "";
    std::string name = LanguageData::Instance().GetText("mall.name." + key);
    return name == LanguageData::Missing ? key : name;
  }
  // The previews are copies of the match's arenas: their far ground (a disc out to the match
  // cameras' horizon) and the islets around them would fill the shop's whole view, so the
  // preview keeps only the platform itself; the turntable draws under what stands on it.
  // The camera takes in the turntable with room around it, a little above the screen's middle
  // where the bottom controls leave the most space.
  void TidyStage() {
    if (GameObject* cam = Scene::Find("MallModel/MallCamera"))
      if (auto* c = cam->GetComponent<Camera>()) {
        c->fieldOfView = 50;
        cam->transform.localEuler.x = 29;
      }
    if (GameObject* table = Scene::Find("MallModel/Turntable"))
      if (auto* r = table->GetComponent<MeshRenderer>()) r->sortingOrder = -30;
    if (GameObject* parent = Scene::Find("MallModel/PtParent"))
      for (auto& copy : parent->children())
        for (const char* part : {"Below", "Decor"})
          if (GameObject* o = copy->Find(part)) o->SetActive(false);
  }
  int _shownState = -1, _shownPt = -1;
  std::string _shownName, _shownLang, _shownHero;
};

GameObject* KeyText(GameObject* parent, const std::string& name, const std::string& key, int size, Color c, Vec2 box) {
  GameObject* o = st::Label(parent, name, "", size, c, true, box);
  o->AddComponent<TextLanguge_Set>(key);
  return o;
}

GameObject* GoldIcon(GameObject* parent, Vec2 offset) {
  GameObject* icon = CreateUIObject("Image", parent, {36, 36});
  st::Place(icon, {0.5f, 0.5f}, offset);
  st::AddImage(icon, "Seat/Gold", Color::White(), false)->raycastTarget = false;
  // The coin's mark, as on the menu's gold readout.
  GameObject* mark = st::Label(icon, "C", "$", 22, Color(0.55f, 0.32f, 0.02f, 1), true);
  mark->GetComponent<Text>()->shadowColor = Color(1, 1, 1, 0.3f);
  return icon;
}

// A paging arrow beside the preview: a large round target for a finger, drawn as a chevron.
GameObject* PageButton(GameObject* parent, const std::string& name, const std::string& glyph, float side) {
  GameObject* b = st::Button(parent, name, {88, 88}, "UI/Round", st::Shade(0.38f));
  st::Place(b, {side, 0.5f}, {side > 0.5f ? -130.0f : 130.0f, 6});
  GameObject* rim = CreateUIObject("Rim", b, {88, 88});
  st::AddImage(rim, "Seat/Ring", st::Glass(0.35f), false)->raycastTarget = false;
  GameObject* t = st::Label(b, "Text", glyph, 46, st::TextLight(), true);
  t->GetComponent<Text>()->shadowColor = Color(0, 0, 0, 0);
  b->GetComponent<engine::ui::Button>()->navigable = false;
  return b;
}

// The buy / use button: gold pill, dark caption, the coin beside a price.
GameObject* BuyButton(GameObject* parent, const std::string& name, Vec2 size, Vec2 offset) {
  GameObject* b = st::Button(parent, name, size, "UI/Pill", st::Gold());
  st::Place(b, {0.5f, 0.5f}, offset);
  b->GetComponent<engine::ui::Button>()->navigable = false;
  GameObject* caption = st::Label(b, "Text", "", 34, st::Ink(), true, {size.x - 40, size.y});
  caption->GetComponent<Text>()->shadowColor = Color(1, 1, 1, 0.25f);
  GoldIcon(b, {-size.x / 2 + 44, 0});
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

  // Under the info bar: back at the left, the page title in the middle.
  GameObject* back = st::Button(panel, "Back", {156, 56}, "UI/Pill", st::Shade(0.42f));
  st::Place(back, {0, 1}, {24, -kInfoBar - 16});
  back->GetComponent<engine::ui::Button>()->navigable = false;
  GameObject* backText = KeyText(back, "Text", "mall.back", 26, st::TextLight(), {156, 56});
  st::Place(backText, {0.5f, 0.5f}, {8, 0});
  GameObject* arrow = st::Label(back, "Arrow", "\xE2\x80\xB9", 34, st::TextLight(), true, {30, 56});
  st::Place(arrow, {0, 0.5f}, {14, 2});
  GameObject* title = st::Label(panel, "Title", "", 36, st::TextLight(), true, {520, 56});
  st::Place(title, {0.5f, 1}, {0, -kInfoBar - 16});
  title->GetComponent<Text>()->outline = 1.5f;

  // A note under the back button, clear of the preview, on the hero page of an arena not owned
  // or not in use.
  GameObject* note = CreateUIObject("Note", panel, {300, 64});
  st::Place(note, {0, 1}, {24, -kInfoBar - 84});
  st::AddImage(note, "Seat/Card", st::Shade(0.5f))->raycastTarget = false;
  GameObject* noteText = st::Label(note, "Text", "", 20, st::Gold(), true, {272, 60});
  noteText->GetComponent<Text>()->horizontalOverflow = HorizontalWrap::Wrap;
  note->SetActive(false);

  // Paging at the sides, where thumbs rest, and clear of the recording controls at the right
  // edge.
  PageButton(panel, "Prev", "\xE2\x80\xB9", 0);
  PageButton(panel, "Next", "\xE2\x80\xBA", 1);

  // Name and counter of the item shown, under the preview.
  GameObject* name = st::Label(panel, "Name", "", 38, st::TextLight(), true, {640, 48});
  st::Place(name, {0.5f, 0}, {0, 204});
  auto* nt = name->GetComponent<Text>();
  nt->outline = 2;
  nt->outlineColor = Color(0.02f, 0.03f, 0.1f, 0.7f);
  GameObject* numBox = CreateUIObject("NumBox", panel, {112, 36});
  st::Place(numBox, {0.5f, 0}, {0, 164});
  st::AddImage(numBox, "UI/Pill", st::Shade(0.42f))->raycastTarget = false;
  GameObject* num = st::Label(panel, "Num", "1/1", 24, st::TextDim(), true, {112, 36});
  st::Place(num, {0.5f, 0}, {0, 164});

  // Arena page: buy or use the arena, then on to its heroes.
  GameObject* btnOnPt = CreateUIObject("BtnOnPt", panel, {620, 84});
  st::Place(btnOnPt, {0.5f, 0}, {0, 60});
  BuyButton(btnOnPt, "Button (2)", {290, 84}, {-155, 0});
  GameObject* heroes = st::Button(btnOnPt, "Heroes", {290, 84}, "UI/Pill", Color(0.45f, 0.33f, 0.85f, 0.95f));
  st::Place(heroes, {0.5f, 0.5f}, {155, 0});
  heroes->GetComponent<engine::ui::Button>()->navigable = false;
  GameObject* heroesText = KeyText(heroes, "Text", "mall.heroes", 32, st::TextLight(), {250, 84});
  st::Place(heroesText, {0.5f, 0.5f}, {-10, 0});
  GameObject* more = st::Label(heroes, "Arrow", "\xE2\x80\xBA", 40, st::TextLight(), true, {30, 84});
  st::Place(more, {1, 0.5f}, {-22, 2});

  // Hero page: the button itself carries the caption and the gold icon.
  BuyButton(panel, "BtnOnPtChild", {330, 84}, {0, 0});
  st::Place(panel->Find("BtnOnPtChild"), {0.5f, 0}, {0, 60});

  // What the keys of a keyboard or remote do on this page.
  GameObject* hints = st::Label(panel, "Hints", "", 20, st::TextDim(), false, {1000, 30});
  st::Place(hints, {0.5f, 0}, {0, 16});

  panel->AddComponent<MallChrome>();
  // Added last: the controller finds the parts above by name when it wakes.
  panel->AddComponent<PaneMall_new>();
}

}  // namespace layouts
