// Sprites and element builders of the menu and results screens.
#include "app/layouts/main/MenuStyle.h"

#include <algorithm>
#include <cmath>

#include "ui/ResaultTitle.h"
#include "ui/TextFit.h"

namespace layouts::menu {

using namespace engine;
using namespace engine::ui;

namespace {
// Draws the menu's star and lock shapes by sampling them point by point, registers them with the
// rounded boxes under "Menu/" names, and builds small trees of UI objects from those sprites. Box
// and Fill make and place an object, Img and Label give it a picture or text, and the button,
// card, star row and focus ring are put together from these. The sprite registry is the shared
// state: Img looks a name up at the moment it is called, so EnsureSprites has to run before a
// builder asks for a "Menu/" sprite.
constexpr float kPi = 3.14159265f;

// Inside test of a five-pointed star centred at (0.5, 0.5) in unit coordinates.
bool InStar(float x, float y) {
  // The vertical centre is 0.52, so the point towards y = 0 ends at 0.52 - 0.48 = 0.04. dy grows
  // as y falls, which makes that direction the angle 0 once the quarter turn is taken off below.
  float dx = x - 0.5f, dy = 0.52f - y;
  float r = std::sqrt(dx * dx + dy * dy);
  float a = std::atan2(dy, dx) - kPi / 2;
  float sector = 2 * kPi / 5;
  // fmod keeps the sign of its first argument and a can be negative, hence the added sector and
  // second fmod. For a = -90 degrees: -18, then 54, so t = 54 / 72 = 0.75.
  float t = std::fmod(std::fmod(a, sector) + sector, sector) / sector;  // 0..1 within a point
  float outer = 0.48f, inner = 0.20f;
  // Edge of the star between an outer and an inner vertex, in polar form (close enough to a
  // straight edge at this size).
  float k = std::abs(t - 0.5f) * 2;  // 1 at the points, 0 between them
  // The exponent above 1 pulls the sides inwards between the points. With t = 0.75, k is 0.5 and
  // the edge lies at 0.20 + 0.28 * 0.218, about 0.26.
  float edge = inner + (outer - inner) * std::pow(k, 2.2f);
  return r <= edge;
}

// Scales alpha alone; the colour stays as it is, so half covered rim pixels don't turn dark.
Color Coverage(float cover, Color c) { return Color(c.r, c.g, c.b, c.a * cover); }

SpritePtr StarSprite(const std::string& name, int size) {
  // Takes 16 samples per pixel, at offsets from -0.375 to 0.375 around px and py, to smooth the
  // rim: 8 hits give alpha 0.5. The star is white so that one sprite serves both the gold and the
  // dim stars.
  return sprites::FromFunction(name, size, size, [size](float px, float py) {
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy)
      for (int sx = 0; sx < 4; ++sx)
        hits += InStar((px - 0.5f + (sx + 0.5f) / 4) / size, (py - 0.5f + (sy + 0.5f) / 4) / size);
    return Coverage(hits / 16.0f, Color::White());
  });
}

SpritePtr LockSprite(const std::string& name, int size) {
  return sprites::FromFunction(name, size, size, [size](float px, float py) {
    int hits = 0;
    for (int sy = 0; sy < 3; ++sy)
      for (int sx = 0; sx < 3; ++sx) {
        float x = (px - 0.5f + (sx + 0.5f) / 3) / size, y = (py - 0.5f + (sy + 0.5f) / 3) / size;
        // Body: rounded rectangle in the lower part; shackle: a ring on top.
        bool body = x > 0.18f && x < 0.82f && y > 0.45f && y < 0.92f;
        // The ring is centred on the body's upper edge and runs on to y = 0.47, a little into the
        // body, so no gap opens between the two.
        float cx = x - 0.5f, cy = y - 0.45f;
        float rr = std::sqrt(cx * cx + cy * cy);
        bool shackle = y < 0.47f && rr > 0.17f && rr < 0.27f;
        float kx = x - 0.5f, ky = y - 0.66f;
        bool keyhole = (kx * kx + ky * ky < 0.004f) || (std::abs(kx) < 0.025f && y > 0.66f && y < 0.8f);
        // The keyhole is cut out of the body alone. Each sample counts once even where body and
        // shackle overlap, which keeps hits within the 9 that the coverage is divided by.
        hits += (body && !keyhole) || shackle;
      }
    return Coverage(hits / 9.0f, Color::White());
  });
}
}  // namespace

