// The looks of the arenas and heroes: colour sets and shape kinds, picked by position in the
// shop catalogue so every arena and every hero it sells looks different.
#pragma once
#include <string>

#include "engine/core/Math.h"

namespace world {

struct ArenaLook {
  const char* name;
  engine::Color tileA, tileB;      // floor checker
  engine::Color side, rock;        // slab sides, the rock below
  engine::Color edge;              // glowing crash line
  engine::Color stripeA, stripeB;  // warning band just inside the edge
  engine::Color below;             // the far ground (sea, lava, dunes) far under the platform
  engine::Color propA, propB;      // decorations
  int deco;                        // decoration kind, see Arenas.cpp
  engine::Color sky;               // tint of the sky while this arena is in use
};

struct HeroLook {
  engine::Color body, trim, accent, glow;
  int shape;  // shape kind, see Heroes.cpp
};

int ArenaLookCount();
// The look named at the start of a catalogue description ("Desert: ..."), or -1.
int ArenaLookByDescription(const std::string& desc);
const ArenaLook& ArenaLookAt(int index);  // index wraps around
int HeroShapeCount();
// The look of hero `modelId` sold with the arena at catalogue position arenaIndex, as the
// n-th hero (from 1) that follows its arena's id.
HeroLook HeroLookFor(int arenaIndex, int n);
// The look with its body (and the glow that follows it) in another colour: shape, trim and
// accent stay the hero's own.
HeroLook PaintedBody(HeroLook look, engine::Color body);

}  // namespace world
