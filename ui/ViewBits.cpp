// View helpers over the UI toolkit's text and image components.
#include "ui/ViewBits.h"

#include "data/LanguageData.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "ui/FrontLinks.h"
#include "ui/UIManger.h"

using engine::ui::Graphic;
using engine::ui::Image;
using engine::ui::Text;

namespace viewbits {

void OnClick(engine::GameObject* o, std::function<void()> f) {
  if (o)
    if (auto* b = o->GetComponent<engine::ui::Button>()) b->onClick.AddListener(std::move(f));
}

// Asks with an empty default, so a missing key and an empty text both end in the fallback. The
// text "+_+" counts as no text as well.
std::string TextOr(const std::string& key, const std::string& fallback) {
  const std::string t = LanguageData::Instance().GetText(key, "");
  return t.empty() || t == "+_+" ? fallback : t;
}

void SetLabel(engine::GameObject* o, const std::string& text) {
  if (o)
    if (auto* t = o->GetComponent<Text>()) t->SetText(text);
}

void TintImage(engine::GameObject* o, engine::Color c) {
  if (o)
    if (auto* img = o->GetComponent<Image>()) img->color = c;
}

void PlayClick() {
  if (auto* m = UIManger::Instance()) m->PlayButtonClick();
}

void SetText(engine::GameObject* o, const std::string& text) {
  if (!o) return;
  // The object's own label wins; only without one is a label below it used, such as the caption
  // under a button.
  if (auto* t = o->GetComponent<Text>())
    t->text = text;
  else if (auto* t2 = o->GetComponentInChildren<Text>())
    t2->text = text;
}

std::string GetText(const engine::GameObject* o) {
  if (!o) return "";
  if (auto* t = o->GetComponentInChildren<Text>()) return t->text;
  return "";
}

void SetColor(engine::GameObject* o, engine::Color c) {
  if (!o) return;
  if (auto* g = o->GetComponent<Graphic>()) g->color = c;
}

engine::Color GetColor(const engine::GameObject* o) {
  if (o)
    if (auto* g = o->GetComponent<Graphic>()) return g->color;
  // A null object or one without a graphic reads as the clear colour, so callers cannot tell it
  // from a graphic that has that colour.
  return engine::Color::Clear();
}

void SetFill(engine::GameObject* o, float amount) {
  if (!o) return;
  if (auto* img = o->GetComponent<Image>()) img->fillAmount = amount;
}

float GetFill(const engine::GameObject* o) {
  if (o)
    if (auto* img = o->GetComponent<Image>()) return img->fillAmount;
  return 0;
}

void ApplyLanguageTags(engine::GameObject* o) {
  if (!o) return;
  // Matches only at the start of the tag; substr(5) then drops "lang:", so "lang:title" looks up
  // "title".
  if (o->tag.rfind("lang:", 0) == 0)
    if (auto* t = o->GetComponent<Text>()) {
      std::string s = frontlink::GetText(o->tag.substr(5));
      if (s != "+_+") t->text = s;
    }
  // Children are visited whether or not this object had a tag or a label.
  for (auto& c : o->children()) ApplyLanguageTags(c.get());
}

// Replaces the first "{0}" only: "Level {0}" with "7" gives "Level 7". A pattern without it comes
// back unchanged.
std::string Format1(std::string pattern, const std::string& arg) {
  auto at = pattern.find("{0}");
  if (at != std::string::npos) pattern.replace(at, 3, arg);
  return pattern;
}

}  // namespace viewbits

void TextKey::Awake() { Refresh(); }

// Builds the text from key and suffix each time instead of appending to the label, so repeated
// calls do not pile up suffixes. An empty key leaves the label alone.
void TextKey::Refresh() {
  if (key.empty()) return;
  if (auto* t = gameObject()->GetComponent<Text>()) t->text = frontlink::GetText(key) + suffix;
}
