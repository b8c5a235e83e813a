// Placed on list items that also take clicks: hands the drag and wheel gestures that start on
// the item to the scroll area above it, so the list still scrolls.
#pragma once
#include "engine/core/Object.h"
#include "engine/ui/Events.h"

namespace engine::ui {
class ScrollRect;
}

class UIScrollingProxy : public engine::Cloneable<UIScrollingProxy>, public engine::ui::PointerHandler {
 public:
  engine::ui::ScrollRect* m_ScrollRect = nullptr;

  void OnEnable() override;
  void OnDisable() override;
  void Awake() override { OnEnable(); }

  bool WantsDrag() const override { return true; }
  bool WantsScroll() const override { return true; }
  void OnScroll(engine::ui::PointerEventData& e) override;
  void OnInitializePotentialDrag(engine::ui::PointerEventData& e) override;
  void OnBeginDrag(engine::ui::PointerEventData& e) override;
  void OnDrag(engine::ui::PointerEventData& e) override;
  void OnEndDrag(engine::ui::PointerEventData& e) override;

  UIScrollingProxy() = default;
  // A copy looks its scroll area up again in its own tree.
  UIScrollingProxy(const UIScrollingProxy& o) : Cloneable<UIScrollingProxy>() {}
};
