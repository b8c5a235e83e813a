// "Prefabs/PanelMain_new": the main menu with its info bar, the mode grid and its sub-panels.
#pragma once
#include "engine/core/Object.h"

namespace layouts {

// Registers "Prefabs/PanelMain_new" (once; later calls do nothing).
void RegisterMainPanel();
engine::GameObjectPtr BuildMainPanel();

// Sub-panels made by other parts of the game are copied into the menu from these resources
// when they are registered, and left as empty hidden slots of the same name otherwise.
//   "UI/PaneMall_new" (or "Prefabs/PaneMall_new"), "UI/PanelTopList", "UI/PanelAchieve",
//   "UI/VideoRecToggle" (placed inside the mode grid's recording entry).

}  // namespace layouts
