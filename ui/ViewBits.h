// Small view helpers shared by the seat panel, the in-match panel and the popups: set a label's
// text, an image's colour or fill, a subtree's alpha, without each screen knowing the toolkit's
// component types.
#pragma once
#include <string>

#include "engine/Math.h"
#include "engine/Object.h"

namespace viewbits {
void SetText(engine::GameObject* o, const std::string& text);
std::string GetText(const engine::GameObject* o);
void SetColor(engine::GameObject* o, engine::Color c);
engine::Color GetColor(const engine::GameObject* o);
void SetFill(engine::GameObject* o, float amount);
// Activates o when show differs from its state (null: nothing).
inline void Show(engine::GameObject* o, bool show) {
  if (o && o->activeSelf() != show) o->SetActive(show);
}
}  // namespace viewbits
