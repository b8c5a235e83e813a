// Name tags over the vehicles, stacked apart where they would overlap.
#include "ui/NameTags.h"

#include <algorithm>
#include <cmath>

#include "engine/Renderer.h"
#include "engine/core/SceneComponents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "ui/PlayerNames.h"
#include "ui/ViewBits.h"

using namespace engine;

namespace {

const Camera* TagCamera() {
  for (const char* name : {"Camera_90", "Camera_45"}) {
    GameObject* o = Scene::Find(name);
    if (o && o->activeInHierarchy())
      if (auto* c = o->GetComponent<Camera>()) return c;
  }
  return nullptr;
}

bool Meet(const NameTags::Box& a, const NameTags::Box& b, float gap) {
  return std::abs(a.centre.x - b.centre.x) < (a.size.x + b.size.x) / 2 + gap &&
         std::abs(a.centre.y - b.centre.y) < (a.size.y + b.size.y) / 2 + gap;
}

}  // namespace

void NameTags::Spread(std::vector<Box>& boxes, float screenH, float gap) {
  // Top first: a tag is only ever pushed up by the ones below it, so one pass per tag settles.
  std::stable_sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.vehicleTop > b.vehicleTop; });
  for (size_t i = 0; i < boxes.size(); ++i) {
    Box& me = boxes[i];
    // Up past every tag already placed that it meets, as often as the last move made it meet
    // another (bounded: each move clears one of them).
    for (size_t round = 0; round <= i; ++round) {
      bool moved = false;
      for (size_t j = 0; j < i; ++j)
        if (Meet(me, boxes[j], gap)) {
          me.centre.y = boxes[j].centre.y - (boxes[j].size.y + me.size.y) / 2 - gap;
          moved = true;
        }
      if (!moved) break;
    }
    // Off the top: below the vehicle, under everything placed so far that it meets.
    if (me.centre.y - me.size.y / 2 < 0) {
      me.centre.y = std::max(me.vehicleBottom + 4 + me.size.y / 2, me.size.y / 2);
      for (size_t round = 0; round <= i; ++round) {
        bool moved = false;
        for (size_t j = 0; j < i; ++j)
          if (Meet(me, boxes[j], gap)) {
            me.centre.y = boxes[j].centre.y + (boxes[j].size.y + me.size.y) / 2 + gap;
            moved = true;
          }
        if (!moved) break;
      }
      me.centre.y = std::min(me.centre.y, screenH - me.size.y / 2);
    }
  }
}

void NameTags::LateUpdate() {
  if (!placedByOwner) Place();
}

void NameTags::Place() {
  GameObject* self = gameObject();
  const Camera* cam = TagCamera();
  const Vec2 screen = ui::UISystem::Instance().ScreenSize();
  const ui::Rect rect = ui::RT(self->parent() ? self->parent() : self)->ScreenRect();
  const Vec2 canvas = ui::RT(self->parent() ? self->parent() : self)->size();
  const float k = canvas.x > 0 ? rect.w / canvas.x : 1.0f;
  std::vector<Box> boxes;
  for (int id = 1; id <= 6; ++id) {
    GameObject* tag = self->Find("Tag_" + std::to_string(id));
    if (!tag) continue;
    GameObject* holder = Scene::Find("Role/Role_" + std::to_string(id));
    Vec2 p, side;
    bool show = cam && holder && holder->activeSelf();
    if (show) {
      Vec3 at = holder->WorldPosition();
      // A new role waits far out of view until its first position arrives.
      show = std::abs(at.x) < 500 && std::abs(at.z) < 500 &&
             Renderer::WorldToScreen(*cam, at, static_cast<int>(screen.x), static_cast<int>(screen.y), p) &&
             Renderer::WorldToScreen(*cam, at + Vec3(8.45f, 0, 0), static_cast<int>(screen.x), static_cast<int>(screen.y), side);
    }
    viewbits::Show(tag, show);
    if (!show) continue;
    if (_names[id].empty()) {
      _names[id] = playernames::Of(id);
      if (GameObject* label = tag->Find("Name")) viewbits::SetText(label, _names[id]);
    }
    const float radius = std::max(8.0f, std::abs(side.x - p.x));
    const Vec2 size = ui::RT(tag)->size() * k;
    Box b;
    b.id = id;
    b.size = size;
    b.vehicleTop = p.y - radius;
    b.vehicleBottom = p.y + radius;
    b.centre = {p.x, b.vehicleTop - 4 - size.y * 0.5f};
    boxes.push_back(b);
  }
  Spread(boxes, screen.y);
  for (const Box& b : boxes) {
    GameObject* tag = self->Find("Tag_" + std::to_string(b.id));
    ui::RT(tag)->SetAnchoredPosition({(b.centre.x - screen.x * 0.5f) / k, (screen.y * 0.5f - b.centre.y) / k});
    // A tag stacked away from its vehicle points down (or up) to it.
    if (GameObject* leader = tag->Find("Leader")) {
      const float wanted = b.vehicleTop - 4 - b.size.y * 0.5f;
      const bool below = b.centre.y > b.vehicleBottom;
      const float from = below ? b.centre.y - b.size.y / 2 : b.centre.y + b.size.y / 2;
      const float length = below ? from - b.vehicleBottom : b.vehicleTop - from;
      const bool show = std::abs(b.centre.y - wanted) > 2 && length > 2;
      viewbits::Show(leader, show);
      if (show) {
        ui::RT(leader)->SetSize({2, length / k});
        const float off = (b.size.y / 2 + length / 2) / k;
        ui::RT(leader)->SetAnchoredPosition({0, below ? off : -off});
      }
    }
  }
}
