// Resource registration of arenas, heroes, role parts and effects.
#include "app/world/WorldAssets.h"

#include <algorithm>
#include <string>

#include "app/world/Arenas.h"
#include "app/world/Effects.h"
#include "app/world/Heroes.h"
#include "app/world/Looks.h"
#include "app/world/Sounds.h"
#include "data/MallData.h"
#include "engine/core/Resources.h"
#include "match/RoleParts.h"
#include "match/RolePalette.h"
#include "ui/RoateSkyBox.h"

namespace world {

// Turns the shop catalogue into a list of arenas with their heroes and registers builders under
// the resource paths they are loaded by. The list settles ids and looks first; registration then
// walks it and captures those values in lambdas, so geometry is made only when a builder runs.
// Builders for heroes, arrows and trails make the shape, then hand it to an attach function, which
// adds a component only where it is absent.
std::vector<ArenaEntry> ArenaEntries() {
  std::vector<ArenaEntry> out;
  int index = 0;
  for (auto& [key, cfg] : MallData::Instance().textData.mallDatas) {
    // The description names the look ("Desert: ..."); otherwise the catalogue position picks one.
    int look = ArenaLookByDescription(cfg.desc);
    // Look 0 is a valid match, hence >= 0. Without a match the third entry gets look 2, as matched
    // entries advance the index too.
    ArenaEntry e{cfg.groundID, look >= 0 ? look : index, {}};
    ++index;
    for (auto& c : cfg.children) e.heroIds.push_back(c.modelID);
    out.push_back(std::move(e));
  }
  // Has to run before the loop below: an arena 2000 added here starts without heroes and gets 2001
  // to 2006 there.
  if (std::none_of(out.begin(), out.end(), [](const ArenaEntry& e) { return e.groundId == kFirstArena; }))
    out.insert(out.begin(), ArenaEntry{kFirstArena, 0, {}});
  // The other roles drive the heroes arena id + role id, catalogue or not.
  for (auto& e : out)
    for (int r = 1; r <= 6; ++r)
      if (std::find(e.heroIds.begin(), e.heroIds.end(), e.groundId + r) == e.heroIds.end())
        e.heroIds.push_back(e.groundId + r);
  return out;
}

// ---- component attachment ----

void AttachHeroParts(engine::GameObject* hero) {
  if (auto* flame = hero->FindDeep("EffFire"))
    if (!flame->GetComponent<EffFire>()) flame->AddComponent<EffFire>();
}

void AttachArrowParts(engine::GameObject* arrow) {
  if (!arrow->GetComponent<Arrow>()) arrow->AddComponent<Arrow>();
}

void AttachTrailParts(engine::GameObject* trail) {
  if (!trail->GetComponent<TrailFire>()) trail->AddComponent<TrailFire>();
}

void AttachSkyParts(engine::GameObject* sky) {
  if (!sky->GetComponent<Skybox>()) sky->AddComponent<Skybox>();
  if (!sky->GetComponent<RoateSkyBox>()) sky->AddComponent<RoateSkyBox>();
}

// ---- registration ----

void RegisterWorldAssets() {
  using engine::Resources;
  for (const auto& e : ArenaEntries()) {
    const int id = e.groundId, look = e.lookIndex;
    Resources::RegisterBuilder("Res/Scene/Pt_" + std::to_string(id),
                               [id, look] { return BuildArena(id, ArenaLookAt(look)); });
    for (int heroId : e.heroIds) {
      const std::string path = "Prefabs/Hero/" + std::to_string(heroId);
      if (Resources::Has(path)) continue;  // a hero listed under two arenas keeps its first look
      const int n = heroId - id;
      Resources::RegisterBuilder(path, [heroId, look, n] {
        auto hero = BuildHero(heroId, HeroLookFor(look, n));
        AttachHeroParts(hero.get());
        return hero;
      });
      // As each role drives it: the same hero, its body in the role's colour family.
      // Both palettes: the colour-blind setting may change between matches.
      for (int role = 1; role <= 6; ++role)
        for (bool strong : {false, true})
          Resources::RegisterBuilder(rolepalette::HeroPath(heroId, role, strong), [heroId, look, n, role, strong] {
            auto hero = BuildHero(heroId, PaintedBody(HeroLookFor(look, n), rolepalette::Of(role, strong).main));
            AttachHeroParts(hero.get());
            return hero;
          });
    }
  }
  Resources::RegisterBuilder("Prefabs/Arrow", [] {
    auto a = BuildArrow();
    AttachArrowParts(a.get());
    return a;
  });
  Resources::RegisterBuilder("Prefabs/CarTrail", [] {
    auto t = BuildCarTrail();
    AttachTrailParts(t.get());
    return t;
  });
  Resources::RegisterBuilder("Effects/DieBomb", BuildDieBomb);
  Resources::RegisterBuilder("Effects/PengBomb", BuildPengBomb);
  Resources::RegisterBuilder("Effects/NewItem", BuildNewItem);
  Resources::RegisterBuilder("Effects/ElectricBall", BuildElectricBall);
  Resources::RegisterBuilder("Effects/ElectricGround", BuildElectricGround);
}

}  // namespace world
