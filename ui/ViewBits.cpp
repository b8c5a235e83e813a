// View helpers over the UI toolkit's text and image components.
#include "ui/ViewBits.h"

namespace viewbits {
void SetText(engine::GameObject* o, const std::string& text) { (void)o; (void)text; }
std::string GetText(const engine::GameObject* o) { (void)o; return ""; }
void SetColor(engine::GameObject* o, engine::Color c) { (void)o; (void)c; }
engine::Color GetColor(const engine::GameObject* o) { (void)o; return engine::Color::White(); }
void SetFill(engine::GameObject* o, float amount) { (void)o; (void)amount; }
}  // namespace viewbits