void EnsureSprites() {
  // "Menu/Tile" stands for the whole set: once it is there, nothing below runs. A new sprite
  // therefore belongs after this check, along with the others.
  if (sprites::Get("Menu/Tile")) return;
  sprites::Register(sprites::RoundedRect("Menu/Tile", 72, 72, 22));
  sprites::Register(sprites::GradientRoundedRect("Menu/Face", 72, 144, 18, Color(1, 1, 1, 1), Color(0.70f, 0.72f, 0.80f, 1)));
  sprites::Register(sprites::RoundedRect("Menu/Card", 96, 96, 30));
  sprites::Register(sprites::RoundedRect("Menu/Edge", 96, 96, 30, Color(1, 1, 1, 0), 2, Color(1, 1, 1, 1)));
  sprites::Register(sprites::RoundedRect("Menu/Ring", 64, 64, 18, Color(1, 1, 1, 0), 4, Color(1, 1, 1, 1)));
  sprites::Register(sprites::GradientRoundedRect("Menu/Coin", 64, 64, 32, Color(1.0f, 0.90f, 0.45f, 1), Color(0.93f, 0.60f, 0.10f, 1)));
  sprites::Register(sprites::GradientRoundedRect("Menu/Sky", 8, 256, 0, Color(0.07f, 0.10f, 0.24f, 1), Color(0.02f, 0.03f, 0.08f, 1)));
  sprites::Register(sprites::GradientRoundedRect("Menu/Bar", 64, 32, 16, Color(0.55f, 1.0f, 0.45f, 1), Color(0.20f, 0.72f, 0.30f, 1)));
  sprites::Register(StarSprite("Menu/Star", 96));
  sprites::Register(LockSprite("Menu/Lock", 96));
}

GameObject* Box(GameObject* parent, const std::string& name, Vec2 size, Vec2 anchor, Vec2 offset) {
  GameObject* o = CreateUIObject(name, parent, size);
  auto* rt = RT(o);
  rt->SetAnchor(anchor);
  rt->SetSize(size);
  rt->SetAnchoredPosition(offset);
  return o;
}

GameObject* Fill(GameObject* parent, const std::string& name, float inset) {
  GameObject* o = CreateUIObject(name, parent);
  auto* rt = RT(o);
  rt->Stretch();
  // On a stretched object sizeDelta is the difference from the parent's size, so an inset of 10
  // gives -20, 10 for each side. A negative inset makes the child larger than its parent.
  rt->sizeDelta = Vec2(-2 * inset, -2 * inset);
  return o;
}

Image* Img(GameObject* o, const std::string& sprite, Color c, bool sliced) {
  // Reuses an Image that is already there, so a second call restyles the object instead of adding
  // another component.
  auto* img = o->GetComponent<Image>();
  if (!img) img = o->AddComponent<Image>();
  img->sprite = sprite.empty() ? nullptr : sprites::Get(sprite);
  // Slicing needs a sprite with a border; without one, or with no sprite at all, the type falls
  // back to Simple whatever the caller asked for.
  img->type = sliced && img->sprite && img->sprite->hasBorder() ? ImageType::Sliced : ImageType::Simple;
  img->color = c;
  return img;
}

GameObject* Label(GameObject* parent, const std::string& name, const std::string& text, int size, Color c, Vec2 box,
                  bool bold, TextAnchor align, const std::string& key) {
  // A box width of 0 means "fill the parent", and the box height is then ignored.
  GameObject* o = box.x > 0 ? CreateUIObject(name, parent, box) : Fill(parent, name);
  auto* t = o->AddComponent<Text>();
  t->text = key.empty() ? text : T(key, text);
  t->fontSize = size;
  t->color = c;
  t->bold = bold;
  t->alignment = align;
  if (!key.empty()) o->tag = "lang:" + key;
  o->AddComponent<TextFit>();
  return o;
}

