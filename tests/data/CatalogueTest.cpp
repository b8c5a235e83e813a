// The shop catalogue, the top list and the hero catalogue built from loaded resources.
#include <gtest/gtest.h>

#include <set>

#include "app/world/WorldAssets.h"
#include "data/AdventureConfigManager.h"
#include "data/GameConfig.h"
#include "data/MallData.h"
#include "data/ModelCenter.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace {
// Runs the shop data through its stages: catalogue JSON goes into the MallData singleton, model
// objects go into the engine's resource table, and ModelCenter joins the two into its arena and
// hero tables. All of that state is global, so the tests put text and resources in place before
// they first ask ModelCenter, and the fixture wipes both singletons before and after each test.
// The top list tests at the end stand apart from the fixture and restore the content directory and
// reset the manager themselves where they change them.
struct Catalogue : ::testing::Test {
  void SetUp() override { Reset(); }
  void TearDown() override {
    // Resources outlive the two singletons, so a path left registered here would offer its arena
    // or hero to the next test.
    for (auto& p : registered) engine::Resources::Unregister(p);
    Reset();
  }
  // After this the next MallData::Instance() starts from the content directory again, which is why
  // the shipped-catalogue test finds it loaded without loading anything itself.
  void Reset() {
    MallData::ResetForTests();
    ModelCenter::ResetForTests();
  }
  void Have(const std::string& path) {
    // The object is named after the last path segment: "Res/Scene/Pt_2010" gives "Pt_2010".
    // Without a slash rfind gives npos, npos + 1 wraps to 0 and the whole path is the name.
    engine::Resources::Register(path, engine::GameObject::Create(path.substr(path.rfind('/') + 1)));
    registered.push_back(path);
  }
  std::vector<std::string> registered;
};

// Keeps the table's own order, so comparing the result checks the order of the arenas as well as
// their presence.
std::vector<std::string> Keys(const ModelCenter::PtDic& d) {
  std::vector<std::string> out;
  for (auto& [k, v] : d) out.push_back(k);
  return out;
}
}  // namespace

TEST_F(Catalogue, DocumentOrderAndEmptyHeroListsStand) {
  auto& m = MallData::Instance();
  ASSERT_TRUE(m.LoadFromText(R"({"mallDatas": {
    "Pt_2010": {"desc": "b", "groundID": 2010, "price": 300, "children": [{"modelID": 2011, "price": 5}]},
    "Pt_2000": {"desc": "a", "groundID": 2000, "price": 0, "children": []},
    "Pt_2020": {"groundID": 2020, "price": 7.0}
  }})"));
  auto& d = m.textData.mallDatas;
  ASSERT_EQ(d.size(), 3u);
  // Pt_2010 is written before Pt_2000, so a container sorted by key would fail here.
  EXPECT_EQ(d.at(0).first, "Pt_2010");
  EXPECT_EQ(d.at(1).first, "Pt_2000");
  EXPECT_TRUE(d.find("Pt_2000")->children.empty());
  EXPECT_EQ(d.find("Pt_2010")->children.at(0).modelID, 2011);
  EXPECT_EQ(d.find("Pt_2010")->children.at(0).price, 5);
  EXPECT_EQ(d.find("Pt_2020")->price, 7);  // a whole number written with a point is still whole
  // A failed load also drops the three rows held from the load before.
  EXPECT_FALSE(m.LoadFromText("{\"mallDatas\": 3}"));
  EXPECT_TRUE(m.textData.mallDatas.empty());
}

