// Buttons, toggles and their state tints.
#include "engine/ui/Button.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

bool Selectable::IsInteractable() const {
  GameObject* o = gameObject();
  // The object is tested for null before its hierarchy and canvas groups are asked; one failing
  // condition is enough to refuse input.
  return interactable && enabled && o && o->activeInHierarchy() && CanvasGroup::EffectiveInteractable(o);
}

Graphic* Selectable::targetGraphic() const {
  GameObject* o = gameObject();
  if (!o) return nullptr;
  // A path that finds no object falls back to this object's own graphic, but an object found
  // without a Graphic yields null.
  if (!targetPath.empty())
    if (GameObject* t = o->Find(targetPath)) return t->GetComponent<Graphic>();
  return o->GetComponent<Graphic>();
}

void Selectable::Select() { UISystem::Instance().SetSelected(gameObject()); }
bool Selectable::isSelected() const { return UISystem::Instance().selected() == gameObject(); }

void Selectable::OnPointerEnter(PointerEventData&) { _hovered = true; }
void Selectable::OnPointerExit(PointerEventData&) { _hovered = false; }
void Selectable::OnPointerDown(PointerEventData&) {
  if (IsInteractable()) _pressed = true;
}
void Selectable::OnPointerUp(PointerEventData&) { _pressed = false; }

void Selectable::LateUpdate() {
  Graphic* g = targetGraphic();
  if (!g) return;
  // Disabled wins over pressed, and pressed over highlighted. A press dragged off the control
  // shows the normal tint unless the control is selected.
  if (!IsInteractable()) g->stateTint = disabledTint;
  else if (_pressed && (_hovered || isSelected())) g->stateTint = pressedTint;
  else if (_hovered || isSelected()) g->stateTint = highlightedTint;
  else g->stateTint = normalTint;
}

void Selectable::OnDisable() {
  // Forgets hover and press, so the control does not come back highlighted when enabled again.
  _pressed = _hovered = false;
  if (Graphic* g = targetGraphic()) g->stateTint = normalTint;
}

void Button::Click() {
  if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerEnter(PointerEventData& e) {
  Selectable::OnPointerEnter(e);
  // Reported only while a press is held, that is when the pointer returns after being dragged off.
  if (_pressed) onEnter.Invoke(e);
}

void Button::OnPointerExit(PointerEventData& e) {
  Selectable::OnPointerExit(e);
  if (_pressed) onLeave.Invoke(e);
}

void Button::OnPointerDown(PointerEventData& e) {
  if (!IsInteractable()) return;
  _pressed = true;
  onPress.Invoke(e);
}

void Button::OnPointerUp(PointerEventData& e) {
  // Tests the press, not IsInteractable(), so a button switched off mid-press still reports its
  // release.
  if (!_pressed) return;
  _pressed = false;
  onRelease.Invoke(e);
}

void Button::OnPointerClick(PointerEventData&) { Click(); }

void Toggle::Set(bool on, bool notify) {
  bool changed = on != isOn;
  isOn = on;
  // The mark is updated even when the value is unchanged; Start() relies on this to show the
  // initial state without notifying.
  if (GameObject* o = gameObject())
    if (GameObject* mark = o->Find(checkmarkPath)) mark->SetActive(isOn);
  if (changed && notify) onValueChanged.Invoke(isOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) Set(!isOn);
}

void Toggle::Start() { Set(isOn, false); }

}  // namespace engine::ui
