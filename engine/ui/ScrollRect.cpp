// Scroll areas. Positions are worked out in canvas units of the viewport so the feel does not
// depend on the window size.
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

// Moves a content object under a viewport by drag, wheel and inertia. Rectangles are measured in
// screen pixels with y down, then divided by the viewport's scale to give anchored positions in
// canvas units with y up, which is why the vertical signs flip. Offset supplies the correction
// that drag, wheel and LateUpdate use to keep the content in range. While a drag runs, LateUpdate
// just measures velocity; afterwards it springs back or coasts with it.
GameObject* ScrollRect::content() const { return gameObject() ? gameObject()->Find(contentPath) : nullptr; }
GameObject* ScrollRect::viewport() const {
  if (!gameObject()) return nullptr;
  GameObject* v = gameObject()->Find(viewportPath);
  return v ? v : gameObject();
}

namespace {
// Screen pixels per canvas unit, taken from the width: 600 pixels for 400 units gives 1.5. A zero
// width falls back to 1.
float ScaleOf(GameObject* o) {
  Rect r = RT(o)->ScreenRect();
  Vec2 s = RT(o)->size();
  return s.x > 0 ? r.w / s.x : 1.0f;
}
}  // namespace

Vec2 ScrollRect::Offset(Vec2 contentPos) const {
  GameObject* c = content();
  GameObject* v = viewport();
  if (!c || !v) return {};
  float k = ScaleOf(v);
  if (k <= 0) return {};
  // Content rectangle as it would be at contentPos.
  Vec2 cur = RT(c)->anchoredPosition();
  Rect cr = RT(c)->ScreenRect();
  // Shifts the measured rectangle instead of moving the object, so a position can be tested before
  // it is applied.
  cr.x += (contentPos.x - cur.x) * k;
  cr.y -= (contentPos.y - cur.y) * k;
  Rect vr = RT(v)->ScreenRect();
  Vec2 off;
  if (horizontal) {
    // With k = 1.5, a wider content whose left edge lies 30 pixels right of the viewport's gets
    // off.x = -20.
    if (cr.w <= vr.w) off.x = (vr.x - cr.x) / k;              // short content: left aligned
    else if (cr.x > vr.x) off.x = (vr.x - cr.x) / k;
    else if (cr.x + cr.w < vr.x + vr.w) off.x = (vr.x + vr.w - cr.x - cr.w) / k;
  }
  if (vertical) {
    if (cr.h <= vr.h) off.y = -(vr.y - cr.y) / k;              // short content: top aligned
    else if (cr.y > vr.y) off.y = -(vr.y - cr.y) / k;
    else if (cr.y + cr.h < vr.y + vr.h) off.y = -(vr.y + vr.h - cr.y - cr.h) / k;
  }
  return off;  // canvas units to add to the content position to bring it back in range
}

Vec2 ScrollRect::normalizedPosition() const {
  GameObject* c = content();
  GameObject* v = viewport();
  if (!c || !v) return {};
  Rect cr = RT(c)->ScreenRect(), vr = RT(v)->ScreenRect();
  Vec2 n;
  n.x = cr.w > vr.w ? (vr.x - cr.x) / (cr.w - vr.w) : 0;
  // Content that fits reports 1, the top. The clamp below hides any overshoot past an edge.
  n.y = cr.h > vr.h ? 1.0f - (vr.y - cr.y) / (cr.h - vr.h) : 1;
  return {std::clamp(n.x, 0.0f, 1.0f), std::clamp(n.y, 0.0f, 1.0f)};
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  GameObject* c = content();
  GameObject* v = viewport();
  if (!c || !v) return;
  float k = ScaleOf(v);
  Rect cr = RT(c)->ScreenRect(), vr = RT(v)->ScreenRect();
  Vec2 pos = RT(c)->anchoredPosition();
  // For content 900 and viewport 300 pixels wide with left edges aligned, p.x = 0.5 and k = 1.5
  // shift it by -0.5 * 600 / 1.5 = -200 units.
  if (horizontal && cr.w > vr.w) pos.x += ((vr.x - cr.x) - p.x * (cr.w - vr.w)) / k;
  if (vertical && cr.h > vr.h) pos.y += ((1 - p.y) * (cr.h - vr.h) - (vr.y - cr.y)) / k;
  RT(c)->SetAnchoredPosition(pos);
}

// Clearing velocity ahead of OnBeginDrag stops a coasting list even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  GameObject* c = content();
  if (!c) return;
  _dragging = true;
  _dragStartPointer = e.position;
  _dragStartContent = RT(c)->anchoredPosition();
  _prevContent = _dragStartContent;
  velocity = {};
}

