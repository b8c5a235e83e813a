// Experience for every finished match, by the rules of data/Rewards (the README has the table),
// and the level-up that follows.
#pragma once
#include <string>

#include "match/GameLogic.h"

namespace progression {

// What one finished match earned, by mode and result.
struct Outcome {
  GameModel mode = GameModel::BackGround;
  bool won = false;        // a network match: this device's role won; a mission: it was passed
  int stars = 0;           // a mission: rounds won, 0 to 3
  bool newRecord = false;  // a mission: a new best three-round time
};

// The experience of the outcome's mode and result (0 for a mode that earns none).
int ExpFor(const Outcome& o);
// Adds the experience to the player store. A level gained shows the level-up popup and plays
// its sound; returns whether a level was gained.
bool Award(const Outcome& o);

}  // namespace progression
