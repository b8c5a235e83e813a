// The shop's pages, purchases and previews.
#include "ui/PaneMall_new.h"

#include "data/DataCenter.h"
#include "data/LanguageData.h"
#include "data/ModelCenter.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "ui/FrontLinks.h"
#include "ui/State_Main.h"

namespace {
// May be null, so callers test the pointer before use. Position i in this list is page i + 1 of
// the shop.
const ModelCenter::PtDic* Arenas() { return ModelCenter::Instance().GetPtDic(); }

// Null both when there is no hero table and when the key has no entry.
const std::vector<ModelCenter::PtData>* HeroesOf(const std::string& key) {
  auto* d = ModelCenter::Instance().GetPtChildDic();
  return d ? d->find(key) : nullptr;
}

// A preview copy: named like its resource, at the parent's origin, unrotated, hidden.
engine::GameObjectPtr MakePreview(engine::GameObject* templ, const std::string& name, const char* parentPath) {
  // A failed copy gives null, which the callers still store under its number, so the numbering of
  // later previews does not shift.
  engine::GameObjectPtr copy = engine::Resources::Instantiate(templ, nullptr);
  if (!copy) return nullptr;
  copy->SetName(name);
  copy->transform.localPosition = engine::Vec3(0, 0, 0);
  copy->transform.localEuler = engine::Vec3(0, 0, 0);
  copy->SetActive(false);
  if (auto* parent = engine::Scene::Find(parentPath)) parent->AddChild(copy);
  return copy;
}

// A missing key or a null preview is passed over, so a page still shows its number and price when
// its model could not be made.
void SetActive(const std::map<int, engine::GameObjectPtr>& m, int key, bool on) {
  auto it = m.find(key);
  if (it != m.end() && it->second) it->second->SetActive(on);
}
}  // namespace

void PaneMall_new::Awake() {
  engine::GameObject* go = gameObject();
  auto textAt = [go](const char* path) -> engine::ui::Text* {
    auto* o = go->Find(path);
    return o ? o->GetComponent<engine::ui::Text>() : nullptr;
  };
  // Parts already set are kept; only the empty ones are looked up by name.
  if (!btnOnPt) btnOnPt = go->Find("BtnOnPt");
  if (!btnOnPtChild) btnOnPtChild = go->Find("BtnOnPtChild");
  if (!numText) numText = textAt("Num");
  if (!priceText) priceText = textAt("BtnOnPt/Button (2)/Text");
  auto bind = [go](const char* path, std::function<void()> f) {
    if (auto* o = go->Find(path))
      if (auto* b = o->GetComponent<engine::ui::Button>()) b->onClick.AddListener(std::move(f));
  };
  bind("Back", [this] { HideSelf(); });
  bind("Prev", [this] { OnFlipClick(-1); });
  bind("Next", [this] { OnFlipClick(1); });
  bind("BtnOnPt/Button (2)", [this] { BuyPt(); });
  bind("BtnOnPt/Heroes", [this] { OnNextClick(); });
  bind("BtnOnPtChild", [this] { BuyPtChild(); });

  InitData();
  // The listener holds this, so it must be removed in OnDestroy before the panel goes.
  _showSubscription = State_Main::Instance()->ShowStylePanelEvent.Subscribe([this] {
    const bool heroes = openOnHeroes;
    // The request is cleared before the page opens, so it counts once and the next plain event
    // opens the arenas again.
    openOnHeroes = false;
    if (heroes) ShowHeroes();
    else Show();
  });
  _subscribed = true;
  if (btnOnPtChild) {
    if (auto* t = btnOnPtChild->Find("Text")) priceChildText = t->GetComponent<engine::ui::Text>();
    goldChild = btnOnPtChild->Find("Image");
  }
  // The panel hides itself once all is bound; from then on the event above brings it up through
  // Show.
  go->SetActive(false);
}

// The previews hang under the MallModel nodes, not under this panel, so they have to be destroyed
// here. Those already destroyed are skipped, and clearing the maps and the flag makes a second
// call harmless.
void PaneMall_new::OnDestroy() {
  if (_subscribed) State_Main::Instance()->ShowStylePanelEvent.Unsubscribe(_showSubscription);
  _subscribed = false;
  for (auto* m : {&ptDic, &ptChildDic}) {
    for (auto& [k, o] : *m)
      if (o && !o->isDestroyed()) engine::DestroyImmediate(o.get());
    m->clear();
  }
}

