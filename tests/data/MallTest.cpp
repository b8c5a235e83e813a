// The shop's pages, purchases and uses on a test store and a small catalogue.
#include <gtest/gtest.h>

#include "app/layouts/mall/MallLayout.h"
#include "ui/PaneMall_new.h"
#include "tests/data/SceneFixture.h"

using engine::GameObject;

namespace {
// Drives the shop panel through its own handlers, and in one test through key taps, then checks
// captions, preview objects and DataCenter records together. The fixture loads this catalogue,
// registers a template per preview, and builds the panel last, so each test begins with a closed
// shop and arena 2000 in use. Records read the same for arenas and heroes: 0 is not owned, 1 is
// owned, 2 is in use. One buy handler per page does both jobs, buying at 0 and putting in use at
// 1. Popups and outside calls are collected by the SceneTest base and compared as lists.
const char* kCatalogue = R"({"mallDatas": {
  "Pt_2000": {"groundID": 2000, "price": 0, "children": [{"modelID": 2001, "price": 0}, {"modelID": 2002, "price": 30}]},
  "Pt_2010": {"groundID": 2010, "price": 300, "children": [{"modelID": 2011, "price": 0}, {"modelID": 2012, "price": 80}, {"modelID": 2013, "price": 120}]},
  "Pt_2020": {"groundID": 2020, "price": 800, "children": [{"modelID": 2021, "price": 0}]}
}})";

// Everything is rebuilt for each test. A test that destroys the panel must not use `panel` or
// `mall` again until it has set both anew, because they are plain pointers.
class Mall : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // Both are singletons that outlive a single test, so they are reset before the catalogue is
    // loaded.
    MallData::ResetForTests();
    ModelCenter::ResetForTests();
    MallData::Instance().loaded = MallData::Instance().LoadFromText(kCatalogue);
    // Hero ids are the arena id plus 1 to 3, such as 2011 to 2013 for 2010. Some registered
    // heroes, such as 2003, are not in the catalogue and so belong to no page.
    for (int arena : {2000, 2010, 2020}) {
      Have("Res/Scene/Pt_" + std::to_string(arena));
      for (int h = 1; h <= 3; ++h) Have("Prefabs/Hero/" + std::to_string(arena + h));
    }
    auto* root = engine::Scene::Root();
    // The names matter: the tests look previews up by the paths MallModel/PtParent and
    // MallModel/PtChildParent.
    GameObject* mallModel = engine::GameObject::Create("MallModel", root).get();
    engine::GameObject::Create("PtParent", mallModel);
    engine::GameObject::Create("PtChildParent", mallModel);
    DataCenter::Instance();  // the first run: arena 2000 and hero 2001 in use
    canvas = engine::ui::CreateCanvasObject("UIRoot");
    root->AddChild(canvas);
    panel = layouts::BuildMallPanel(canvas.get());
    mall = panel->GetComponent<PaneMall_new>();
    Frame();
  }
  // Registers a stand-alone object as the template for a path and names it after the last path
  // segment, so "Res/Scene/Pt_2000" gives "Pt_2000". A path without a slash keeps its whole text,
  // since npos + 1 wraps to 0.
  void Have(const std::string& path) {
    auto t = engine::GameObject::Create(path.substr(path.rfind('/') + 1));
    engine::GameObject::Create("Body", t.get());
    engine::Resources::Register(path, t);
  }
  // Opens through the State_Main event and not through `panel`, so every panel listening at that
  // moment opens.
  void Open() {
    State_Main::Instance()->ShowStylePanel();
    Frame();
  }
  // The two pages have separate text objects. State 1 is the arena page; any other state reads the
  // hero page's text.
  std::string Caption() const { return mall->curState == 1 ? mall->priceText->text : mall->priceChildText->text; }
  bool GoldIconShown() const {
    return mall->curState == 1 ? mall->ArenaGoldIcon()->activeSelf() : mall->goldChild->activeSelf();
  }
  // Looks at both parents, arenas first, so comparing with a one-element list also proves that no
  // preview of the other page was left showing.
  std::vector<std::string> ActivePreviews() const {
    std::vector<std::string> out;
    for (const char* parent : {"MallModel/PtParent", "MallModel/PtChildParent"})
      for (auto& c : engine::Scene::Find(parent)->children())
        if (c->activeSelf()) out.push_back(c->name());
    return out;
  }
  DataCenter& dc() { return DataCenter::Instance(); }

  engine::GameObjectPtr canvas;
  GameObject* panel = nullptr;
  PaneMall_new* mall = nullptr;
};
}  // namespace

