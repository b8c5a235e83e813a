// Rect layout: every element's rectangle follows from its parent's, so nothing is cached and a
// moved parent never leaves stale children behind.
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

// Resolves anchors, pivots and scales on demand. FrameOf recurses up to the canvas root and
// composes frames on the way back; size, CanvasPosition, CanvasScale and ScreenRect read from its
// result. The setters write just anchors, pivot, sizeDelta or localPosition, so the next query
// sees a change at once, at a cost that grows with tree depth. ScreenRect turns y-up canvas units
// into y-down pixels through the canvas's scaleFactor. The CanvasGroup queries climb the same
// parent chain.
Rect Rect::Intersect(const Rect& o) const {
  float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

namespace {

// Frame of an element in canvas space: where its pivot sits and how much it is scaled.
struct Frame {
  Vec2 pos;               // pivot, canvas units, y up, origin at the canvas centre
  Vec2 scale{1, 1};
  Vec2 size;
  Vec2 pivot{0.5f, 0.5f};
};

Vec2 DefaultCanvasSize() {
  Vec2 s = UISystem::Instance().ScreenSize();
  Canvas c;
  (void)s;
  return c.canvasSize();
}

// The walk goes on past a match, so the outermost Canvas wins and a nested one does not change the
// pixel scale.
const Canvas* RootCanvas(const GameObject* o) {
  const Canvas* found = nullptr;
  for (; o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) found = c;
  return found;
}

Frame FrameOf(const GameObject* o) {
  auto* rt = o->GetComponent<RectTransform>();
  Frame f;
  // Ends the recursion at a canvas whose parent has no RectTransform. Its pivot stays at the
  // origin, so its own anchors and localPosition have no effect. A canvas under a RectTransform is
  // laid out like an ordinary element.
  if (auto* c = o->GetComponent<Canvas>(); c && (!o->parent() || !o->parent()->GetComponent<RectTransform>())) {
    f.size = c->canvasSize();
    f.scale = {o->transform.localScale.x, o->transform.localScale.y};
    return f;
  }
  GameObject* p = o->parent();
  Frame pf;
  if (p && p->GetComponent<RectTransform>()) {
    pf = FrameOf(p);
  } else {
    pf.size = DefaultCanvasSize();
  }
  Vec2 amin = rt ? rt->anchorMin : Vec2{0.5f, 0.5f};
  Vec2 amax = rt ? rt->anchorMax : Vec2{0.5f, 0.5f};
  Vec2 piv = rt ? rt->pivot : Vec2{0.5f, 0.5f};
  Vec2 sd = rt ? rt->sizeDelta : Vec2{0, 0};
  // Anchors 0..1 in a parent 400 wide with sizeDelta -20 give 380; equal anchors leave sizeDelta
  // alone.
  f.size = {(amax.x - amin.x) * pf.size.x + sd.x, (amax.y - amin.y) * pf.size.y + sd.y};
  f.pivot = piv;
  Vec2 ref{amin.x + (amax.x - amin.x) * piv.x, amin.y + (amax.y - amin.y) * piv.y};
  // Measured from the parent's pivot, because pf.pos is that pivot. Parent 400 wide, pivot 0.5,
  // reference 1, localPosition -10: -200 + 400 - 10 = 190.
  Vec2 local{-pf.pivot.x * pf.size.x + ref.x * pf.size.x + o->transform.localPosition.x,
             -pf.pivot.y * pf.size.y + ref.y * pf.size.y + o->transform.localPosition.y};
  f.pos = {pf.pos.x + pf.scale.x * local.x, pf.pos.y + pf.scale.y * local.y};
  f.scale = {pf.scale.x * o->transform.localScale.x, pf.scale.y * o->transform.localScale.y};
  return f;
}

Vec2 ParentSize(const GameObject* o) {
  GameObject* p = o->parent();
  if (p && p->GetComponent<RectTransform>()) return FrameOf(p).size;
  return DefaultCanvasSize();
}

float ScaleFor(const GameObject* o) {
  if (auto* c = RootCanvas(o)) return c->scaleFactor();
  Canvas def;
  return def.scaleFactor();
}

}  // namespace

Vec2 RectTransform::size() const {
  const GameObject* o = gameObject();
  if (!o) return sizeDelta;
  return FrameOf(o).size;
}

void RectTransform::SetSize(Vec2 s) {
  const GameObject* o = gameObject();
  Vec2 ps = o ? ParentSize(o) : Vec2{0, 0};
  if (o && o->GetComponent<Canvas>()) return;  // a canvas always covers the screen
  sizeDelta = {s.x - (anchorMax.x - anchorMin.x) * ps.x, s.y - (anchorMax.y - anchorMin.y) * ps.y};
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  sizeDelta = {0, 0};
  if (auto* o = gameObject()) o->transform.localPosition = Vec3(0, 0, o->transform.localPosition.z);
}

void RectTransform::SetAnchor(Vec2 a) {
  // Must be read before the anchors change, since it depends on them. Once they coincide the span
  // is 0 and sizeDelta alone holds the size. localPosition is kept, so the element can move.
  Vec2 s = size();
  anchorMin = anchorMax = pivot = a;
  sizeDelta = s;
}

Vec2 RectTransform::anchoredPosition() const {
  auto* o = gameObject();
  return o ? Vec2{o->transform.localPosition.x, o->transform.localPosition.y} : Vec2{};
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  if (auto* o = gameObject()) {
    o->transform.localPosition.x = p.x;
    o->transform.localPosition.y = p.y;
  }
}

Vec2 RectTransform::CanvasPosition() const { return gameObject() ? FrameOf(gameObject()).pos : Vec2{}; }

void RectTransform::SetCanvasPosition(Vec2 p) {
  GameObject* o = gameObject();
  if (!o) return;
  Frame f = FrameOf(o);
  GameObject* par = o->parent();
  Vec2 ps{1, 1};
  if (par && par->GetComponent<RectTransform>()) {
    Frame pf = FrameOf(par);
    ps = pf.scale;
  }
  // A canvas-space step is divided by the parent's scale: 10 units under a scale of 2 is a local
  // step of 5. An axis scaled to 0 is left as it is.
  if (ps.x != 0) o->transform.localPosition.x += (p.x - f.pos.x) / ps.x;
  if (ps.y != 0) o->transform.localPosition.y += (p.y - f.pos.y) / ps.y;
}

Vec2 RectTransform::CanvasScale() const { return gameObject() ? FrameOf(gameObject()).scale : Vec2{1, 1}; }

Rect RectTransform::ScreenRect() const {
  const GameObject* o = gameObject();
  if (!o) return {};
  Frame f = FrameOf(o);
  float k = ScaleFor(o);
  Vec2 screen = UISystem::Instance().ScreenSize();
  float x0 = f.pos.x - f.pivot.x * f.size.x * f.scale.x;
  float x1 = f.pos.x + (1 - f.pivot.x) * f.size.x * f.scale.x;
  float y0 = f.pos.y - f.pivot.y * f.size.y * f.scale.y;
  float y1 = f.pos.y + (1 - f.pivot.y) * f.size.y * f.scale.y;
  // A negative scale mirrors the edges; swapping keeps width and height from going negative.
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  // The top edge y1 gives the smaller screen y. At scale 1.5 on 1920x1080, a 100x50 element
  // centred at (0, 100) becomes x 885, y 352.5, w 150, h 75.
  return {screen.x * 0.5f + x0 * k, screen.y * 0.5f - y1 * k, (x1 - x0) * k, (y1 - y0) * k};
}

RectTransform* RectTransform::parentRect() const {
  auto* o = gameObject();
  return o && o->parent() ? o->parent()->GetComponent<RectTransform>() : nullptr;
}

float Canvas::scaleFactor() const {
  Vec2 s = UISystem::Instance().ScreenSize();
  // Falling back to 1 keeps log2 off non-positive values and gives canvasSize a nonzero divisor.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || s.x <= 0 || s.y <= 0) return 1.0f;
  float lw = std::log2(s.x / referenceResolution.x), lh = std::log2(s.y / referenceResolution.y);
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms makes opposite ratios cancel: 2 and 0.5 at m 0.5 give 1, where a plain
  // average gives 1.25.
  return std::exp2(lw + (lh - lw) * m);
}

Vec2 Canvas::canvasSize() const {
  Vec2 s = UISystem::Instance().ScreenSize();
  float k = scaleFactor();
  return {s.x / k, s.y / k};
}

void Canvas::Awake() { UISystem::EnsureRegistered(); }

float CanvasGroup::EffectiveAlpha(const GameObject* o) {
  float a = 1.0f;
  for (; o; o = o->parent())
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled) {
      a *= g->alpha;
      // Tested after this group's own alpha is applied, so it cuts off ancestors only: 0.5 under
      // 0.8 gives 0.4, or 0.5 when parents are ignored.
      if (g->ignoreParentGroups) break;
    }
  return a;
}

