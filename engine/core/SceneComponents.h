// Display components the game logic drives: mesh renderers with a material colour, particle
// systems, trail renderers and cameras. The renderer draws them; logic only sets their fields.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

struct Mesh;  // engine/core/Mesh.h
using MeshPtr = std::shared_ptr<const Mesh>;

struct Material {
  Color color = Color::White();
  bool unlit = false;     // emissive: ignores lighting
  bool additive = false;  // glow blending
};

class MeshRenderer : public Cloneable<MeshRenderer> {
 public:
  MeshPtr mesh;
  Material material;
  bool billboard = false;  // faces the camera
  // Draw layer: triangles are depth-sorted within a layer and lower layers draw first. The
  // arena floor uses a negative layer so it never covers what stands on it.
  int sortingOrder = 0;
};

// A particle emitter. lengthScale stretches particles along their motion (flames: 2 open, 0.1 closed).
class ParticleSystem : public Cloneable<ParticleSystem> {
 public:
  bool loop = true;
  bool playOnAwake = true;
  float duration = 1.0f;        // seconds of emission per cycle
  float rate = 30.0f;           // particles per second
  int burst = 0;                // particles emitted at once when playing starts
  float lifetime = 0.6f;
  float speed = 2.0f;
  float spread = 30.0f;         // cone half-angle in degrees around the local up axis
  float size = 0.5f;
  float endSize = 0.1f;
  float lengthScale = 1.0f;
  float gravity = 0.0f;
  Color startColor = Color::White();
  Color endColor = Color::Clear();
  bool worldSpace = true;
  bool additive = true;  // glowing particles add light; false: alpha-blended smoke
  bool isPlaying = false;

  void Play() { isPlaying = true; _time = 0; _emitAccum = 0; _burstDone = false; }
  void Stop() { isPlaying = false; }
  void Awake() override { if (playOnAwake) Play(); }
  void Update() override;

  struct Particle {
    Vec3 pos, vel;
    float age = 0, life = 1;
  };
  const std::vector<Particle>& particles() const { return _particles; }
  unsigned seed = 12345;

 private:
  float _time = 0, _emitAccum = 0;
  bool _burstDone = false;
  std::vector<Particle> _particles;
  unsigned Next();
};

// Leaves a ribbon of the object's recent world positions while enabled.
class TrailRenderer : public Cloneable<TrailRenderer> {
 public:
  float time = 0.5f;   // seconds a point lives
  float width = 1.0f;  // world units at the head
  Color startColor = Color::White();
  Color endColor = Color::Clear();
  float minVertexDistance = 0.3f;
  // Off: no new points are laid and the ribbon no longer reaches the object; what was laid
  // fades out on its own time. On again starts a fresh ribbon from the object.
  bool emitting = true;
  void SetEmitting(bool on) {
    if (on && !emitting) _points.clear();
    emitting = on;
  }
  void Clear() { _points.clear(); }
  // Every trail holds still while set (a paused match): no points are laid and the laid ones
  // do not age, so the ribbons look the same when play goes on. Main thread.
  static inline bool frozen = false;
  void LateUpdate() override;
  struct Point {
    Vec3 pos;
    double t;
  };
  const std::vector<Point>& points() const { return _points; }

 private:
  std::vector<Point> _points;
  double _seen = -1;  // frame time of the last LateUpdate
};

class Camera : public Cloneable<Camera> {
 public:
  float fieldOfView = 45.0f;  // vertical, degrees
  float nearClip = 0.5f, farClip = 1000.0f;
  Color clearColor = Color(0.08f, 0.09f, 0.14f, 1);
  bool clearBackground = true;
  int depth = 0;  // higher draws later (on top)
  // Normalised viewport (x, y, w, h) for cameras that show a part of the screen (the shop).
  float viewport[4] = {0, 0, 1, 1};
};

// A soft round shadow on the ground below the object (discs, heroes, pickups).
class BlobShadow : public Cloneable<BlobShadow> {
 public:
  float radius = 1.0f;
  float opacity = 0.45f;
  float groundY = 0.0f;  // world height of the ground it falls on
};

// A directional light; the renderer uses the first active one.
class Light : public Cloneable<Light> {
 public:
  Vec3 direction = Vec3(-0.4f, -1.0f, -0.3f);
  Color color = Color::White();
  float ambient = 0.35f;
};

}  // namespace engine
