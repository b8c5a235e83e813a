// The layer of name tags over the vehicles (a tag per role: chip with its shape, name, leader
// line), for the in-match panel, the replay player and the seat panel's countdown.
#pragma once
#include "engine/core/Object.h"

namespace layouts {

// Builds "NameTags" under parent with a NameTags component; placedByOwner: the panel places them
// itself after its own layout (the in-match HUD), else the component does in its LateUpdate.
engine::GameObject* BuildNameTags(engine::GameObject* parent, bool placedByOwner);

}  // namespace layouts
