// The turning sky.
#include "ui/RoateSkyBox.h"

#include <cmath>

#include "engine/core/Clock.h"

void RoateSkyBox::Start() { sky = gameObject()->GetComponent<Skybox>(); }

void RoateSkyBox::Update() { Advance(static_cast<float>(engine::Time::deltaTime())); }

void RoateSkyBox::Advance(float dt) {
  // The remainder carries over the wrap: 359.5 plus 1.0 gives 0.5, so the sky does not jump.
  rot = std::fmod(rot + dt, 360.0f);
  if (sky && sky->material) sky->material->SetFloat("_Rotation", rot);
}
