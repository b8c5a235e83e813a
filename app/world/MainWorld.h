// The world part of the main scene: light, sky, the two match cameras, the shop's model stage
// and camera, the stand under the arena, and the ResNode with its templates and clips.
#pragma once
#include "engine/core/Object.h"

namespace world {

// Where the shop shows its models, far outside the match cameras' reach.
inline const engine::Vec3 kMallOrigin(3000, 0, 0);

struct MainWorld {
  engine::GameObject* camera45 = nullptr;
  engine::GameObject* camera90 = nullptr;
  engine::GameObject* mallCamera = nullptr;
  engine::GameObject* pingtai = nullptr;
  engine::GameObject* planeGame = nullptr;
  engine::GameObject* resNode = nullptr;
};

// Builds the world nodes under root (registers the world resources and sounds first).
MainWorld BuildMainWorld(engine::GameObject* root);

// Places a camera object at eye looking at target (pitch and yaw, no roll).
void LookAt(engine::GameObject* cam, engine::Vec3 eye, engine::Vec3 target);

}  // namespace world