void PaneMall_new::InitData() {
  const auto* arenas = Arenas();
  if (!arenas || arenas->empty()) return;
  // Stays false when no arena is on sale, and OnNextClick then refuses to open a hero page.
  hasPtDic = true;
  int n = 1;
  // Keys start at 1 and follow the list order, so ptDic[curNum] and arenas->at(curNum - 1) are the
  // same arena.
  for (auto& [key, pt] : *arenas) ptDic[n++] = MakePreview(pt.res, key, "MallModel/PtParent");
}

bool PaneMall_new::openOnHeroes = false;

// Show comes first because it resets the page numbers and the state that the search below builds
// on. If no arena is in use, the heroes of the first one open.
void PaneMall_new::ShowHeroes() {
  Show();
  // Page to the arena in use (2: owned and in use), then down to its heroes as the Down key does.
  if (const auto* arenas = Arenas()) {
    for (size_t i = 0; i < arenas->size(); ++i)
      if (DataCenter::Instance().GetPtRecordById(arenas->at(i).second.groundID) == 2) {
        // For the third arena i is 2 and curNum becomes 3. lastNum is still 1 from Show, so
        // SetPtInfo hides the first preview.
        curNum = static_cast<int>(i) + 1;
        SetPtInfo();
        break;
      }
  }
  OnNextClick();
}

void PaneMall_new::Show() {
  // Equal numbers mean SetPtInfo has no earlier preview to hide. It also sets curState to 1, which
  // SetBtnActive reads, so it must run before that call.
  curNum = lastNum = 1;
  SetPtInfo();
  gameObject()->SetActive(true);
  SetBtnActive();
}

engine::GameObject* PaneMall_new::ArenaGoldIcon() const {
  if (!priceText || !priceText->gameObject()->parent()) return nullptr;
  return priceText->gameObject()->parent()->Find("Image");
}

// State 0 is not owned, 1 owned, 2 in use. The price matters only in state 0: 300 shows the coin
// and "300", while 0 shows the free caption without a coin.
void PaneMall_new::SetCaption(engine::ui::Text* label, engine::GameObject* icon, int state, int price) {
  if (icon) icon->SetActive(state == 0);
  if (!label) return;
  if (state == 2) label->text = LanguageData::Instance().GetText("mall.btn02");
  else if (state == 1) label->text = LanguageData::Instance().GetText("mall.btn01");
  else if (price == 0) {
    // Nothing to pay: no gold coin before a zero.
    if (icon) icon->SetActive(false);
    label->text = LanguageData::Instance().GetText("mall.free");
  } else {
    label->text = std::to_string(price);
  }
  label->language = LanguageData::Instance().CurrentLanguageTag();
}

void PaneMall_new::SetPtInfo() {
  // Set before the early returns, so the panel counts as being on the arena page even when there
  // is nothing to show.
  curState = 1;
  const auto* arenas = Arenas();
  if (!arenas || arenas->empty()) return;
  maxNum = static_cast<int>(arenas->size());
  if (curNum < 1 || curNum > maxNum) return;
  if (numText) numText->text = std::to_string(curNum) + "/" + std::to_string(maxNum);
  SetActive(ptDic, curNum, true);
  const auto& [key, pt] = arenas->at(static_cast<size_t>(curNum - 1));
  // The name and id stay set while the hero page is open: ptName finds the heroes and selectPtId
  // the arena's ownership.
  ptName = key;
  selectPtId = pt.groundID;
  int s = DataCenter::Instance().GetPtRecordById(selectPtId);
  SetCaption(priceText, ArenaGoldIcon(), s, pt.price);
  // Going from page 1 to 2 shows preview 2 and then hides preview 1. When both numbers are equal
  // the hiding must be skipped, or it would turn off the preview just shown.
  if (lastNum != curNum) {
    SetActive(ptDic, lastNum, false);
    lastNum = curNum;
  }
}