void ScrollRect::OnDrag(PointerEventData& e) {
  GameObject* c = content();
  if (!c || !_dragging) return;
  float k = ScaleOf(viewport());
  if (k <= 0) return;
  // Measured from the start of the drag, not from the last event, so edge corrections do not add
  // up and the content returns with the pointer.
  Vec2 d = (e.position - _dragStartPointer) * (1.0f / k);
  Vec2 pos = _dragStartContent;
  if (horizontal) pos.x += d.x;
  if (vertical) pos.y -= d.y;
  Vec2 off = Offset(pos);
  if (movementType == MovementType::Clamped) pos = pos + off;
  else if (movementType == MovementType::Elastic) {
    // Rubber band: the further past the edge, the less it follows.
    Rect vr = RT(viewport())->ScreenRect();
    // Maps the overshoot to a smaller one that stays below the viewport size: 100 units past the
    // edge of a 400 unit view shows as about 48.
    auto rubber = [](float over, float view) {
      return (1 - 1 / (std::fabs(over) * 0.55f / std::max(1.0f, view) + 1)) * view * (over < 0 ? -1.0f : 1.0f);
    };
    // Adding off puts the content on the edge; subtracting the damped overshoot, which has the
    // sign of off, pushes it back out.
    if (off.x != 0) pos.x = pos.x + off.x - rubber(off.x, vr.w / k);
    if (off.y != 0) pos.y = pos.y + off.y - rubber(off.y, vr.h / k);
  }
  RT(c)->SetAnchoredPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  GameObject* c = content();
  if (!c) return;
  Vec2 pos = RT(c)->anchoredPosition();
  float step = e.scroll * scrollSensitivity;
  // The wheel drives one axis, and vertical wins when both are enabled.
  if (vertical) pos.y -= step;
  else if (horizontal) pos.x += step;
  // Elastic content also stops at the edge here, with no rubber band for the wheel.
  if (movementType != MovementType::Unrestricted) pos = pos + Offset(pos);
  velocity = {};
  RT(c)->SetAnchoredPosition(pos);
}

void ScrollRect::LateUpdate() {
  GameObject* c = content();
  if (!c) return;
  float dt = static_cast<float>(Time::deltaTime());
  Vec2 pos = RT(c)->anchoredPosition();
  if (_dragging) {
    if (dt > 0) {
      Vec2 v = (pos - _prevContent) * (1.0f / dt);
      // Smooths the speed over several frames: at 60 frames per second a sixth of the difference
      // is taken each time. Holding the pointer still lets it fade, so a release after a pause
      // does not fling the content.
      velocity = velocity + (v - velocity) * std::min(1.0f, dt * 10);
    }
    _prevContent = pos;
    return;
  }
  if (dt <= 0) return;
  Vec2 off = Offset(pos);
  bool moved = false;
  if (movementType == MovementType::Elastic && (off.x != 0 || off.y != 0)) {
    // With elasticity 0.1 and a 0.02 s frame, t = 0.2 and a fifth of the remaining offset is
    // covered.
    float t = std::min(1.0f, dt / std::max(0.01f, elasticity));
    pos = pos + off * t;
    // Under half a unit on both axes the rest is added at once, since the approach by fractions
    // would otherwise linger short of the edge.
    if (std::fabs(off.x) < 0.5f && std::fabs(off.y) < 0.5f) pos = pos + off * (1 - t);
    velocity = {};
    moved = true;
  } else if (inertia && (std::fabs(velocity.x) > 1 || std::fabs(velocity.y) > 1)) {
    // The power makes the slowdown independent of frame rate: at 0.135, half a second leaves about
    // 0.37 of the speed.
    float keep = std::pow(decelerationRate, dt);
    velocity = velocity * keep;
    pos = pos + velocity * dt;
    if (movementType == MovementType::Clamped) pos = pos + Offset(pos);
    moved = true;
  } else {
    velocity = {};
  }
  // Catches clamped content that began the frame out of range even when nothing coasts, such as
  // after a resize. Offset is taken again because the inertia branch may already have corrected
  // pos.
  if (movementType == MovementType::Clamped && (off.x != 0 || off.y != 0)) {
    pos = pos + Offset(pos);
    moved = true;
  }
  if (moved) RT(c)->SetAnchoredPosition(pos);
  _prevContent = pos;
}

}  // namespace engine::ui
