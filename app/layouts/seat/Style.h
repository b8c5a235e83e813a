// Building blocks of the seat panel and the in-match panel: colours, sprites and the few element
// kinds both screens are made of (panels, labels, round and pill buttons, key caps).
#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/UI.h"

namespace layouts::style {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// Palette.
inline Color Ink() { return Color(0.06f, 0.07f, 0.12f, 1); }
inline Color Card() { return Color(0.11f, 0.13f, 0.21f, 0.94f); }
inline Color Glass(float a = 0.16f) { return Color(1, 1, 1, a); }
inline Color Shade(float a = 0.45f) { return Color(0, 0, 0, a); }
inline Color Gold() { return Color(1.0f, 0.80f, 0.26f, 1); }
inline Color TextLight() { return Color(0.96f, 0.97f, 1.0f, 1); }
inline Color TextDim() { return Color(0.72f, 0.76f, 0.88f, 1); }

// Registers the sprites these screens use (once).
void EnsureSprites();

// Places o inside its parent: anchor and pivot at `anchor` (0..1 each), offset in canvas units.
void Place(GameObject* o, Vec2 anchor, Vec2 offset);

engine::ui::Image* AddImage(GameObject* o, const std::string& sprite, Color c, bool sliced = true);
// A label child filling its parent unless size is given.
GameObject* Label(GameObject* parent, const std::string& name, const std::string& text, int size, Color c,
                  bool bold = false, Vec2 box = {0, 0});
// A label whose text comes from the language data when the screen is created.
GameObject* KeyLabel(GameObject* parent, const std::string& name, const std::string& key, int size, Color c,
                     bool bold = false, Vec2 box = {0, 0});
// A button: an image with a Button; `sprite` "UI/Round" for round ones, "UI/Pill" for pills.
GameObject* Button(GameObject* parent, const std::string& name, Vec2 size, const std::string& sprite, Color c);
// A small key cap ("Q") with a caption under it.
GameObject* KeyCap(GameObject* parent, const std::string& name, const std::string& key, const std::string& captionKey);

}  // namespace layouts::style
