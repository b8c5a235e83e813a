// The world the match and the shop look up by name and path: every arena the catalogue sells
// with the crash line on its rim, every hero it sells (and the first arena's opponents) with a
// flame, the arrow and trail with the parts the role drives, the effect templates and clips on
// the ResNode, and the main scene's cameras, light, turning sky and shop stage.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/world/Arenas.h"
#include "app/world/Looks.h"
#include "app/world/MainWorld.h"
#include "app/world/WorldAssets.h"
#include "app/world/WorldParts.h"
#include "data/MallData.h"
#include "engine/core/Engine.h"
#include "engine/core/Mesh.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneComponents.h"
#include "match/ResNode.h"
#include "match/RoleParts.h"
#include "ui/RoateSkyBox.h"
#include "ui/RoleAutoRotate.h"

namespace {

using engine::GameObject;

class WorldAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Scene::Reset();
    world::BuildMainWorld(engine::Scene::Root());
  }
  void TearDown() override { engine::Scene::Reset(); }
};

TEST_F(WorldAssets, MainSceneHasCamerasLightSkyShopStageAndResNode) {
  for (const char* cam : {"Camera_45", "Camera_90", "MallModel/MallCamera"}) {
    GameObject* o = engine::Scene::Find(cam);
    ASSERT_TRUE(o) << cam;
    EXPECT_TRUE(o->GetComponent<engine::Camera>()) << cam;
  }
  EXPECT_FALSE(engine::Scene::Find("MallModel/MallCamera")->activeSelf());  // the shop shows it
  ASSERT_TRUE(engine::Scene::FindDeep("Directional Light"));
  EXPECT_TRUE(engine::Scene::FindDeep("Directional Light")->GetComponent<engine::Light>());
  GameObject* sky = engine::Scene::Find("Sky");
  ASSERT_TRUE(sky);
  EXPECT_TRUE(sky->GetComponent<Skybox>());
  EXPECT_TRUE(sky->GetComponent<RoateSkyBox>());
  for (const char* n : {"MallModel/PtParent", "MallModel/PtChildParent", "pingtai"})
    EXPECT_TRUE(engine::Scene::Find(n)) << n;
  EXPECT_TRUE(engine::Scene::Find("MallModel/PtParent")->GetComponent<RoleAutoRotate>());

  ResNode* rn = ResNode::Instance();
  ASSERT_TRUE(rn);
  for (auto* t : {&rn->DieBomb, &rn->PengBomb, &rn->NewItem, &rn->ElectricBall, &rn->ElectricGround}) EXPECT_TRUE(*t);
  for (auto* c : {&rn->sound_FireGo, &rn->sound_Peng, &rn->sound_DieBomb, &rn->sound_UiBGM, &rn->sound_BattleBGM,
                  &rn->sound_Winner, &rn->sound_Loser, &rn->sound_GameOver})
    EXPECT_TRUE(*c);
  // One-shot effects clean up after themselves; the looping ones are destroyed by the match.
  EXPECT_TRUE(rn->DieBomb->GetComponent<world::AutoDestroy>());
  EXPECT_TRUE(rn->PengBomb->GetComponent<world::AutoDestroy>());
}

// The sky's turn reaches what is drawn: the cloud ring follows the material's rotation.
TEST_F(WorldAssets, TheSkyTurnsWithItsMaterial) {
  GameObject* sky = engine::Scene::Find("Sky");
  GameObject* dome = engine::Scene::Find("Sky/Dome");
  ASSERT_TRUE(sky && dome);
  auto* turn = sky->GetComponent<RoateSkyBox>();
  turn->Start();
  turn->Advance(12.5f);
  dome->GetComponent<world::SkyDome>()->LateUpdate();
  EXPECT_FLOAT_EQ(dome->transform.localEuler.y, 12.5f);
}

TEST_F(WorldAssets, EveryCatalogueArenaHasItsSceneWithTheCrashLineAtTheEdge) {
  auto& arenas = MallData::Instance().textData.mallDatas;
  ASSERT_GE(arenas.size(), 3u);
  std::set<int> looks;
  for (const auto& e : world::ArenaEntries()) looks.insert(e.lookIndex % world::ArenaLookCount());
  EXPECT_EQ(looks.size(), world::ArenaEntries().size()) << "two arenas share a look";
  for (auto& [key, cfg] : arenas) {
    SCOPED_TRACE(key);
    GameObject* pt = engine::Resources::Load("Res/Scene/" + key);
    ASSERT_TRUE(pt);
    EXPECT_EQ(pt->name(), key);
    // The floor reaches the crash square exactly and the glowing edge lies on it.
    for (const char* part : {"Floor", "Edge"}) {
      GameObject* o = pt->Find(part);
      ASSERT_TRUE(o) << part;
      auto& m = *o->GetComponent<engine::MeshRenderer>()->mesh;
      EXPECT_NEAR(m.boundsMax.x, world::kArenaHalf, 0.01f) << part;
      EXPECT_NEAR(m.boundsMin.x, -world::kArenaHalf, 0.01f) << part;
      EXPECT_NEAR(m.boundsMax.z, world::kArenaHalf, 0.01f) << part;
      EXPECT_NEAR(m.boundsMin.z, -world::kArenaHalf, 0.01f) << part;
    }
  }
}

