// "Prefabs/PanelResult" (the results screen) and the round strip shown during a mission.
#pragma once
#include "engine/core/Object.h"

namespace layouts {

// Registers "Prefabs/PanelResult" (once; later calls do nothing).
void RegisterResultPanel();
engine::GameObjectPtr BuildResultPanel();

// Builds the mission's round strip ("ResultTitles" with "Title1".."Title3" and the
// ResaultTitleCtrl) at the top of the given UI node (the screen canvas, outside the panel node,
// so it stays from round to round). Returns the strip.
engine::GameObject* BuildRoundStrip(engine::GameObject* uiParent);

}  // namespace layouts
