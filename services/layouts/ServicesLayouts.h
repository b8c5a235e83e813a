// Layouts of the services' screens: the leaderboard and achievements panels of the main menu,
// the recording switch and the recording panel. Each is registered as a resource template:
//   "UI/PanelTopList", "UI/PanelAchieve", "UI/VideoRecToggle", "UI/VideoRECManage".
// The main menu instantiates them under its own canvas (1280x720 reference units).
#pragma once
#include "engine/core/Object.h"

namespace ServicesLayouts {

// Registers the four templates (once; later calls do nothing).
void Register();

engine::GameObjectPtr BuildPanelTopList();
engine::GameObjectPtr BuildPanelAchieve();
engine::GameObjectPtr BuildVideoRecToggle();
engine::GameObjectPtr BuildVideoRECManage();

}  // namespace ServicesLayouts
