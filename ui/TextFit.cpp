// Shrinking a label's font until its text fits its box.
#include "ui/TextFit.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

// Shrinks a label's font until the text fits its box, remembering the last text and box so that
// unchanged frames cost no measuring. The copy starts without that memory and so fits itself
// afresh.
std::unique_ptr<Component> TextFit::Clone() const {
  auto c = std::make_unique<TextFit>();
  c->minSize = minSize;
  c->baseSize = baseSize;
  return c;
}

int TextFit::FittingSize(const ui::Text& text, Vec2 box, int from, int floor) {
  if (box.x <= 0) return from;
  // Measuring needs the size set on the label itself, so it is changed for each try and put back
  // before returning.
  auto& probe = const_cast<ui::Text&>(text);
  const int keep = probe.fontSize;
  // The answer when nothing larger fits; from 20 with floor 12, sizes 20 to 13 are measured.
  int found = floor;
  bool wrap = text.horizontalOverflow == ui::HorizontalWrap::Wrap;
  for (int size = from; size > floor; --size) {
    probe.fontSize = size;
    Vec2 p = probe.PreferredSize(wrap ? box.x : 0);
    // Half a unit of slack: the measure rounds up to whole pixels.
    bool fits = p.x <= box.x + 0.5f && (!wrap || box.y <= 0 || p.y <= box.y + 0.5f);
    if (fits) {
      found = size;
      break;
    }
  }
  probe.fontSize = keep;
  return found;
}

void TextFit::Fit() {
  GameObject* go = gameObject();
  auto* t = go ? go->GetComponent<ui::Text>() : nullptr;
  if (!t) return;
  if (baseSize <= 0) baseSize = t->fontSize;
  Vec2 box = ui::RT(go)->size();
  if (t->text == _fitted && box.x == _box.x && box.y == _box.y) return;
  _fitted = t->text;
  _box = box;
  // Starting from baseSize lets a shorter text grow back; a base of 10 under minSize 12 stays 10.
  t->fontSize = FittingSize(*t, box, baseSize, std::min(minSize, baseSize));
}
