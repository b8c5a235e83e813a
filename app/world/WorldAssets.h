// Registers the world's resources with engine::Resources (builders, so nothing is made before
// it is first loaded) and the synthesised sounds with engine::AudioClips:
//   "Res/Scene/Pt_" + id     every arena of the shop catalogue (and Pt_2000, the first arena)
//   "Prefabs/Hero/" + id     every hero of the catalogue and arena id + 1..6 for every arena
//   ... + "/Role_" + 1..6     each of them as that role drives it (rolepalette::HeroPath)
//   "Prefabs/Arrow", "Prefabs/CarTrail"
//   "Effects/DieBomb", "Effects/PengBomb", "Effects/NewItem", "Effects/ElectricBall",
//   "Effects/ElectricGround"   the templates the scene's ResNode holds
#pragma once
#include <vector>

#include "engine/core/Object.h"

namespace world {

// Id of the arena a fresh player stands on.
inline constexpr int kFirstArena = 2000;

struct ArenaEntry {
  int groundId;
  int lookIndex;  // position in the catalogue
  std::vector<int> heroIds;
};

// The arenas to build, from the shop catalogue (the first arena is always there).
std::vector<ArenaEntry> ArenaEntries();

void RegisterWorldAssets();

// Component attachment, one function per asset, kept apart from the geometry.
void AttachHeroParts(engine::GameObject* hero);
void AttachArrowParts(engine::GameObject* arrow);
void AttachTrailParts(engine::GameObject* trail);
void AttachSkyParts(engine::GameObject* sky);

}  // namespace world
