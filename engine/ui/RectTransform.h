// Rectangles of the UI tree: anchors, pivot and size, the canvas that scales a logical UI
// resolution to the screen, canvas groups (alpha, interactable, touch blocking) and masks.
// See engine/ui/UI.h for the guide to the toolkit.
#pragma once
#include "engine/core/Object.h"

namespace engine::ui {

// Axis-aligned rectangle in screen pixels, top-left origin, y down.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  Rect Intersect(const Rect& o) const;
  bool operator==(const Rect&) const = default;
};

// The placement of a UI element inside its parent's rectangle. Local coordinates are y-up
// canvas units; transform.localPosition (x, y) is the anchored position: the offset of this
// element's pivot from the anchor reference point. transform.localScale scales around the pivot.
//   anchorMin == anchorMax: fixed size `sizeDelta` at a point of the parent (0,0 bottom-left,
//   1,1 top-right); anchors apart: stretches, sizeDelta is then added to the anchored span.
class RectTransform : public Cloneable<RectTransform, PlaneAnchor> {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};

  // Resolved size in canvas units (anchored span + sizeDelta).
  Vec2 size() const;
  // Sets sizeDelta so that size() becomes s, keeping the anchors.
  void SetSize(Vec2 s);
  void SetWidth(float w) { SetSize({w, size().y}); }
  void SetHeight(float h) { SetSize({size().x, h}); }
  // Full-stretch over the parent (anchors 0..1, zero size delta and position).
  void Stretch();
  // Anchors and pivot at one point of the parent, e.g. SetAnchor({0.5f, 1}) = top centre.
  void SetAnchor(Vec2 anchorAndPivot);

  // The anchored position (same as transform.localPosition x, y).
  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 p);

  // Canvas space: y-up canvas units with the origin at the canvas centre; includes scales.
  Vec2 CanvasPosition() const;  // of the pivot
  void SetCanvasPosition(Vec2 p);
  Vec2 PlanePosition() const override { return CanvasPosition(); }
  void SetPlanePosition(Vec2 p) override { SetCanvasPosition(p); }
  Vec2 CanvasScale() const;     // product of the local scales up to the canvas
  // Screen rectangle in output pixels (what is drawn and hit-tested).
  Rect ScreenRect() const;

  // The parent rectangle (null at a canvas root).
  RectTransform* parentRect() const;
};

// Root of a UI tree. Lays its tree out at referenceResolution scaled to the screen: the
// scale factor blends width and height ratios (matchWidthOrHeight 0 = width, 1 = height),
// so a 1280x720 layout fills a 1920x1080 window at scale 1.5 and a 2560x1440 output (high DPI)
// at 2. Canvases draw after the world, in sortingOrder.
class Canvas : public Cloneable<Canvas> {
 public:
  Vec2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;
  // Screen pixels per canvas unit, from the current screen size.
  float scaleFactor() const;
  // Canvas size in canvas units (screen size / scaleFactor).
  Vec2 canvasSize() const;
  void Awake() override;
};

// Fades a subtree and controls whether it takes pointer input.
class CanvasGroup : public Cloneable<CanvasGroup> {
 public:
  float alpha = 1.0f;
  bool interactable = true;    // false: buttons below do not react
  bool blocksRaycasts = true;  // false: the subtree is transparent to pointers
  bool ignoreParentGroups = false;
  // Product of the alphas of this object's groups up to the canvas (1 with none).
  static float EffectiveAlpha(const GameObject* o);
  static bool EffectiveInteractable(const GameObject* o);
  static bool EffectiveBlocksRaycasts(const GameObject* o);
};

// Clips the drawing and pointer hits of the children to this element's rectangle
// (scroll viewports).
class RectMask : public Cloneable<RectMask> {};

// The RectTransform of an object, added with defaults when missing.
RectTransform* RT(GameObject* o);
// A new UI object under parent with a RectTransform of the given size at the parent's centre.
GameObject* CreateUIObject(const std::string& name, GameObject* parent, Vec2 size = {100, 100});
// An object with a Canvas and a stretched RectTransform (templates of screens start with one).
GameObjectPtr CreateCanvasObject(const std::string& name, Vec2 referenceResolution = {1280, 720});

}  // namespace engine::ui