GameObject* Btn(GameObject* parent, const std::string& name, Vec2 size, const std::string& sprite, Color c,
                const std::string& caption, int captionSize, Color captionColor, const std::string& key) {
  GameObject* o = CreateUIObject(name, parent, size);
  Img(o, sprite, c);
  o->AddComponent<engine::ui::Button>();
  // A key without a caption is enough to create the label; its fallback text is then empty.
  if (!caption.empty() || !key.empty()) {
    GameObject* l = Label(o, "Text", caption, captionSize, captionColor, {0, 0}, true, TextAnchor::MiddleCenter, key);
    l->GetComponent<Text>()->horizontalOverflow = HorizontalWrap::Overflow;
    // A little air at the ends, so a caption fitted to its box keeps off the button's rim.
    RT(l)->sizeDelta = Vec2(-20, 0);
  }
  return o;
}

GameObject* CardBox(GameObject* parent, const std::string& name, Vec2 size, Vec2 offset) {
  GameObject* card = Box(parent, name, size, {0.5f, 0.5f}, offset);
  // Shadow, body and edge are added from back to front, and callers hang their content on the
  // returned card after them. The shadow reaches 18 units past each side; it and the edge take no
  // touches, which leaves those to the body.
  GameObject* shadow = Fill(card, "Shadow", -18);
  shadow->transform.localPosition = Vec3(0, -8, 0);
  Img(shadow, "UI/Shadow", Color(0, 0, 0, 0.55f))->raycastTarget = false;
  GameObject* body = Fill(card, "Body");
  Img(body, "Menu/Card", CardColor());
  GameObject* edge = Fill(card, "Edge");
  Img(edge, "Menu/Edge", Color(CardEdge().r, CardEdge().g, CardEdge().b, 0.55f))->raycastTarget = false;
  return card;
}

GameObject* Backdrop(GameObject* parent, float alpha) {
  GameObject* o = Fill(parent, "Backdrop");
  Img(o, "", Color(0.01f, 0.02f, 0.06f, alpha));
  return o;
}

GameObject* StarRow(GameObject* parent, const std::string& name, float starSize, float gap) {
  GameObject* row = Box(parent, name, {starSize * 3 + gap * 2, starSize});
  for (int i = 0; i < 3; ++i) {
    // With stars of 88 and a gap of 14 the row is 292 wide and the centres fall at -102, 0 and
    // 102.
    float x = (i - 1) * (starSize + gap);
    // The middle star sits a little higher and larger, as on a podium.
    float s = i == 1 ? starSize * 1.15f : starSize;
    float y = i == 1 ? starSize * 0.12f : 0;
    GameObject* bg = Box(row, "StarBg" + std::to_string(i + 1), {s, s}, {0.5f, 0.5f}, {x, y});
    Img(bg, "Menu/Star", Color(1, 1, 1, 0.16f), false)->raycastTarget = false;
    GameObject* st = Box(row, "Star" + std::to_string(i + 1), {s, s}, {0.5f, 0.5f}, {x, y});
    Img(st, "Menu/Star", GoldColor(), false)->raycastTarget = false;
  }
  return row;
}

GameObject* FocusRing(GameObject* parent, Vec2 size) {
  // The ring stands 6 units outside the given size on each side.
  GameObject* ring = Box(parent, "Focus", {size.x + 12, size.y + 12});
  Img(ring, "Menu/Ring", Color(138 / 255.0f, 1, 0, 1))->raycastTarget = false;
  ring->SetActive(false);
  return ring;
}

std::string T(const std::string& key, const std::string& fallback) { return ResaultTitle::TextOr(key, fallback); }

}  // namespace layouts::menu