// Prices feed plain int arithmetic on the player's gold: every value that is not a whole number
// in range leaves its row out with a line naming it, and the good rows around it stand.
TEST_F(Catalogue, RowsWithIdsOrPricesOutOfRangeAreLeftOutByName) {
  // Each value is tried in three places: as a hero's price, an arena's price and an arena's id.
  // The large ones catch a narrowing cast: 4294967296 cut to 32 bits would be a free 0, and
  // 18446744073709551615 would be -1.
  struct Case {
    const char* value;
    // Whether the value is good as a price; ids have a range of their own, checked further down.
    bool kept;
  } cases[] = {
      {"0", true},          {"10000000", true}, {"10000001", false}, {"-1", false},        {"1e300", false},
      {"-1e300", false},    {"7.9", false},     {"\"12\"", false},  {"null", false},      {"4294967296", false},
      {"18446744073709551615", false},          {"true", false},     {"[1]", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    std::vector<std::string> errors;
    int sub = engine::Log::Subscribe([&](const std::string& m, const std::string&, engine::LogType t) {
      if (t == engine::LogType::Error) errors.push_back(m);
    });
    auto& m = MallData::Instance();
    std::string v = c.value;
    // Bad rows do not fail the load: it still returns true and reports them only through the log.
    ASSERT_TRUE(m.LoadFromText(R"({"mallDatas": {
      "Pt_2000": {"groundID": 2000, "price": 0, "children": [{"modelID": 2001, "price": )" + v + R"(}, {"modelID": 2002, "price": 30}]},
      "Pt_2010": {"groundID": 2010, "price": )" + v + R"(, "children": [{"modelID": 2011, "price": 0}]},
      "Pt_2020": {"groundID": )" + v + R"(, "price": 800, "children": []},
      "Pt_2030": {"groundID": 2030, "children": []}
    }})"));
    // The handler refers to this pass's `errors`, so it comes off before the next pass makes a new
    // vector.
    engine::Log::Unsubscribe(sub);
    auto& d = m.textData.mallDatas;
    EXPECT_EQ(d.find("Pt_2010") != nullptr, c.kept);
    // A bad hero price costs only that hero: with 7.9, Pt_2000 stays and holds just 2002.
    EXPECT_EQ(d.find("Pt_2000")->children.size(), c.kept ? 2u : 1u);
    EXPECT_EQ(d.find("Pt_2000")->children.back().price, 30);
    EXPECT_EQ(d.find("Pt_2030"), nullptr);  // a missing price is not a free arena
    // Ids run from 1 to 100000000: 0 is no arena, a price cap above 10000000 still a valid id.
    EXPECT_EQ(d.find("Pt_2020") != nullptr, (c.kept && v != "0") || v == "10000001");
    bool namedTheRow = false;
    for (auto& e : errors) namedTheRow = namedTheRow || e.find("Pt_2010.price") != std::string::npos;
    EXPECT_EQ(namedTheRow, !c.kept);
  }
}

TEST_F(Catalogue, MissingResourcesAreLeftOut) {
  auto& m = MallData::Instance();
  // Each arena is a different case: 2010 has a repeated hero and one without a model, 2000 has a
  // scene but no hero model, 2020 has a hero model but no scene, and 2030 lists no heroes at all.
  m.loaded = m.LoadFromText(R"({"mallDatas": {
    "Pt_2010": {"groundID": 2010, "price": 300, "children": [{"modelID": 2011, "price": 5}, {"modelID": 2019, "price": 6}, {"modelID": 2011, "price": 7}]},
    "Pt_2000": {"groundID": 2000, "price": 0, "children": [{"modelID": 2001, "price": 0}]},
    "Pt_2020": {"groundID": 2020, "price": 800, "children": [{"modelID": 2021, "price": 1}]},
    "Pt_2030": {"groundID": 2030, "price": 900, "children": []}
  }})");
  Have("Res/Scene/Pt_2010");
  Have("Res/Scene/Pt_2000");
  Have("Res/Scene/Pt_2030");
  Have("Prefabs/Hero/2011");
  Have("Prefabs/Hero/2021");  // its arena has no scene: left out with it
  auto& mc = ModelCenter::Instance();
  ASSERT_NE(mc.GetPtDic(), nullptr);
  // An arena needs only its scene to be offered; 2000 and 2030 stay although neither has a hero to
  // show.
  EXPECT_EQ(Keys(*mc.GetPtDic()), (std::vector<std::string>{"Pt_2010", "Pt_2000", "Pt_2030"}));
  auto* pt = mc.GetPtDic()->find("Pt_2010");
  EXPECT_EQ(pt->groundID, 2010);
  EXPECT_EQ(pt->price, 300);
  // Arenas and heroes share one record type, and the id that does not apply stays 0: modelID for
  // an arena, groundID for a hero.
  EXPECT_EQ(pt->modelID, 0);
  EXPECT_EQ(pt->res, engine::Resources::Load("Res/Scene/Pt_2010"));
  auto* heroes = mc.GetPtChildDic()->find("Pt_2010");
  ASSERT_NE(heroes, nullptr);
  // Repeats are not merged, so both rows for 2011 stand, each with its own price.
  ASSERT_EQ(heroes->size(), 2u);  // 2011 twice, 2019 missing
  EXPECT_EQ((*heroes)[0].modelID, 2011);
  EXPECT_EQ((*heroes)[0].price, 5);
  EXPECT_EQ((*heroes)[1].price, 7);
  EXPECT_EQ((*heroes)[0].groundID, 0);
  // An arena without usable heroes has no entry here, not an empty list, so a lookup by arena key
  // has to allow for a null result.
  EXPECT_FALSE(mc.GetPtChildDic()->contains("Pt_2000"));  // all its heroes missing
  EXPECT_FALSE(mc.GetPtChildDic()->contains("Pt_2020"));
  EXPECT_FALSE(mc.GetPtChildDic()->contains("Pt_2030"));
}

