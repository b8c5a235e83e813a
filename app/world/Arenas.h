// Arena scenes: the square platform of half-width 75 world units whose edge is the crash line,
// the rock and far ground below it and decorations outside the square, in one look per arena.
#pragma once
#include "app/world/Looks.h"
#include "engine/core/Object.h"

namespace world {

// Half-width of the platform in world units: a role whose centre passes it has crashed.
inline constexpr float kArenaHalf = 75.0f;

// The arena object "Pt_" + groundId.
engine::GameObjectPtr BuildArena(int groundId, const ArenaLook& look);

}  // namespace world
