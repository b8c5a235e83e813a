// Drawn UI elements: images (tint, sprite, sliced, filled) and text labels. See engine/ui/UI.h.
#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

// Base of everything drawn on a canvas. raycastTarget: the element catches pointers on its
// rectangle (and so blocks what is under it).
class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  // Multiplied into color while drawing; buttons use it for their hover/press/disabled looks
  // so the element's own colour stays what the game set.
  Color stateTint = Color::White();
  // Alpha after canvas groups, times color.a.
  float DrawAlpha() const;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Cloneable<Image, Graphic> {
 public:
  SpritePtr sprite;  // null: a plain rectangle of color
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial360: 0 bottom, 1 right,
  // 2 top, 3 left (start angle), clockwise.
  int fillOrigin = 0;
  float fillAmount = 1.0f;  // 0..1, used when type == Filled
  bool preserveAspect = false;
  // Sets the RectTransform size to the sprite's size in canvas units.
  void SetNativeSize();
};

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};
enum class HorizontalWrap { Wrap, Overflow };
enum class VerticalWrap { Truncate, Overflow };

class Text : public Cloneable<Text, Graphic> {
 public:
  Text() { raycastTarget = false; }
  std::string text;    // UTF-8
  int fontSize = 28;   // canvas units
  bool bold = false;
  // Language tag of the text ("en", "zh-Hans", "zh-Hant", "ja", "ko", ...); picks the face that
  // draws it best. Empty: the UI default (engine::Fonts::SetDefaultLanguage). Glyphs missing
  // from the chosen face fall back to a CJK-capable face, so mixed text still renders.
  std::string language;
  std::string family;  // fontconfig family; empty: the toolkit's sans face for the language
  TextAnchor alignment = TextAnchor::MiddleCenter;
  HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
  VerticalWrap verticalOverflow = VerticalWrap::Overflow;
  float lineSpacing = 1.0f;
  // Soft drop shadow behind the glyphs (alpha 0: none).
  Color shadowColor = Color(0, 0, 0, 0.35f);
  Vec2 shadowOffset{0, -2};  // canvas units, y up
  // Outline around the glyphs in canvas units (0: none).
  float outline = 0;
  Color outlineColor = Color(0, 0, 0, 0.6f);

  void SetText(const std::string& t) { text = t; }
  // Size the text takes at its font size (one line unless wrapped by width > 0), canvas units.
  Vec2 PreferredSize(float wrapWidth = 0) const;
};

}  // namespace engine::ui
