// Spins a display model about its own up axis; the turn follows the frame rate on purpose.
#pragma once
#include "engine/core/Object.h"

class RoleAutoRotate : public engine::Cloneable<RoleAutoRotate> {
 public:
  float speed = 1.0f;  // degrees per frame
  void Update() override;
};
