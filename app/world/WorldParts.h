// Small display components of the world assets: a sky dome that follows the sky material's
// turn, idle spinning and bobbing for props, pulsing glows and one-shot effects that remove
// themselves when they have played.
#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneComponents.h"

namespace world {

// Turns its object about the up axis to the "_Rotation" of the sky material next to it.
class SkyDome : public engine::Cloneable<SkyDome> {
 public:
  void LateUpdate() override;
};

// Constant turn in degrees per second about each axis, and an optional vertical bob.
class Spin : public engine::Cloneable<Spin> {
 public:
  engine::Vec3 degreesPerSecond;
  float bobHeight = 0, bobPeriod = 2;  // world units, seconds
  void Start() override { _base = gameObject()->transform.localPosition; }
  void Update() override;

 private:
  engine::Vec3 _base;
  float _t = 0;
};

// Scale that swells and settles (a flash) or breathes (a glow), and a colour fade of the
// object's mesh renderer over the same time.
class Pulse : public engine::Cloneable<Pulse> {
 public:
  float fromScale = 1, toScale = 1;
  float period = 1;  // seconds of one swing
  bool loop = true;  // breathe back and forth; otherwise grow once and hold
  engine::Color fromColor = engine::Color::White(), toColor = engine::Color::White();
  bool fadeColor = false;
  void Start() override;
  void Update() override;
  float elapsed() const { return _t; }

 private:
  float _t = 0;
  engine::Vec3 _baseScale = engine::Vec3::One();
};

// On an arena: while the arena stands in the match area ("Area"), the sky takes its tint, the
// match cameras' background becomes its far ground and the world around the platform shows;
// anywhere else (the shop's turntable) only the platform with its rim and pylons does, as the
// far ground and islets would swallow the small stage.
class ArenaMood : public engine::Cloneable<ArenaMood> {
 public:
  engine::Color skyTint = engine::Color::White();
  engine::Color ground = engine::Color::Hex(0x2f8fd0);
  void Start() override;
  void OnEnable() override;
};

// On the energy effect: placed under a role holder ("Role_" + id) it is the role's aura, widens
// to wrap the vehicle and leaves out its bright core (which would hide the hero); elsewhere
// (the pickup) it keeps its size and its core.
class AuraFit : public engine::Cloneable<AuraFit> {
 public:
  float roleScale = 1.75f;
  void Awake() override;
};

// Destroys its object after `seconds` (one-shot effects: crash bursts, collision flashes).
class AutoDestroy : public engine::Cloneable<AutoDestroy> {
 public:
  float seconds = 2;
  void Update() override;

 private:
  float _t = 0;
};

}  // namespace world
