// A showcase scene of the platform layer: an arena, six discs with trails, a spark burst and
// a panel with English and Chinese labels and a half-filled bar. The demo command, the render
// tests and the benchmarks draw it.
#pragma once
#include "engine/core/Object.h"

namespace engine::demo {

// Builds the scene under the scene root: "Demo" (world: "Camera_45", "Light", "Arena",
// "Disc_1".."Disc_6", "Burst") and "DemoCanvas" (UI: "Panel/Title", "Panel/TextEn",
// "Panel/TextZh", "Panel/Bar/Fill", "ButtonPlay"). moving = false keeps the discs still
// (pixel tests); the first disc then sits at the arena centre.
void Build(bool moving = true);
// World position of disc i (0..5) when built still.
Vec3 StillDiscPosition(int i);
Color DiscColor(int i);

}  // namespace engine::demo