TEST_F(Catalogue, NoCatalogueMeansNoMaps) {
  std::string saved = engine::Resources::ContentDir();
  engine::Resources::SetContentDir("/nonexistent-content");
  // The singletons must be dropped after the directory changes, so that the catalogue is looked
  // for in the missing one.
  Reset();
  EXPECT_EQ(ModelCenter::Instance().GetPtDic(), nullptr);
  EXPECT_EQ(ModelCenter::Instance().GetPtChildDic(), nullptr);
  // The checks above are EXPECTs, which do not return on failure, so the shared directory is put
  // back either way.
  engine::Resources::SetContentDir(saved);
}

// The shipped catalogue follows the id rule the match relies on, and its prices can be earned.
TEST_F(Catalogue, ShippedCatalogueFollowsTheIdRule) {
  auto& m = MallData::Instance();
  ASSERT_TRUE(m.loaded);
  auto& d = m.textData.mallDatas;
  ASSERT_GE(d.size(), 3u);
  EXPECT_EQ(d.at(0).first, "Pt_2000");  // the first-run arena
  std::set<int> models;
  for (auto& [key, c] : d) {
    SCOPED_TRACE(key);
    EXPECT_EQ(key, "Pt_" + std::to_string(c.groundID));
    ASSERT_GE(c.children.size(), 6u);  // the other roles drive arena id + role id, roles 1 to 6
    ASSERT_LE(c.children.size(), 20u);
    for (size_t i = 0; i < c.children.size(); ++i) {
      // Heroes are numbered without gaps from the arena's id: arena 2000 has 2001, 2002 and so on
      // in list order.
      EXPECT_EQ(c.children[i].modelID, c.groundID + 1 + static_cast<int>(i));
      // The set spans all arenas, so it also catches ranges that run into each other: an eleventh
      // hero of arena 2000 would be 2011, the first of arena 2010.
      EXPECT_TRUE(models.insert(c.children[i].modelID).second);
      EXPECT_GE(c.children[i].price, 0);
    }
  }
  EXPECT_EQ(d.find("Pt_2000")->children[0].modelID, 2001);  // the first-run hero
  // One perfect pass of every level (double gold) pays for the second arena.
  int perfectRun = 0;
  for (int level = 0; level < GameConfig::Instance().MaxMissionCount; ++level) perfectRun += 2 * GameConfig::getMissonGift(level);
  EXPECT_LE(d.at(1).second.price, perfectRun);
}

// With the game's own world registered, every arena and hero of the shipped catalogue is
// offered, each with a model that has something to draw.
TEST_F(Catalogue, TheWorldProvidesEveryArenaAndHeroOnSale) {
  // Starts from an empty table, so that whatever is found below was registered by the world
  // itself.
  engine::Resources::Clear();
  world::RegisterWorldAssets();
  auto* pts = ModelCenter::Instance().GetPtDic();
  auto* heroes = ModelCenter::Instance().GetPtChildDic();
  ASSERT_TRUE(pts && heroes);
  auto& mall = MallData::Instance().textData.mallDatas;
  // Equal sizes, together with every key being found below, mean nothing is missing and nothing
  // extra is offered.
  EXPECT_EQ(pts->size(), mall.size());
  for (auto& [key, c] : mall) {
    SCOPED_TRACE(key);
    const ModelCenter::PtData* pt = pts->find(key);
    ASSERT_NE(pt, nullptr);
    ASSERT_NE(pt->res, nullptr);
    EXPECT_EQ(pt->res->name(), key);
    EXPECT_GT(pt->res->childCount(), 0);
    EXPECT_EQ(pt->groundID, c.groundID);
    EXPECT_EQ(pt->price, c.price);
    const auto* list = heroes->find(key);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), c.children.size());
    for (size_t i = 0; i < list->size(); ++i) {
      EXPECT_EQ((*list)[i].modelID, c.children[i].modelID);
      ASSERT_NE((*list)[i].res, nullptr);
      EXPECT_GT((*list)[i].res->childCount(), 0);
    }
  }
  // The world's assets are not in `registered`, so TearDown would leave them behind.
  engine::Resources::Clear();
}