TEST_F(Mall, OpensHiddenWithAllArenaPreviewsMadeAndHidden) {
  EXPECT_FALSE(panel->activeSelf());
  auto* parent = engine::Scene::Find("MallModel/PtParent");
  ASSERT_EQ(parent->childCount(), 3);
  EXPECT_EQ(parent->GetChild(0)->name(), "Pt_2000");
  EXPECT_EQ(parent->GetChild(2)->name(), "Pt_2020");
  EXPECT_TRUE(ActivePreviews().empty());
  EXPECT_EQ(engine::Scene::Find("MallModel/PtChildParent")->childCount(), 0);  // made on first visit
}

TEST_F(Mall, OpeningAlwaysStartsAtArenaOne) {
  Open();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(mall->numText->text, "1/3");
  EXPECT_EQ(Caption(), "In use");
  EXPECT_FALSE(GoldIconShown());
  EXPECT_TRUE(mall->btnOnPt->activeSelf());
  EXPECT_FALSE(mall->btnOnPtChild->activeSelf());
  EXPECT_EQ(ActivePreviews(), std::vector<std::string>{"Pt_2000"});
  // The argument is a step, not a page number: 1 + 2 lands on page 3.
  mall->OnFlipClick(2);
  EXPECT_EQ(mall->numText->text, "3/3");
  EXPECT_EQ(Caption(), "800");
  EXPECT_TRUE(GoldIconShown());
  EXPECT_EQ(ActivePreviews(), std::vector<std::string>{"Pt_2020"});
  mall->HideSelf();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(ActivePreviews().empty());
  Open();
  EXPECT_EQ(mall->curNum, 1);
  EXPECT_EQ(ActivePreviews(), std::vector<std::string>{"Pt_2000"});
}

TEST_F(Mall, BuyingAnArenaWithExactlyItsPriceThenUsingIt) {
  // Exactly the price of arena 2010, so the purchase has to accept equality and leave 300 - 300 =
  // 0.
  dc().SetGold(300);
  Open();
  mall->OnFlipClick(1);
  EXPECT_EQ(Caption(), "300");
  mall->BuyPt();
  EXPECT_EQ(dc().GetGold(), 0);
  EXPECT_EQ(dc().GetPtRecordById(2010), 1);
  EXPECT_EQ(dc().usePtID(), 2000);  // bought, not yet in use
  EXPECT_EQ(Caption(), "Use");
  EXPECT_FALSE(GoldIconShown());
  EXPECT_EQ(popups, std::vector<std::string>{"Purchase complete!"});
  EXPECT_EQ(Count("changeArea"), 0);

  mall->BuyPt();  // now use it
  // The arena used before falls back from 2 to 1, which keeps a single arena in use.
  EXPECT_EQ(dc().GetPtRecordById(2000), 1);
  EXPECT_EQ(dc().GetPtRecordById(2010), 2);
  EXPECT_EQ(dc().usePtID(), 2010);
  // Changing the arena also changes the hero, here to 2011, the first one listed for arena 2010.
  EXPECT_EQ(dc().useModeID(), 2011);
  EXPECT_EQ(Caption(), "In use");
  EXPECT_EQ(Count("changeArea"), 1);
  mall->BuyPt();  // in use: nothing more happens
  EXPECT_EQ(Count("changeArea"), 1);
  EXPECT_EQ(popups.size(), 1u);
  // DataCenter is fetched again after the restart, so the arena in use has to come from the store.
  Restart();
  EXPECT_EQ(DataCenter::Instance().usePtID(), 2010);
}

TEST_F(Mall, NotEnoughGoldChangesNothing) {
  // One less than the price of 300, the other side of the boundary tested above.
  dc().SetGold(299);
  Open();
  mall->OnFlipClick(1);
  mall->BuyPt();
  EXPECT_EQ(popups, std::vector<std::string>{"Not enough gold."});
  EXPECT_EQ(dc().GetGold(), 299);
  EXPECT_EQ(dc().GetPtRecordById(2010), 0);
  EXPECT_EQ(Caption(), "300");
  EXPECT_TRUE(GoldIconShown());
}

TEST_F(Mall, AnOwnedArenaGetsAHeroInUseWhenItsPageOpens) {
  dc().SetPtRecordById(2010, 1);
  // Hero 2012 is owned from the start, so the later refusal can only come from its arena not being
  // in use.
  dc().SetMallRecordById(2012, 1);
  Open();
  mall->OnFlipClick(1);
  mall->OnNextClick();
  EXPECT_EQ(mall->curState, 2);
  // Nothing gave 2011 a record; opening the hero page of an owned arena with no hero in use did.
  EXPECT_EQ(dc().GetMallRecordByID(2011), 2);
  EXPECT_EQ(dc().useModeID(), 2011);  // even though its arena is not the one in use
  EXPECT_EQ(dc().usePtID(), 2000);
  // The counter starts over on the hero page: arena 2010 was page 2, its heroes begin at 1 of 3.
  EXPECT_EQ(mall->numText->text, "1/3");
  EXPECT_EQ(Caption(), "In use");
  EXPECT_EQ(ActivePreviews(), std::vector<std::string>{"2011"});
  EXPECT_FALSE(mall->btnOnPt->activeSelf());
  EXPECT_TRUE(mall->btnOnPtChild->activeSelf());
  // Using an owned hero of an arena not in use is refused.
  mall->OnFlipClick(1);
  EXPECT_EQ(Caption(), "Use");
  mall->BuyPtChild();
  EXPECT_EQ(popups, std::vector<std::string>{"Use this hero's arena first."});
  EXPECT_EQ(dc().GetMallRecordByID(2012), 1);
  EXPECT_EQ(Caption(), "Use");
}