bool CanvasGroup::EffectiveInteractable(const GameObject* o) {
  for (; o; o = o->parent())
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled) {
      // Tested before ignoreParentGroups, so a group that ignores its parents still applies its
      // own flag.
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) break;
    }
  return true;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject* o) {
  for (; o; o = o->parent())
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled) {
      if (!g->blocksRaycasts) return false;
      if (g->ignoreParentGroups) break;
    }
  return true;
}

RectTransform* RT(GameObject* o) {
  if (!o) return nullptr;
  if (auto* r = o->GetComponent<RectTransform>()) return r;
  return o->AddComponent<RectTransform>();
}

// Returns a plain pointer, while CreateCanvasObject hands its caller the object's handle.
GameObject* CreateUIObject(const std::string& name, GameObject* parent, Vec2 size) {
  auto obj = GameObject::Create(name, parent);
  auto* rt = obj->AddComponent<RectTransform>();
  rt->sizeDelta = size;
  return obj.get();
}

GameObjectPtr CreateCanvasObject(const std::string& name, Vec2 referenceResolution) {
  auto obj = GameObject::Create(name);
  auto* c = obj->AddComponent<Canvas>();
  c->referenceResolution = referenceResolution;
  obj->AddComponent<RectTransform>()->Stretch();
  return obj;
}

float Graphic::DrawAlpha() const { return color.a * CanvasGroup::EffectiveAlpha(gameObject()); }

void Image::SetNativeSize() {
  if (!sprite || !gameObject()) return;
  float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 1;
  // A 96 pixel sprite at 2 pixels per unit becomes 48 units. SetSize also allows for stretched
  // anchors.
  RT(gameObject())->SetSize({sprite->width / ppu, sprite->height / ppu});
}

Vec2 Text::PreferredSize(float wrapWidth) const {
  return Fonts::Measure(text, language, bold, fontSize, horizontalOverflow == HorizontalWrap::Wrap ? wrapWidth : 0);
}

}  // namespace engine::ui