void PaneMall_new::SetPtChildInfo() {
  curState = 2;
  const auto* heroes = HeroesOf(ptName);
  if (!heroes) return;
  maxNum = static_cast<int>(heroes->size());
  if (curNum < 1 || curNum > maxNum) return;
  if (numText) numText->text = std::to_string(curNum) + "/" + std::to_string(maxNum);
  // The third arena has selectPtIndex 2, so its hero 3 is under key 2 * 20 + 3 = 43.
  SetActive(ptChildDic, selectPtIndex * MaxHeroesPerArena + curNum, true);
  const auto& h = (*heroes)[static_cast<size_t>(curNum - 1)];
  int s = DataCenter::Instance().GetMallRecordByID(h.modelID);
  SetCaption(priceChildText, goldChild, s, h.price);
  // A hero of an arena not owned yet cannot be had at any price: say so (the note under the
  // title tells what unlocks it) rather than offer a price that buys nothing.
  if (s == 0 && DataCenter::Instance().GetPtRecordById(selectPtId) == 0 && priceChildText) {
    if (goldChild) goldChild->SetActive(false);
    priceChildText->text = LanguageData::Instance().GetText("mall.locked");
  }
  if (lastNum != curNum) {
    SetActive(ptChildDic, selectPtIndex * MaxHeroesPerArena + lastNum, false);
    lastNum = curNum;
  }
}

// Depends on curState alone, so call it after SetPtInfo or SetPtChildInfo has set the page.
void PaneMall_new::SetBtnActive() {
  if (btnOnPt) btnOnPt->SetActive(curState == 1);
  if (btnOnPtChild) btnOnPtChild->SetActive(curState == 2);
}

engine::GameObject* PaneMall_new::ShownModel() const {
  const auto& m = curState == 2 ? ptChildDic : ptDic;
  // Looked up with find, since indexing would add an empty entry for a missing preview.
  auto it = m.find(curState == 2 ? selectPtIndex * MaxHeroesPerArena + curNum : curNum);
  return it == m.end() ? nullptr : it->second.get();
}

// Works out the key from curState, curNum and selectPtIndex, so it must run before any of them
// changes; otherwise the old model stays visible.
void PaneMall_new::HideModel() {
  if (curState == 2) SetActive(ptChildDic, selectPtIndex * MaxHeroesPerArena + curNum, false);
  else if (curState == 1) SetActive(ptDic, curNum, false);
}

void PaneMall_new::OnFlipClick(int num) {
  int n = curNum + num;
  // Paging stops at both ends and does not wrap: on page 1 of 5, -1 gives 0 and is ignored, as is
  // 6 from page 5.
  if (n <= 0 || n > maxNum) return;
  curNum = n;
  if (curState == 2) SetPtChildInfo();
  else SetPtInfo();
}

void PaneMall_new::OnNextClick() {
  if (!hasPtDic) return;
  HideModel();
  // Taken from the arena page number before curNum is reused for heroes: arena 3 gives index 2.
  selectPtIndex = curNum - 1;
  InitPtChildren();
  curNum = lastNum = 1;
  SetPtChildInfo();
  SetBtnActive();
}

void PaneMall_new::InitPtChildren() {
  const auto* heroes = HeroesOf(ptName);
  if (!heroes || heroes->empty()) return;
  auto& dc = DataCenter::Instance();
  bool anyInUse = false;
  int n = 1;
  for (const auto& h : *heroes) {
    if (n > MaxHeroesPerArena) {
      engine::Log::Warning("shop: ", ptName, " sells more than ", MaxHeroesPerArena, " heroes; the rest are not shown");
      break;
    }
    if (dc.GetMallRecordByID(h.modelID) == 2) anyInUse = true;
    int key = selectPtIndex * MaxHeroesPerArena + n;
    // Hero previews are built on the first visit to an arena and kept, so coming back makes no
    // second copies.
    if (!ptChildDic.count(key)) ptChildDic[key] = MakePreview(h.res, std::to_string(h.modelID), "MallModel/PtChildParent");
    ++n;
  }
  // An owned arena always has a hero in use among its own.
  if (dc.GetPtRecordById(selectPtId) > 0 && !anyInUse) {
    // The first hero goes straight to in use, with no SpendGold, whatever its price.
    dc.SetMallRecordById((*heroes)[0].modelID, 2);
    frontlink::ChangedHead();
  }
}

