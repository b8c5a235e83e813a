// Keeps a label inside its box: when its text (or the box) changes, the font shrinks step by
// step from the size the layout gave it until the text fits, never below minSize. Translations
// run longer than the English they replace (German-length Korean, eight-character Chinese
// titles), and no layout can size every box for the longest one.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Text;
}

class TextFit : public engine::Component {
 public:
  int minSize = 12;  // canvas units
  // The layout's font size; taken from the label the first time it is fitted.
  int baseSize = 0;

  // Fits now (the component also fits by itself after a frame's updates).
  void Fit();

  void LateUpdate() override { Fit(); }
  void Start() override { Fit(); }
  std::unique_ptr<engine::Component> Clone() const override;

  // The largest font size from `from` down to `floor` at which text fits box (single line:
  // width only; wrapped: the wrapped height too).
  static int FittingSize(const engine::ui::Text& text, engine::Vec2 box, int from, int floor);

 private:
  std::string _fitted;
  engine::Vec2 _box{-1, -1};
};
