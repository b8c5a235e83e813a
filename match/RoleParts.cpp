// Arrow, flame and trail of a role: main-thread views of the role's state.
#include "match/RoleParts.h"

void Arrow::roate(float r) {
  engine::GameObject* go = gameObject();
  if (!go || !go->parent() || !go->parent()->parent()) return;
  go->parent()->parent()->transform.localEuler = engine::Vec3(0, r, 0);
}

void Arrow::setColor(engine::Color c) {
  if (!gameObject()) return;
  if (auto* mr = gameObject()->GetComponentInChildren<engine::MeshRenderer>()) mr->material.color = c;
}

void EffFire::Start() {
  parentObj = gameObject() ? gameObject()->parent() : nullptr;
  particle = gameObject() ? gameObject()->GetComponent<engine::ParticleSystem>() : nullptr;
}

engine::ParticleSystem* EffFire::Particle() {
  // Open may come before Start has run (the first thrust in the frame the role was built).
  if (!particle && gameObject()) particle = gameObject()->GetComponent<engine::ParticleSystem>();
  return particle;
}

void EffFire::Open() {
  if (auto* p = Particle()) p->lengthScale = 2.0f;
}

void EffFire::Close() {
  if (auto* p = Particle()) p->lengthScale = 0.1f;
}

void TrailFire::Start() {
  trail = gameObject() ? gameObject()->GetComponentInChildren<engine::TrailRenderer>() : nullptr;
}

void TrailFire::Update() {
  const bool want = Emit.load(std::memory_order_relaxed);
  if (want == _emit) return;
  _emit = want;
  if (!trail) return;
  if (want) trail->Clear();
  trail->enabled = want;
}
