// Idle motion, pulses, timed removal and the sky's turn.
#include "app/world/WorldParts.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "ui/RoateSkyBox.h"

namespace world {

// Display components that derive their state from the engine's clock or from where their object
// sits in the scene tree. Spin and Pulse record a rest pose in Start and rebuild position or scale
// from it each frame, so offsets never pile up. ArenaMood and AuraFit instead choose by the
// parent's name.
void SkyDome::LateUpdate() {
  auto* sky = gameObject()->GetComponent<Skybox>();
  if (!sky && gameObject()->parent()) sky = gameObject()->parent()->GetComponent<Skybox>();
  if (sky && sky->material) gameObject()->transform.localEuler.y = sky->material->GetFloat("_Rotation");
}

void Spin::Update() {
  float dt = float(engine::Time::deltaTime());
  _t += dt;
  auto& e = gameObject()->transform.localEuler;
  e = e + degreesPerSecond * dt;
  // fmod keeps the sign, so angles stay between -360 and 360 and don't lose float precision over a
  // long run.
  e.x = std::fmod(e.x, 360.0f);
  e.y = std::fmod(e.y, 360.0f);
  e.z = std::fmod(e.z, 360.0f);
  if (bobHeight != 0) {
    auto& p = gameObject()->transform.localPosition;
    // Starting from _base discards position changes made elsewhere while bobbing is on.
    p = _base;
    p.y += bobHeight * std::sin(_t * 6.2831853f / std::max(0.05f, bobPeriod));
  }
}

void Pulse::Start() { _baseScale = gameObject()->transform.localScale; }

void Pulse::Update() {
  _t += float(engine::Time::deltaTime());
  float u = _t / std::max(0.01f, period);
  float k;
  if (loop) {
    // A full cycle per period: u = 0 gives 0, 0.5 gives 1, 1 gives 0 again.
    k = 0.5f - 0.5f * std::cos(u * 6.2831853f);
  } else {
    u = std::min(u, 1.0f);
    // Halfway through the period k is already 0.75; the clamp above holds it at 1 afterwards.
    k = 1.0f - (1.0f - u) * (1.0f - u);  // fast out, soft landing
  }
  float s = fromScale + (toScale - fromScale) * k;
  gameObject()->transform.localScale = _baseScale * s;
  if (fadeColor)
    if (auto* r = gameObject()->GetComponent<engine::MeshRenderer>())
      r->material.color = engine::Color::Lerp(fromColor, toColor, k);
}

void ArenaMood::Start() { OnEnable(); }

void ArenaMood::OnEnable() {
  auto* parent = gameObject()->parent();
  const bool inMatch = parent && parent->name() == "Area";
  for (const char* part : {"Below", "Rock", "Decor"})
    if (auto* o = gameObject()->Find(part)) o->SetActive(inMatch);
  // The parts are already switched by now; only an arena in the live scene may recolour the shared
  // cameras and dome.
  if (!inMatch || !gameObject()->isInScene()) return;
  // The background runs from a hazy light band at the top of the view to a deeper shade at
  // the bottom; scaled so the band where the horizon rings begin meets their colour.
  const engine::Color bg(ground.r * 0.85f, ground.g * 0.85f, ground.b * 0.85f, 1);
  for (const char* cam : {"Camera_45", "Camera_90"})
    if (auto* o = engine::Scene::Find(cam))
      if (auto* c = o->GetComponent<engine::Camera>()) c->clearColor = bg;
  if (auto* dome = engine::Scene::Find("Sky/Dome"))
    if (auto* r = dome->GetComponent<engine::MeshRenderer>()) r->material.color = skyTint;
}

void AuraFit::Awake() {
  auto* parent = gameObject()->parent();
  // rfind from position 0 matches only as a prefix.
  if (!parent || parent->name().rfind("Role_", 0) != 0) return;
  auto& sc = gameObject()->transform.localScale;
  sc = engine::Vec3(roleScale, 1.0f, roleScale);
  if (auto* core = gameObject()->Find("Core")) core->SetActive(false);
}

void AutoDestroy::Update() {
  _t += float(engine::Time::deltaTime());
  if (_t >= seconds) engine::Destroy(gameObject());
}

}  // namespace world
