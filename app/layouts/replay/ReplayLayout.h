// "Prefabs/PanelReplay" (watching a replay) and "Prefabs/PanelReplays" (the kept replays).
#pragma once
#include "engine/core/Object.h"

namespace layouts {
// Register both screens (once; later calls do nothing).
void RegisterReplayPanels();
engine::GameObjectPtr BuildReplayPanel();
engine::GameObjectPtr BuildReplayListPanel();
}  // namespace layouts
