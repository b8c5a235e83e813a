// How each role is told apart on screen: one colour family per role id and a mark that needs no
// colour (a shape and its number), for the ring, the vehicle's body, the name tag, the seat card,
// the buttons and the results.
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

// Ids outside 1 to 6 get a neutral grey family. The palette in use, or the one asked for.
const Family& Of(int id);
const Family& Of(int id, bool strong);
inline engine::Color Main(int id) { return Of(id).main; }
inline engine::Color Dark(int id) { return Of(id).dark; }
inline engine::Color Light(int id) { return Of(id).light; }
// What a mark is drawn in on the role's main colour: near black on the light ones, white on
// the dark ones (violet, green, plum), whichever contrasts more.
engine::Color Ink(int id);
// The mark drawn on a role's chips, tag and results row beside its colour: its shape (circle,
// triangle, square, diamond, star, heart for roles 1 to 6), which the names beside it number.
std::string Mark(int id);
std::string Shape(int id);
// The colour-blind setting: a palette that trades hue for the widest distances under every
// kind of colour blindness. Screens built after the change use it (the setting applies at once
// to what is built next; a match already running keeps its colours).
void SetStrongContrast(bool on);
bool StrongContrast();

// The resource of hero `modelId` as role `id` drives it: its body in the role's colour family, so
// that a vehicle and its ring agree whatever the hero and the arena. "Prefabs/Hero/<model>" is
// the hero as the shop sells it; ids outside 1 to 6 get that one.
std::string HeroPath(int modelId, int id);
std::string HeroPath(int modelId, int id, bool strong);

}  // namespace rolepalette