// One button, three outcomes by the arena's state: in use does nothing, owned puts it in use, not
// owned tries to buy it.
void PaneMall_new::BuyPt() {
  const auto* arenas = Arenas();
  if (!arenas || curState != 1 || curNum < 1 || curNum > static_cast<int>(arenas->size())) return;
  const auto& pt = arenas->at(static_cast<size_t>(curNum - 1)).second;
  auto& dc = DataCenter::Instance();
  int s = dc.GetPtRecordById(selectPtId);
  if (s == 2) return;
  if (s == 1) {
    if (priceText) priceText->text = LanguageData::Instance().GetText("mall.btn02");
    // The previous arena drops back to owned first, while GetUsePtId still names it.
    dc.SetPtRecordById(dc.GetUsePtId(), 1);
    dc.SetUsePtId(selectPtId);
    frontlink::ChangeArea();
    if (auto* icon = ArenaGoldIcon()) icon->SetActive(false);
    frontlink::ChangedHead();
    return;
  }
  // When the gold cannot be spent, only the popup appears and the arena's record stays as it was.
  if (!dc.SpendGold(pt.price)) {
    frontlink::Popup(LanguageData::Instance().GetText("popup.09"));
    return;
  }
  if (priceText) priceText->text = LanguageData::Instance().GetText("mall.btn01");
  frontlink::Popup(LanguageData::Instance().GetText("popup.10"));
  // Buying makes the arena owned, not in use; a second press takes the branch above and puts it in
  // use.
  dc.SetPtRecordById(selectPtId, 1);
  if (auto* icon = ArenaGoldIcon()) icon->SetActive(false);
  frontlink::ChangedInfo();
}

void PaneMall_new::BuyPtChild() {
  const auto* heroes = HeroesOf(ptName);
  if (!heroes || curState != 2 || curNum < 1 || curNum > static_cast<int>(heroes->size())) return;
  const auto& h = (*heroes)[static_cast<size_t>(curNum - 1)];
  auto& dc = DataCenter::Instance();
  int p = dc.GetPtRecordById(selectPtId);
  // The arena is checked before the hero's own state, in line with the locked caption that
  // SetPtChildInfo shows.
  if (p < 1) {
    frontlink::Popup(LanguageData::Instance().GetText("popup.15"));
    return;
  }
  int s = dc.GetMallRecordByID(h.modelID);
  if (s == 2) return;
  if (s == 1) {
    // An owned hero can be chosen only while its arena is in use (2); with the arena merely owned
    // (1) the popup appears and no record changes.
    if (p != 2) {
      frontlink::Popup(LanguageData::Instance().GetText("popup.14"));
      return;
    }
    if (priceChildText) priceChildText->text = LanguageData::Instance().GetText("mall.btn02");
    // The old hero is lowered before the new one is raised, so if both ids were equal the record
    // would still end at 2.
    dc.SetMallRecordById(dc.useModeID(), 1);
    dc.SetMallRecordById(h.modelID, 2);
    if (goldChild) goldChild->SetActive(false);
    frontlink::ChangedHead();
    return;
  }
  if (!dc.SpendGold(h.price)) {
    frontlink::Popup(LanguageData::Instance().GetText("popup.09"));
    return;
  }
  if (priceChildText) priceChildText->text = LanguageData::Instance().GetText("mall.btn01");
  frontlink::Popup(LanguageData::Instance().GetText("popup.10"));
  // As with arenas, a bought hero is only owned and needs another press to be used.
  dc.SetMallRecordById(h.modelID, 1);
  if (goldChild) goldChild->SetActive(false);
  frontlink::ChangedInfo();
}

// Goes back one level at a time: the hero page returns to the arena page, and only the arena page
// closes the shop.
void PaneMall_new::HideSelf() {
  frontlink::PlayButtonClick();
  HideModel();
  if (curState == 2) {
    // The arena page reopens at the first arena, even if the heroes belonged to the third. The
    // hero model was hidden above, while the numbers still pointed to it.
    curNum = lastNum = 1;
    SetPtInfo();
    SetBtnActive();
    return;
  }
  gameObject()->SetActive(false);
  frontlink::ShowMallCamera(false);
  frontlink::ShowGameModelPanel();
}

void PaneMall_new::Update() {
  using engine::Input;
  if (Input::GetKeyDown(276)) OnFlipClick(-1);
  if (Input::GetKeyDown(275)) OnFlipClick(1);
  if (Input::GetKeyDown(10)) {
    // The confirm key acts on the page that is open, like the two buttons, of which SetBtnActive
    // shows one at a time.
    if (curState == 1) BuyPt();
    else BuyPtChild();
  }
  // The menu's own convention: down opens, up goes back.
  if (curState == 1 && Input::GetKeyDown(274)) OnNextClick();
  else if (Input::GetKeyDown(273) || Input::GetKeyDown(27)) HideSelf();
}
