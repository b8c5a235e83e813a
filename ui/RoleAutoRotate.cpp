// The spin of a display model.
#include "ui/RoleAutoRotate.h"

#include <cmath>

void RoleAutoRotate::Update() {
  auto& e = gameObject()->transform.localEuler;
  // Kept in 0..360 so a model left spinning for hours keeps full float precision.
  e.y = std::fmod(e.y + speed, 360.0f);
}
