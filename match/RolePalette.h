// How each role is told apart on screen: one colour family per role id and a mark that needs no
// colour (its number), for the ring, the vehicle's body, the name tag, the seat card, the buttons
// and the results.
// Presentation only: the role colours the match and its peers use stay those of GameLogic.
#pragma once
#include <string>

#include "engine/core/Math.h"

namespace rolepalette {

struct Family {
  engine::Color main;   // ring, tag edge, bar fill, card fill
  engine::Color dark;   // button faces and tag backgrounds: light text reads on them
  engine::Color light;  // text drawn in the family's colour on a dark ground
};

// Ids outside 1 to 6 get a neutral grey family.
const Family& Of(int id);
inline engine::Color Main(int id) { return Of(id).main; }
inline engine::Color Dark(int id) { return Of(id).dark; }
inline engine::Color Light(int id) { return Of(id).light; }
// The mark drawn on a role's ring and tag beside its colour: its number.
std::string Mark(int id);

// The resource of hero `modelId` as role `id` drives it: its body in the role's colour family, so
// that a vehicle and its ring agree whatever the hero and the arena. "Prefabs/Hero/<model>" is
// the hero as the shop sells it; ids outside 1 to 6 get that one.
std::string HeroPath(int modelId, int id);

}  // namespace rolepalette
