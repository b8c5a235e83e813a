// Seat and in-match panel building blocks.
#include "app/layouts/seat/Style.h"

#include "ui/TextFit.h"
#include "ui/ViewBits.h"

namespace layouts::style {

using namespace engine;
using namespace engine::ui;

// Builds the UI nodes the seat and in-match panels are made of. The element helpers create a child
// node, attach its components and return the node, so the caller can position it with Place or
// adjust its components. KeyLabel extends Label, and KeyCap combines both with AddImage. Sprites
// are looked up by name while a node is built, so EnsureSprites has to run before a helper uses a
// "Seat/" name.
void EnsureSprites() {
  // "Seat/Card" stands for the whole set: once it is registered, the rest is skipped too.
  if (sprites::Get("Seat/Card")) return;
  sprites::Register(sprites::RoundedRect("Seat/Card", 96, 96, 28));
  sprites::Register(sprites::GradientRoundedRect("Seat/Fill", 96, 192, 28, Color(1, 1, 1, 1), Color(0.58f, 0.58f, 0.62f, 1)));
  sprites::Register(sprites::RoundedRect("Seat/Key", 48, 48, 10, Color(1, 1, 1, 1), 3, Color(0.8f, 0.8f, 0.85f, 1)));
  sprites::Register(sprites::Circle("Seat/Ring", 256, Color(1, 1, 1, 1)));
  sprites::Register(sprites::GradientRoundedRect("Seat/Gold", 96, 96, 44, Color(1.0f, 0.88f, 0.42f, 1), Color(0.95f, 0.62f, 0.12f, 1)));
  sprites::Register(sprites::Glow("Seat/Glow", 256, Color(1, 1, 1, 1)));
}

// With anchor {0.5, 0} and offset {0, 2}, as for KeyCap's caption, the node's bottom edge sits 2
// units above its parent's bottom edge, centred.
void Place(GameObject* o, Vec2 anchor, Vec2 offset) {
  RectTransform* rt = RT(o);
  rt->SetAnchor(anchor);
  rt->SetAnchoredPosition(offset);
}

Image* AddImage(GameObject* o, const std::string& sprite, Color c, bool sliced) {
  auto* img = o->AddComponent<Image>();
  img->sprite = sprite.empty() ? nullptr : sprites::Get(sprite);
  // The null test comes before hasBorder() because an empty name leaves no sprite; such an image
  // is drawn Simple.
  img->type = sliced && img->sprite && img->sprite->hasBorder() ? ImageType::Sliced : ImageType::Simple;
  img->color = c;
  return img;
}

GameObject* Label(GameObject* parent, const std::string& name, const std::string& text, int size, Color c, bool bold,
                  Vec2 box) {
  GameObject* o = CreateUIObject(name, parent, box);
  // Both sizes must be unset to stretch; a box with just one positive side keeps its given size.
  if (box.x <= 0 && box.y <= 0) RT(o)->Stretch();
  auto* t = o->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = c;
  t->bold = bold;
  t->alignment = TextAnchor::MiddleCenter;
  t->horizontalOverflow = HorizontalWrap::Overflow;
  o->AddComponent<TextFit>();
  return o;
}

GameObject* KeyLabel(GameObject* parent, const std::string& name, const std::string& key, int size, Color c, bool bold,
                     Vec2 box) {
  GameObject* o = Label(parent, name, "", size, c, bold, box);
  o->AddComponent<TextKey>()->key = key;
  return o;
}

GameObject* Button(GameObject* parent, const std::string& name, Vec2 size, const std::string& sprite, Color c) {
  GameObject* o = CreateUIObject(name, parent, size);
  AddImage(o, sprite, c);
  // The qualified name is needed: here plain Button means this function, which hides the component
  // type.
  o->AddComponent<engine::ui::Button>();
  return o;
}

GameObject* KeyCap(GameObject* parent, const std::string& name, const std::string& key, const std::string& captionKey) {
  // The 70 units of height hold the 44 cap, a gap of 4, the 20 caption and 2 below it.
  GameObject* box = CreateUIObject(name, parent, {74, 70});
  GameObject* cap = CreateUIObject("Cap", box, {44, 44});
  Place(cap, {0.5f, 1}, {0, 0});
  AddImage(cap, "Seat/Key", Color(1, 1, 1, 0.92f));
  Label(cap, "Key", key, 24, Ink(), true);
  // Captions sit on the seat's colour: light text with a dark edge reads on every family and
  // on the bare card alike.
  GameObject* c = KeyLabel(box, "Caption", captionKey, 16, TextLight(), true, {74, 20});
  auto* t = c->GetComponent<Text>();
  t->outline = 1.5f;
  t->outlineColor = Color(0.03f, 0.04f, 0.08f, 0.75f);
  Place(c, {0.5f, 0}, {0, 2});
  return box;
}

}  // namespace layouts::style