// The same arena resource stands in the match area and on the shop's turntable: in the match it
// brings its far ground and tints the match cameras' background; on the turntable only the
// platform shows, or the far ground would swallow the shop's view.
TEST_F(WorldAssets, AnArenaShowsItsWorldOnlyInTheMatchArea) {
  GameObject* area = GameObject::Create("Area", engine::Scene::Root()).get();
  auto inMatch = engine::Resources::InstantiatePath("Res/Scene/Pt_2030", area);
  auto inShop = engine::Resources::InstantiatePath("Res/Scene/Pt_2030", engine::Scene::Find("MallModel/PtParent"));
  ASSERT_TRUE(inMatch && inShop);
  engine::EngineOptions headless;
  headless.headless = true;
  engine::Engine::Instance().Configure(headless);
  engine::Engine::Instance().RunFrame();
  for (const char* part : {"Below", "Decor", "Rock"}) {
    EXPECT_TRUE(inMatch->Find(part)->activeSelf()) << part;
    EXPECT_FALSE(inShop->Find(part)->activeSelf()) << part;
  }
  for (const char* part : {"Floor", "Edge", "Pylons"}) EXPECT_TRUE(inShop->Find(part)->activeSelf()) << part;
  const engine::Color ground = inMatch->GetComponent<world::ArenaMood>()->ground;
  for (const char* cam : {"Camera_45", "Camera_90"}) {
    const engine::Color c = engine::Scene::Find(cam)->GetComponent<engine::Camera>()->clearColor;
    EXPECT_NEAR(c.r, ground.r * 0.85f, 0.01f) << cam;
    EXPECT_NEAR(c.b, ground.b * 0.85f, 0.01f) << cam;
  }
}

TEST_F(WorldAssets, EveryHeroIsThereWithAFlameAndEachArenaSellsDistinctLooks) {
  std::set<int> ids = {2001, 2002, 2003, 2004, 2005, 2006};
  for (auto& [key, cfg] : MallData::Instance().textData.mallDatas)
    for (auto& c : cfg.children) ids.insert(c.modelID);
  for (int id : ids) {
    SCOPED_TRACE(id);
    GameObject* hero = engine::Resources::Load("Prefabs/Hero/" + std::to_string(id));
    ASSERT_TRUE(hero);
    GameObject* flame = hero->FindDeep("EffFire");
    ASSERT_TRUE(flame);
    EXPECT_TRUE(flame->GetComponent<EffFire>());
    EXPECT_TRUE(flame->GetComponent<engine::ParticleSystem>());
  }
  for (int arena = 0; arena < world::ArenaLookCount(); ++arena) {
    std::set<int> shapes;
    std::set<uint32_t> bodies;
    for (int n = 1; n <= 6; ++n) {
      auto h = world::HeroLookFor(arena, n);
      shapes.insert(h.shape);
      bodies.insert(uint32_t(h.body.r * 255) << 16 | uint32_t(h.body.g * 255) << 8 | uint32_t(h.body.b * 255));
    }
    EXPECT_EQ(shapes.size(), 6u) << "arena look " << arena;
    EXPECT_EQ(bodies.size(), 6u) << "arena look " << arena;
  }
}

TEST_F(WorldAssets, ArrowAndTrailCarryThePartsTheRoleDrives) {
  GameObject* arrow = engine::Resources::Load("Prefabs/Arrow");
  ASSERT_TRUE(arrow);
  auto copy = engine::Resources::Instantiate(arrow);
  auto* a = copy->GetComponent<Arrow>();
  ASSERT_TRUE(a) << "the Arrow sits on the root, so its grandparent is the role holder";
  a->setColor(engine::Color(0, 1, 1, 1));
  auto& c = copy->GetComponent<engine::MeshRenderer>()->material.color;
  EXPECT_EQ(c.r, 0.0f);
  EXPECT_EQ(c.g, 1.0f);
  EXPECT_EQ(c.b, 1.0f);

  GameObject* trail = engine::Resources::Load("Prefabs/CarTrail");
  ASSERT_TRUE(trail);
  EXPECT_TRUE(trail->GetComponent<TrailFire>());
  EXPECT_TRUE(trail->GetComponent<engine::TrailRenderer>());
}

}  // namespace
