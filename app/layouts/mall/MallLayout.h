// The shop panel: its layout and its PaneMall_new controller.
#pragma once
#include "engine/core/Object.h"

namespace layouts {

// Builds "PanelMall" under parent (the main menu screen, beside its other sub-panels) and
// returns it. The panel hides itself when it wakes and opens on State_Main's
// ShowStylePanelEvent. Children: "Back", "Title", "Gold", "Prev", "Next", "Num",
// "BtnOnPt" ("Button (2)" with "Text" and "Image", and "Heroes"), "BtnOnPtChild" ("Text", "Image").
engine::GameObject* BuildMallPanel(engine::GameObject* parent);
// The same parts and controller on an existing stretched object.
void FillMallPanel(engine::GameObject* panel);
// Registers "Prefabs/PaneMall_new", the template the main menu places among its sub-panels.
void RegisterMallPanel();

}  // namespace layouts
