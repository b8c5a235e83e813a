// Handing a list item's drags and wheel turns to the scroll area above it.
#include "ui/UIScrollingProxy.h"

#include "engine/ui/ScrollRect.h"

using engine::ui::PointerEventData;
using engine::ui::ScrollRect;

// Clears the old target first, so an item with no scroll area above it forwards nothing. The
// search starts at the parent, which passes over a ScrollRect on the item itself. Awake runs this
// too; a second run just repeats the look-up.
void UIScrollingProxy::OnEnable() {
  m_ScrollRect = nullptr;
  if (auto* p = gameObject() ? gameObject()->parent() : nullptr) m_ScrollRect = p->GetComponentInParent<ScrollRect>();
}

// While disabled, the forwarders below find null and drop their events.
void UIScrollingProxy::OnDisable() { m_ScrollRect = nullptr; }

void UIScrollingProxy::OnScroll(PointerEventData& e) {
  if (m_ScrollRect) m_ScrollRect->OnScroll(e);
}
void UIScrollingProxy::OnInitializePotentialDrag(PointerEventData& e) {
  if (m_ScrollRect) m_ScrollRect->OnInitializePotentialDrag(e);
}
void UIScrollingProxy::OnBeginDrag(PointerEventData& e) {
  if (m_ScrollRect) m_ScrollRect->OnBeginDrag(e);
}
void UIScrollingProxy::OnDrag(PointerEventData& e) {
  if (m_ScrollRect) m_ScrollRect->OnDrag(e);
}
void UIScrollingProxy::OnEndDrag(PointerEventData& e) {
  if (m_ScrollRect) m_ScrollRect->OnEndDrag(e);
}
