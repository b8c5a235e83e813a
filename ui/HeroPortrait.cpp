// The heroes' pictures: a copy of the role's hero on a stage of its own, one snapshot, one sprite.
#include "ui/HeroPortrait.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/Renderer.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneComponents.h"
#include "match/RolePalette.h"

using namespace engine;

namespace heroportrait {

namespace {

struct Slot {
  ui::SpritePtr sprite;
  int model = 0;
  bool strong = false;  // the palette it was painted in
};
Slot g_slots[7];

// Height of a hero's origin above the floor it stands on (the match's role holders).
constexpr float kHolderHeight = 2.1f;

void Aim(GameObject* cam, Vec3 eye, Vec3 target) {
  const Vec3 d = (target - eye).Normalized();
  cam->transform.localPosition = eye;
  cam->transform.localEuler = Vec3(std::asin(-d.y) * 57.29578f, std::atan2(d.x, d.z) * 57.29578f, 0);
}

}  // namespace

ui::SpritePtr Of(int roleId, int modelId) {
  if (roleId < 1 || roleId > 6 || modelId <= 0) return nullptr;
  Slot& slot = g_slots[roleId];
  if (slot.sprite && slot.model == modelId && slot.strong == rolepalette::StrongContrast()) return slot.sprite;
  Renderer* renderer = Renderer::Current();
  if (!renderer || !renderer->ok()) return nullptr;
  GameObject* templ = Resources::Load(rolepalette::HeroPath(modelId, roleId));
  if (!templ) templ = Resources::Load("Prefabs/Hero/" + std::to_string(modelId));
  if (!templ) return nullptr;
  // A stage of its own, never in the scene: the frame never draws it, the picture draws only it.
  GameObjectPtr stage = GameObject::Create("PortraitStage");
  GameObjectPtr hero = Resources::Instantiate(templ, stage.get());
  hero->transform.localPosition = Vec3(0, kHolderHeight, 0);
  // Turned as the shop's turntable shows it at its best: nose to the front left, its face lit.
  hero->transform.localEuler = Vec3(0, -145, 0);
  GameObjectPtr camObj = GameObject::Create("PortraitCamera", stage.get());
  auto* cam = camObj->AddComponent<Camera>();
  // The shop camera's lens and its look down at the hero, closer in: the hero fills the picture.
  cam->fieldOfView = 40;
  cam->nearClip = 1;
  cam->clearBackground = false;
  Aim(camObj.get(), Vec3(0, 15, -24), Vec3(0, 2.6f, 0));
  std::vector<uint32_t> pixels;
  if (!renderer->Snapshot(stage.get(), *cam, kPixels, kPixels, pixels)) return nullptr;
  if (!slot.sprite) {
    slot.sprite = ui::sprites::Solid("Portrait/Role_" + std::to_string(roleId), kPixels, kPixels, Color(0, 0, 0, 0));
    slot.sprite->pixelsPerUnit = 2;
  }
  slot.sprite->pixels = std::move(pixels);
  ++slot.sprite->version;
  slot.model = modelId;
  slot.strong = rolepalette::StrongContrast();
  Log::Info("portrait: role ", roleId, " on hero ", modelId);
  return slot.sprite;
}

void Reset() {
  for (Slot& s : g_slots) s = Slot{};
}

}  // namespace heroportrait
