// The front end's scene objects: the UI canvas with the panel node the screens open under, the
// popup layer, the two audio sources, the UI manager and the remote reader; and the registration
// of the seat panel and the in-match panel resources.
#pragma once
#include "engine/core/Object.h"

namespace layouts {

// Builds "UIRoot" (canvas) under sceneRoot with "UIRoot/PanelNode", "UIRoot/Popups",
// "UIRoot/Audio/ButtonClick" and "UIRoot/Audio/BGM", the UIManger and XMInput components, and
// registers the two screens below. planeGame, goMallCamera and pingtai are found by name in
// the scene ("PlaneGame", "MallCamera", "Pingtai") when they exist. Returns the canvas object.
engine::GameObject* BuildUiRoot(engine::GameObject* sceneRoot);

void RegisterSeatPanel();     // "Prefabs/PanelPlayerSelect"
void RegisterGameCtrlPanel();  // "Prefabs/PanelGameCtrl"

}  // namespace layouts
