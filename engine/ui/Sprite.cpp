// Sprites drawn by code at start-up: smooth rounded shapes with anti-aliased edges, so the
// toolkit needs no image files.
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>

namespace engine::ui {

namespace {
// Builds sprites in memory by evaluating a colour function at pixel centres, and keeps named ones
// in a shared registry. The shape makers pass FromFunction a lambda based on distance to an edge,
// which becomes alpha; those with corners then set borders so NineSlice can stretch the middle
// alone. Get creates the built-in set on first use. Ids come from this atomic counter, so building
// a sprite needs no lock, while the registry map is guarded by g_lock.
std::atomic<uint64_t> g_nextId{1};
std::mutex g_lock;
// Callers must hold g_lock while they use the map. Being a local static, it is constructed on
// first use, whatever the start-up order.
std::map<std::string, SpritePtr>& Registry() {
  static std::map<std::string, SpritePtr> m;
  return m;
}

uint32_t Pack(Color c) {
  auto b = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  // Red goes in the top byte and alpha in the lowest: (1, 0.5, 0, 1) packs to 0xFF8000FF.
  return (b(c.r) << 24) | (b(c.g) << 16) | (b(c.b) << 8) | b(c.a);
}

// Signed distance to a rounded rectangle centred in a w x h box (negative inside).
float RoundedDist(float x, float y, float w, float h, float r) {
  // Folds the box into one quadrant and measures from the corner circle's centre. For a 96x96 box
  // with r 28, the point (48, 0.5) gives qx -20 and qy 27.5, so the distance is 27.5 - 28 = -0.5,
  // half a pixel inside.
  float qx = std::fabs(x - w * 0.5f) - (w * 0.5f - r);
  float qy = std::fabs(y - h * 0.5f) - (h * 0.5f - r);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// A ramp one pixel wide across the edge: -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0.
float Coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

void SetBorder(Sprite& s, float b) {
  // Leaves at least two pixels between the borders to stretch: a 64 wide sprite with radius 32
  // gets 31. Sizes too small for that end up with no border.
  s.borderLeft = s.borderRight = std::min(b, s.width * 0.5f - 1);
  s.borderTop = s.borderBottom = std::min(b, s.height * 0.5f - 1);
  if (s.borderLeft < 0) s.borderLeft = s.borderRight = 0;
  if (s.borderTop < 0) s.borderTop = s.borderBottom = 0;
}

void EnsureBaseSet();
}  // namespace

std::vector<SlicePiece> NineSlice(const Sprite& s, const Rect& dst, float scale) {
  std::vector<SlicePiece> out;
  if (s.width <= 0 || s.height <= 0 || dst.w <= 0 || dst.h <= 0) return out;
  // Destination size of one sprite pixel: at scale 1.5 and 2 pixels per unit it is 0.75, so a
  // border of 28 draws 21 wide.
  float k = scale / (s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 1.0f);
  float L = s.borderLeft, R = s.borderRight, T = s.borderTop, B = s.borderBottom;
  float dl = L * k, dr = R * k, dt = T * k, db = B * k;
  // Shrinks both borders in proportion when they would overlap: 21 + 21 in a width of 30 become 15
  // each, and the centre column vanishes.
  if (dl + dr > dst.w && dl + dr > 0) {
    float f = dst.w / (dl + dr);
    dl *= f;
    dr *= f;
  }
  if (dt + db > dst.h && dt + db > 0) {
    float f = dst.h / (dt + db);
    dt *= f;
    db *= f;
  }
  float sx[4] = {0, L, s.width - R, float(s.width)};
  float sy[4] = {0, T, s.height - B, float(s.height)};
  float dx[4] = {dst.x, dst.x + dl, dst.x + dst.w - dr, dst.x + dst.w};
  float dy[4] = {dst.y, dst.y + dt, dst.y + dst.h - db, dst.y + dst.h};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      SlicePiece p{{sx[c], sy[r], sx[c + 1] - sx[c], sy[r + 1] - sy[r]}, {dx[c], dy[r], dx[c + 1] - dx[c], dy[r + 1] - dy[r]}};
      // Drops empty pieces, such as the border cells of a sprite without borders.
      if (p.src.w <= 0 || p.src.h <= 0 || p.dst.w <= 0.001f || p.dst.h <= 0.001f) continue;
      out.push_back(p);
    }
  return out;
}

namespace sprites {

SpritePtr FromFunction(const std::string& name, int w, int h, const std::function<Color(float, float)>& f) {
  auto s = std::make_shared<Sprite>();
  s->name = name;
  s->width = std::max(1, w);
  s->height = std::max(1, h);
  s->pixels.resize(size_t(s->width) * s->height);
  for (int y = 0; y < s->height; ++y)
    for (int x = 0; x < s->width; ++x) s->pixels[size_t(y) * s->width + x] = Pack(f(x + 0.5f, y + 0.5f));
  s->id = g_nextId++;
  return s;
}

SpritePtr Solid(const std::string& name, int w, int h, Color c) {
  return FromFunction(name, w, h, [c](float, float) { return c; });
}

SpritePtr RoundedRect(const std::string& name, int w, int h, float radius, Color fill, float outline, Color outlineColor) {
  // A radius beyond half the shorter side would make the corner centres cross in RoundedDist.
  radius = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
  auto s = FromFunction(name, w, h, [=](float x, float y) {
    float d = RoundedDist(x, y, float(w), float(h), radius);
    float a = Coverage(d);
    Color c = fill;
    if (outline > 0) {
      // With outline 5, a pixel 10 inside the edge gets 1 and shows the fill, while one 2 inside
      // gets 0 and shows the outline colour.
      float inner = Coverage(d + outline);  // 1 well inside the outline band
      c = Color::Lerp(outlineColor, fill, inner);
    }
    c.a *= a;
    return c;
  });
  // Covers the curve and the outline band, so neither is distorted when the sprite is stretched.
  SetBorder(*s, std::ceil(radius + outline));
  return s;
}

SpritePtr GradientRoundedRect(const std::string& name, int w, int h, float radius, Color top, Color bottom) {
  radius = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
  auto s = FromFunction(name, w, h, [=](float x, float y) {
    Color c = Color::Lerp(top, bottom, y / h);
    c.a *= Coverage(RoundedDist(x, y, float(w), float(h), radius));
    return c;
  });
  SetBorder(*s, std::ceil(radius));
  return s;
}

SpritePtr Shadow(const std::string& name, int w, int h, float radius, float blur) {
  auto s = FromFunction(name, w, h, [=](float x, float y) {
    float d = RoundedDist(x, y, float(w), float(h), radius + blur) + blur;
    // Smooth fall-off from the inner rectangle out to the edge.
    float t = std::clamp(1.0f - (d + blur) / std::max(1.0f, blur), 0.0f, 1.0f);
    t = t * t * (3 - 2 * t);
    return Color(0, 0, 0, t);
  });
  SetBorder(*s, std::ceil(radius + blur * 2));
  return s;
}

SpritePtr Circle(const std::string& name, int diameter, Color c) {
  float r = diameter * 0.5f;
  return FromFunction(name, diameter, diameter, [=](float x, float y) {
    float d = std::sqrt((x - r) * (x - r) + (y - r) * (y - r)) - r;
    Color o = c;
    o.a *= Coverage(d);
    return o;
  });
}

SpritePtr Glow(const std::string& name, int diameter, Color c) {
  float r = diameter * 0.5f;
  return FromFunction(name, diameter, diameter, [=](float x, float y) {
    float d = std::sqrt((x - r) * (x - r) + (y - r) * (y - r)) / r;
    float t = std::clamp(1.0f - d, 0.0f, 1.0f);
    Color o = c;
    // Squaring gathers the light at the centre: halfway to the rim alpha is a quarter.
    o.a *= t * t;
    return o;
  });
}

void Register(SpritePtr s) {
  if (!s) return;
  std::lock_guard<std::mutex> g(g_lock);
  // A repeated name replaces the earlier entry; holders of the old pointer keep their sprite.
  Registry()[s->name] = std::move(s);
}

SpritePtr Get(const std::string& name) {
  // Must run before g_lock is taken: it calls Register, which locks the same non-recursive mutex.
  // A base name registered before the first Get is overwritten here.
  EnsureBaseSet();
  std::lock_guard<std::mutex> g(g_lock);
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second;
}

}  // namespace sprites

namespace {
void EnsureBaseSet() {
  static std::once_flag once;
  // Threads that arrive during the first build wait for it, so none looks up a half-filled set.
  std::call_once(once, [] {
    using namespace sprites;
    // Drawn at twice the canvas size so they stay crisp on high-DPI outputs.
    auto hi = [](SpritePtr s) { s->pixelsPerUnit = 2; return s; };
    Register(hi(RoundedRect("UI/Panel", 96, 96, 40)));
    Register(hi(GradientRoundedRect("UI/Button", 96, 96, 28, Color(1, 1, 1, 1), Color(0.86f, 0.87f, 0.9f, 1))));
    Register(hi(RoundedRect("UI/Pill", 64, 64, 32)));
    Register(hi(RoundedRect("UI/Outline", 96, 96, 28, Color(1, 1, 1, 0), 5, Color::White())));
    Register(hi(Circle("UI/Round", 128)));
    Register(Glow("UI/Glow", 128));
    Register(hi(Shadow("UI/Shadow", 128, 128, 24, 20)));
    Register(Solid("UI/White", 4, 4));
  });
}
}  // namespace

}  // namespace engine::ui