// Hero 2021 costs 0 and there is plenty of gold, so the price cannot be what stops the purchase;
// only the arena's record of 0 can.
TEST_F(Mall, HeroesOfAnArenaNotOwnedCannotBeBoughtEvenForFree) {
  dc().SetGold(1000);
  Open();
  mall->OnFlipClick(2);
  mall->OnNextClick();
  EXPECT_EQ(dc().GetMallRecordByID(2021), 0);  // no hero put in use on an arena not owned
  // Locked, not a price of 0 that buys nothing; the priced ones of that arena alike.
  EXPECT_EQ(Caption(), "Locked");
  EXPECT_FALSE(GoldIconShown());
  mall->BuyPtChild();
  EXPECT_EQ(popups, std::vector<std::string>{"Buy this hero's arena first."});
  EXPECT_EQ(dc().GetGold(), 1000);
  EXPECT_EQ(dc().GetMallRecordByID(2021), 0);
  mall->OnFlipClick(1);
  EXPECT_EQ(Caption(), "Locked");
  EXPECT_FALSE(GoldIconShown());
}

TEST_F(Mall, BuyingAndUsingAHeroOfTheArenaInUse) {
  dc().SetGold(45);
  Open();
  mall->OnNextClick();
  // The first run left hero 2001 in use without a state of its own: the page gives it one.
  EXPECT_EQ(dc().GetMallRecordByID(2001), 2);
  mall->OnFlipClick(1);
  EXPECT_EQ(Caption(), "30");
  // The first call buys, moving the record from 0 to 1 and gold from 45 to 15. The same call
  // further down finds 1 and puts the hero in use.
  mall->BuyPtChild();
  EXPECT_EQ(dc().GetGold(), 15);
  EXPECT_EQ(dc().GetMallRecordByID(2002), 1);
  EXPECT_EQ(Caption(), "Use");
  EXPECT_FALSE(GoldIconShown());
  EXPECT_EQ(dc().useModeID(), 2001);
  mall->BuyPtChild();
  EXPECT_EQ(dc().GetMallRecordByID(2002), 2);
  EXPECT_EQ(dc().GetMallRecordByID(2001), 1);
  EXPECT_EQ(dc().useModeID(), 2002);
  EXPECT_EQ(Caption(), "In use");
  // Still one popup after two calls: putting a hero in use shows none.
  EXPECT_EQ(popups, std::vector<std::string>{"Purchase complete!"});
  EXPECT_GE(Count("changedHead"), 1);
  EXPECT_GE(Count("changedInfo"), 1);
}

TEST_F(Mall, PagingPastTheEndsIsIgnoredAndAZeroStepRefreshes) {
  Open();
  // Steps that would leave the range are dropped, not clamped: 1 - 1 = 0 and 1 + 3 = 4 both leave
  // page 1 showing, where clamping the second would give page 3.
  mall->OnFlipClick(-1);
  EXPECT_EQ(mall->curNum, 1);
  mall->OnFlipClick(3);
  EXPECT_EQ(mall->curNum, 1);
  mall->OnFlipClick(2);
  EXPECT_EQ(mall->curNum, 3);
  mall->OnFlipClick(1);
  EXPECT_EQ(mall->curNum, 3);
  // The record changes without the page being told, so the caption can only turn from the price to
  // "Use" when the zero step draws it again.
  dc().SetPtRecordById(2020, 1);
  mall->OnFlipClick(0);
  EXPECT_EQ(Caption(), "Use");
  EXPECT_EQ(ActivePreviews(), std::vector<std::string>{"Pt_2020"});
}