TEST(TopList, ParsingRules) {
  TopListConfig t(R"(<?xml version="1.0"?>
    <TopConfigData>
      <!-- a comment is not an entry -->
      <Item Name1="Ann" Name2="Gold" Name3="300"/>
      <Item Name2="Silver"/>
      text between entries
      <Item Name1="Bo" Name2="Bronze" Name3="12x"/>
    </TopConfigData>)");
  // Only elements count as entries; the comment and the loose text between them add nothing.
  ASSERT_EQ(t.configList.size(), 3u);
  EXPECT_EQ(t.configList[0].playerName, "Ann");
  EXPECT_EQ(t.configList[0].num, 300);
  // Missing attributes do not drop an entry: the name reads as empty and the number as 0.
  EXPECT_EQ(t.configList[1].playerName, "");
  EXPECT_EQ(t.configList[1].num, 0);
  EXPECT_EQ(t.configList[2].num, 0);  // not a decimal int: a content error, read as 0
  // A foreign root element and text that is not XML both give an empty list.
  EXPECT_TRUE(TopListConfig("<Other/>").configList.empty());
  EXPECT_TRUE(TopListConfig("<<<").configList.empty());
}

TEST(TopList, RandomPicks) {
  std::string xml = "<TopConfigData>";
  for (int i = 0; i < 10; ++i) xml += "<I Name1=\"p" + std::to_string(i) + "\" Name2=\"r\" Name3=\"" + std::to_string(i * 37 % 11) + "\"/>";
  TopListConfig ten(xml + "</TopConfigData>");
  auto all = ten.getRandomData(10);
  ASSERT_EQ(all.size(), 10u);
  std::set<std::string> names;
  for (size_t i = 0; i < all.size(); ++i) {
    names.insert(all[i].playerName);
    if (i) { EXPECT_GE(all[i - 1].num, all[i].num); }
  }
  EXPECT_EQ(names.size(), 10u);
  // More than the table holds: the whole table, never a hang.
  EXPECT_EQ(ten.getRandomData(15).size(), 10u);

  auto r = TopListConfig::getRandoms(5, 3, 9);
  EXPECT_EQ(r.size(), 5u);
  EXPECT_EQ(std::set<int>(r.begin(), r.end()).size(), 5u);
  for (int v : r) EXPECT_TRUE(v >= 3 && v < 9);
  EXPECT_TRUE(TopListConfig::getRandoms(3, 5, 5).empty());

  auto& shipped = AdventureConfigManager::Instance().topListConfig();
  ASSERT_GE(shipped.configList.size(), 20u);
  for (auto& e : shipped.configList) {
    EXPECT_FALSE(e.playerName.empty());
    EXPECT_FALSE(e.danName.empty());
    EXPECT_GT(e.num, 0);
  }
  auto first = shipped.getRandomData(10);
  bool differs = false;
  for (int attempt = 0; attempt < 20 && !differs; ++attempt) {
    auto again = shipped.getRandomData(10);
    for (size_t i = 0; i < again.size(); ++i) differs |= again[i].playerName != first[i].playerName;
  }
  EXPECT_TRUE(differs);
}

TEST(TopList, MissingTableLogsTheErrorText) {
  std::vector<std::string> errors;
  int id = engine::Log::Subscribe([&](const std::string& m, const std::string&, engine::LogType t) {
    if (t == engine::LogType::Error) errors.push_back(m);
  });
  std::string saved = engine::Resources::ContentDir();
  engine::Resources::SetContentDir("/nonexistent-content");
  // The manager is reset on both sides of the check: here so the table is looked for in the
  // missing directory, and again after the restore so later tests do not inherit the empty one.
  AdventureConfigManager::ResetForTests();
  EXPECT_TRUE(AdventureConfigManager::Instance().topListConfig().configList.empty());
  engine::Resources::SetContentDir(saved);
  AdventureConfigManager::ResetForTests();
  engine::Log::Unsubscribe(id);
  // The whole message is compared, so its leading space and closing full-width colon count too.
  EXPECT_NE(std::find(errors.begin(), errors.end(), " error infos: 没有找到指定的xml文件："), errors.end());
}
