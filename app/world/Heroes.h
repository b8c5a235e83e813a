// Hero models "Prefabs/Hero/" + id: round vehicles of radius about 8 world units (the collision
// radius is 8.45), facing +z, origin at the role holder (the floor is 2.1 below), each with an
// `EffFire` flame at the back.
#pragma once
#include "app/world/Looks.h"
#include "engine/core/Object.h"

namespace world {

// Height of the role holder above the floor (the match places holders at 2.1).
inline constexpr float kHolderHeight = 2.1f;

engine::GameObjectPtr BuildHero(int modelId, const HeroLook& look);
// The flame object inside a hero model, as BuildHero makes it.
engine::GameObjectPtr BuildFlame();

}  // namespace world
