// Turns the sky of its object one degree per second (the sky material's "_Rotation").
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/Object.h"

// The sky drawn behind a camera and its material's named float parameters. The engine has no
// sky of its own yet; a renderer that draws one reads "_Rotation" (degrees about the up axis).
struct SkyMaterial {
  std::map<std::string, float> floats;
  void SetFloat(const std::string& name, float v) { floats[name] = v; }
  float GetFloat(const std::string& name, float fallback = 0) const {
    auto it = floats.find(name);
    return it == floats.end() ? fallback : it->second;
  }
};

class Skybox : public engine::Cloneable<Skybox> {
 public:
  std::shared_ptr<SkyMaterial> material = std::make_shared<SkyMaterial>();
  Skybox() = default;
  // A copied sky gets its own material so two skies do not turn each other.
  Skybox(const Skybox& o)
      : Cloneable<Skybox>(), material(o.material ? std::make_shared<SkyMaterial>(*o.material) : nullptr) {}
};

class RoateSkyBox : public engine::Cloneable<RoateSkyBox> {
 public:
  float rot = 0;  // degrees
  Skybox* sky = nullptr;

  void Start() override;
  void Update() override;

  RoateSkyBox() = default;
  RoateSkyBox(const RoateSkyBox& o) : Cloneable<RoateSkyBox>(), rot(o.rot) {}
  // One frame's turn by dt seconds (Update uses the frame's duration).
  void Advance(float dt);
};
