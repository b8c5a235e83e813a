// Scroll areas: drag or wheel the content inside a masked viewport. See engine/ui/UI.h.
#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Events.h"

namespace engine::ui {

enum class MovementType { Unrestricted, Elastic, Clamped };

// Layout expected (as screens build it): this object, a child viewport (with a RectMask,
// default path "Viewport") and the content under it ("Viewport/Content"). Content is moved by
// its anchored position. Events may also be handed in by a proxy on list items
// (OnBeginDrag etc. are public for that).
class ScrollRect : public Cloneable<ScrollRect>, public PointerHandler {
 public:
  std::string viewportPath = "Viewport";
  std::string contentPath = "Viewport/Content";
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;        // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity left after one second
  float scrollSensitivity = 40.0f;  // canvas units per wheel step
  Vec2 velocity;                    // canvas units per second

  GameObject* content() const;
  GameObject* viewport() const;
  // 0..1 over the scrollable range (x: 0 left, y: 1 top). Setting it moves the content.
  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 p);
  void StopMovement() { velocity = {}; }
  bool isDragging() const { return _dragging; }

  bool WantsDrag() const override { return true; }
  bool WantsScroll() const override { return true; }
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;
  void LateUpdate() override;

 private:
  Vec2 Offset(Vec2 contentPos) const;  // how far content is outside its allowed range
  bool _dragging = false;
  Vec2 _dragStartPointer, _dragStartContent, _prevContent;
};

}  // namespace engine::ui
