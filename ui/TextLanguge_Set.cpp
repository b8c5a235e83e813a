// Label bound to a text key.
#include "ui/TextLanguge_Set.h"

#include "data/LanguageData.h"
#include "engine/ui/Graphic.h"

void TextLanguge_Set::Start() {
  _subscription = LanguageData::Instance().ChangedLanguageEvent.Add([this] { setText(); });
  selfText = gameObject()->GetComponent<engine::ui::Text>();
  setText();
}

void TextLanguge_Set::setText() {
  std::string text = LanguageData::Instance().GetText(key);
  if (!selfText || text.empty()) return;
  selfText->text = text;
  // The label follows the language's glyph forms (the same characters differ between scripts).
  selfText->language = LanguageData::Instance().CurrentLanguageTag();
}

void TextLanguge_Set::OnDestroy() {
  if (_subscription) LanguageData::Instance().ChangedLanguageEvent.Remove(_subscription);
  _subscription = 0;
}
