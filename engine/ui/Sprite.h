// Sprites made in code: RGBA pixel images with an optional nine-slice border, and a registry
// by name so layouts can refer to "UI/Panel" and the like. See engine/ui/UI.h.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

struct Sprite {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // straight-alpha RGBA, 0xRRGGBBAA, row-major, top row first
  // Nine-slice border in pixels: left, bottom, right, top (as an artist marks it).
  float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
  // Source pixels per canvas unit (2: the sprite is drawn at half its pixel size, crisp on high DPI).
  float pixelsPerUnit = 1.0f;
  uint64_t id = 0;  // unique per sprite (texture cache key)
  uint32_t version = 0;  // bump after editing pixels

  bool hasBorder() const { return borderLeft > 0 || borderRight > 0 || borderTop > 0 || borderBottom > 0; }
  uint32_t Pixel(int x, int y) const { return pixels[size_t(y) * width + x]; }
};
using SpritePtr = std::shared_ptr<Sprite>;

// One piece of a nine-slice: source rectangle in sprite pixels (top-left origin) and
// destination rectangle in screen pixels.
struct SlicePiece {
  Rect src, dst;
};
// The pieces of a sliced draw of sprite into dst at the given canvas scale (screen pixels per
// canvas unit). Corners keep their size (scaled by scale / pixelsPerUnit); when dst is smaller
// than the two borders together, the borders shrink in proportion so nothing overlaps. Empty
// pieces are left out.
std::vector<SlicePiece> NineSlice(const Sprite& s, const Rect& dst, float scale);

namespace sprites {
// Pixels from a function of the pixel centre (x + 0.5, y + 0.5).
SpritePtr FromFunction(const std::string& name, int w, int h, const std::function<Color(float x, float y)>& f);
SpritePtr Solid(const std::string& name, int w, int h, Color c = Color::White());
// Rounded rectangle with anti-aliased edge; the border is set to the radius so it slices well.
// outline > 0 draws an inner outline of that many pixels in outlineColor.
SpritePtr RoundedRect(const std::string& name, int w, int h, float radius, Color fill = Color::White(),
                      float outline = 0, Color outlineColor = Color::White());
// Rounded rectangle with a vertical gradient (top to bottom).
SpritePtr GradientRoundedRect(const std::string& name, int w, int h, float radius, Color top, Color bottom);
// Soft drop shadow: a blurred rounded rectangle (black, alpha falling off over blur pixels).
SpritePtr Shadow(const std::string& name, int w, int h, float radius, float blur);
SpritePtr Circle(const std::string& name, int diameter, Color c = Color::White());
// Radial glow: opaque centre fading to transparent at the edge.
SpritePtr Glow(const std::string& name, int diameter, Color c = Color::White());

void Register(SpritePtr s);
// A registered sprite, or null. The toolkit registers a base set on first use:
// "UI/Panel" (rounded 24, sliced), "UI/Button" (rounded gradient, sliced), "UI/Pill" (fully
// rounded bar, sliced), "UI/Round" (circle), "UI/Glow", "UI/Shadow" (sliced), "UI/White".
SpritePtr Get(const std::string& name);
}  // namespace sprites

}  // namespace engine::ui