TEST_F(Mall, BackFromTheHeroPageReturnsToArenaOneThenCloses) {
  dc().SetPtRecordById(2010, 1);
  Open();
  mall->OnFlipClick(1);
  mall->OnNextClick();
  mall->OnFlipClick(2);
  EXPECT_EQ(ActivePreviews(), std::vector<std::string>{"2013"});
  // Leaving the heroes goes to the first arena, not to 2010, whose heroes were showing.
  mall->HideSelf();
  EXPECT_EQ(mall->curState, 1);
  EXPECT_EQ(mall->curNum, 1);
  EXPECT_EQ(mall->numText->text, "1/3");
  EXPECT_EQ(ActivePreviews(), std::vector<std::string>{"Pt_2000"});
  EXPECT_TRUE(mall->btnOnPt->activeSelf());
  EXPECT_TRUE(panel->activeSelf());
  mall->HideSelf();
  EXPECT_FALSE(panel->activeSelf());
  // The whole list is compared, order included. The camera and game panel calls appear once
  // although HideSelf ran twice.
  EXPECT_EQ(calls, (std::vector<std::string>{"changedHead", "click", "click", "mallCamera(off)", "showGameModelPanel"}));
  // Hero previews are kept for the next visit, not made twice.
  Open();
  mall->OnFlipClick(1);
  mall->OnNextClick();
  // The same arena is visited again on purpose: a second set of its three heroes would make six
  // children.
  EXPECT_EQ(engine::Scene::Find("MallModel/PtChildParent")->childCount(), 3);
}

TEST_F(Mall, TheRemoteDrivesTheShop) {
  // Enough for arena 2010 and nothing more, so the attempt on hero 2012 at 80 later fails for lack
  // of gold.
  dc().SetGold(300);
  Open();
  Tap(275);  // right
  EXPECT_EQ(mall->curNum, 2);
  Tap(10);  // confirm: buy
  EXPECT_EQ(dc().GetPtRecordById(2010), 1);
  Tap(274);  // down: the heroes
  EXPECT_EQ(mall->curState, 2);
  Tap(274);  // down on the hero page does nothing
  EXPECT_EQ(mall->curState, 2);
  Tap(275);
  Tap(10);  // confirm: buy the second hero
  EXPECT_EQ(dc().GetMallRecordByID(2012), 0);  // no gold left
  EXPECT_EQ(popups.back(), "Not enough gold.");
  Tap(273);  // up: back to the arenas, then escape: out
  EXPECT_EQ(mall->curState, 1);
  Tap(27);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(Mall, TheLayoutWorksAsACopyOfATemplate) {
  // The menu screen places a copy of the registered template among its sub-panels.
  layouts::RegisterMallPanel();
  auto copy = engine::Resources::InstantiatePath("Prefabs/PaneMall_new", canvas.get());
  ASSERT_NE(copy, nullptr);
  auto* copyPanel = copy.get();
  auto* copyMall = copyPanel->GetComponent<PaneMall_new>();
  ASSERT_NE(copyMall, nullptr);
  ASSERT_NE(copyMall, mall);
  EXPECT_FALSE(copyPanel->activeSelf());
  Frame();
  Open();  // both panels listen
  EXPECT_TRUE(copyPanel->activeSelf());
  // Clicks the copy's own button, which shows that its handler is bound to the copied component:
  // the copy moves to page 2 while the original stays on 1.
  copyPanel->Find("Next")->GetComponent<engine::ui::Button>()->Click();
  EXPECT_EQ(copyMall->curNum, 2);
  EXPECT_EQ(mall->curNum, 1);
  EXPECT_EQ(copyMall->numText->text, "2/3");
  engine::DestroyImmediate(copy.get());
  EXPECT_EQ(State_Main::Instance()->ShowStylePanelEvent.Count(), 1u);
}

TEST_F(Mall, DestroyingThePanelDropsItsPreviewsAndListener) {
  Open();
  // The hero page is visited first so that both parents hold previews; otherwise the second check
  // would pass with nothing to remove.
  mall->OnNextClick();
  engine::DestroyImmediate(panel);
  EXPECT_EQ(engine::Scene::Find("MallModel/PtParent")->childCount(), 0);
  EXPECT_EQ(engine::Scene::Find("MallModel/PtChildParent")->childCount(), 0);
  EXPECT_EQ(State_Main::Instance()->ShowStylePanelEvent.Count(), 0u);
}

TEST_F(Mall, AnEmptyCatalogueShowsNothingAndDoesNothing) {
  // The panel from SetUp was built on the full catalogue. It has to go first, or Open would reach
  // it too and its arena previews would remain.
  engine::DestroyImmediate(panel);
  MallData::ResetForTests();
  ModelCenter::ResetForTests();
  MallData::Instance().loaded = MallData::Instance().LoadFromText(R"({"mallDatas": {}})");
  panel = layouts::BuildMallPanel(canvas.get());
  mall = panel->GetComponent<PaneMall_new>();
  Open();
  mall->OnFlipClick(1);
  mall->BuyPt();
  // With no arena to show heroes for, the page stays in state 1.
  mall->OnNextClick();
  mall->BuyPtChild();
  EXPECT_EQ(mall->curState, 1);
  EXPECT_TRUE(popups.empty());
  EXPECT_EQ(dc().GetGold(), 0);
}
