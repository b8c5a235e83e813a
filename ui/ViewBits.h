// Small view helpers shared by the seat panel, the in-match panel and the popups: set a label's
// text, an image's colour or fill, without each screen repeating the component look-ups; and
// TextKey, which gives a label its language text when the screen is created (templates are
// built once, the language may change between two openings).
#pragma once
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace viewbits {
void SetText(engine::GameObject* o, const std::string& text);
std::string GetText(const engine::GameObject* o);
// Colour of the object's graphic (image or text), keeping nothing of the old one.
void SetColor(engine::GameObject* o, engine::Color c);
engine::Color GetColor(const engine::GameObject* o);
void SetFill(engine::GameObject* o, float amount);
// The label on o itself (no search below it).
void SetLabel(engine::GameObject* o, const std::string& text);
// The image on o itself; a label there keeps its colour.
void TintImage(engine::GameObject* o, engine::Color c);
// The UI manager's button click, when there is one.
void PlayClick();
// Adds f to the click listeners of the button on o (null or no button: nothing).
void OnClick(engine::GameObject* o, std::function<void()> f);
// The language text of key, or fallback when the language data has none.
std::string TextOr(const std::string& key, const std::string& fallback);
float GetFill(const engine::GameObject* o);
// Activates o when show differs from its state (null: nothing).
inline void Show(engine::GameObject* o, bool show) {
  if (o && o->activeSelf() != show) o->SetActive(show);
}
// Labels of the subtree tagged "lang:<key>" take the text of key in the current language (a
// label keeps its text when the language data has none for key). Screens copied from a
// template built in another language call this when they are created.
void ApplyLanguageTags(engine::GameObject* root);
// "{0}" replaced by arg.
std::string Format1(std::string pattern, const std::string& arg);
}  // namespace viewbits

class TextKey : public engine::Cloneable<TextKey> {
 public:
  std::string key;
  std::string suffix;  // appended after the text (a key hint, a glyph)
  void Awake() override;
  // Sets the text again (after a language change).
  void Refresh();
};
