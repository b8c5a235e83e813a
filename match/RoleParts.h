// The small scene components a role drives on the main thread: direction arrow, thrust flame
// and trail.
#pragma once
#include <atomic>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneComponents.h"

// On the arrow object under the hero model, so its grandparent is the role holder.
class Arrow : public engine::Cloneable<Arrow> {
 public:
  // Yaw of r degrees for the role holder (pitch and roll 0).
  void roate(float r);
  void setColor(engine::Color c);
};

// Flame particles inside the hero model.
class EffFire : public engine::Cloneable<EffFire> {
 public:
  void Start() override;
  void Open();   // long flame
  void Close();  // short flame
  engine::GameObject* parentObj = nullptr;
  engine::ParticleSystem* particle = nullptr;

 private:
  engine::ParticleSystem* Particle();
};

// The trail behind a role. Emit is written by the logic thread and applied here once per frame.
class TrailFire : public engine::Cloneable<TrailFire> {
 public:
  TrailFire() = default;
  TrailFire(const TrailFire& o) : engine::Cloneable<TrailFire>(o), Emit(o.Emit.load()), _emit(o._emit) {}
  void Start() override;
  void Update() override;
  std::atomic<bool> Emit{false};
  bool _emit = false;
  engine::TrailRenderer* trail = nullptr;
};
