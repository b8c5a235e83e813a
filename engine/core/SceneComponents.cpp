// Simulation of particles and trail points (display only, main thread).
#include "engine/core/SceneComponents.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"

namespace engine {

// Advances particle emitters and trail ribbons by one frame. Update emits and then moves and
// removes particles, drawing its randomness from Next, a generator whose state is the public seed,
// so equal seeds give equal sequences. LateUpdate ages trail points by timestamp and lays new
// ones.
unsigned ParticleSystem::Next() {
  seed = seed * 1664525u + 1013904223u;
  return seed >> 8;
}

void ParticleSystem::Update() {
  float dt = static_cast<float>(Time::deltaTime());
  Mat4 world = gameObject()->WorldMatrix();
  auto rnd = [this] { return (Next() & 0xFFFF) / 65535.0f; };
  auto spawn = [&] {
    Particle p;
    float a = rnd() * 6.2831853f;
    // The square root spreads directions evenly over the cone's cross-section; without it they
    // would crowd the axis.
    float c = std::tan(spread * 3.14159265f / 180.0f) * std::sqrt(rnd());
    Vec3 dir = Vec3(std::cos(a) * c, 1.0f, std::sin(a) * c).Normalized();
    float sp = speed * (0.6f + 0.8f * rnd());
    if (worldSpace) {
      p.pos = world.TransformPoint(Vec3());
      p.vel = world.TransformDir(dir).Normalized() * sp;
    } else {
      p.vel = dir * sp;
    }
    p.life = lifetime * (0.7f + 0.6f * rnd());
    _particles.push_back(p);
  };
  if (isPlaying) {
    if (!_burstDone) {
      for (int i = 0; i < burst; ++i) spawn();
      _burstDone = true;
    }
    // The fraction carries over: rate 30 and dt 0.05 give 1.5, so one particle now and 0.5 kept.
    _emitAccum += rate * dt;
    while (_emitAccum >= 1.0f && _particles.size() < 2000) {
      spawn();
      _emitAccum -= 1.0f;
    }
    _time += dt;
    if (_time >= duration) {
      if (loop) _time = 0;
      else isPlaying = false;
    }
  }
  // Outside the isPlaying test, so particles already emitted live out their time after a stop.
  for (auto& p : _particles) {
    p.age += dt;
    p.vel.y -= gravity * dt;
    p.pos = p.pos + p.vel * dt;
  }
  _particles.erase(std::remove_if(_particles.begin(), _particles.end(), [](const Particle& p) { return p.age >= p.life; }),
                   _particles.end());
}

void TrailRenderer::LateUpdate() {
  double now = Time::time();
  double since = _seen >= 0 ? now - _seen : 0;
  _seen = now;
  if (frozen) {
    // Moving the timestamps along with the clock keeps each point's age unchanged while frozen.
    for (Point& p : _points) p.t += since;
    return;
  }
  Vec3 head = gameObject()->WorldPosition();
  // Laid points stay where they were laid; the renderer joins the last one to the object, so
  // the ribbon follows it between points without dragging its tail along.
  if (emitting && (_points.empty() || (_points.back().pos - head).Length() >= minVertexDistance)) _points.push_back({head, now});
  while (!_points.empty() && now - _points.front().t > time) _points.erase(_points.begin());
}

}  // namespace engine
