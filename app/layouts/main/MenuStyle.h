// Building blocks of the main menu and the results screen: palette, sprites made in code, and
// the few element kinds these screens are made of (boxes, labels, buttons, cards, stars).
#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/UI.h"

namespace layouts::menu {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// Palette: deep blue night with bright accents, readable across a room.
inline Color Ink() { return Color(0.05f, 0.06f, 0.11f, 1); }
inline Color CardColor() { return Color(0.10f, 0.12f, 0.21f, 0.96f); }
inline Color CardEdge() { return Color(0.36f, 0.42f, 0.66f, 1); }
inline Color Glass(float a = 0.10f) { return Color(1, 1, 1, a); }
inline Color Shade(float a = 0.5f) { return Color(0, 0, 0, a); }
inline Color GoldColor() { return Color(1.0f, 0.80f, 0.24f, 1); }
inline Color TextLight() { return Color(0.96f, 0.97f, 1.0f, 1); }
inline Color TextDim() { return Color(0.70f, 0.75f, 0.88f, 1); }
inline Color Good() { return Color(0.36f, 0.86f, 0.42f, 1); }
inline Color Bad() { return Color(0.95f, 0.33f, 0.33f, 1); }
inline Color Accent() { return Color(0.30f, 0.62f, 1.0f, 1); }

// Registers the sprites of these screens (once).
void EnsureSprites();

// A child box of the given size, anchored (with its pivot) at `anchor` of the parent, moved by offset.
GameObject* Box(GameObject* parent, const std::string& name, Vec2 size, Vec2 anchor = {0.5f, 0.5f},
                Vec2 offset = {0, 0});
// A child stretched over its parent, inset by `inset` canvas units on every side.
GameObject* Fill(GameObject* parent, const std::string& name, float inset = 0);
engine::ui::Image* Img(GameObject* o, const std::string& sprite, Color c, bool sliced = true);
// A label; `key` non-empty tags it "lang:<key>" so the menu rewrites it when the language changes.
GameObject* Label(GameObject* parent, const std::string& name, const std::string& text, int size, Color c,
                  Vec2 box, bool bold = false, engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleCenter,
                  const std::string& key = "");
// A button (image + Button) with an optional caption child "Text".
GameObject* Btn(GameObject* parent, const std::string& name, Vec2 size, const std::string& sprite, Color c,
                const std::string& caption = "", int captionSize = 26, Color captionColor = TextLight(),
                const std::string& key = "");
// A rounded card with a soft shadow and a thin light edge.
GameObject* CardBox(GameObject* parent, const std::string& name, Vec2 size, Vec2 offset = {0, 0});
// A dim layer over the whole parent that also takes the touches beneath it.
GameObject* Backdrop(GameObject* parent, float alpha = 0.55f);
// Three stars "Star1".."Star3" lit over dim ones, in a row centred in `parent`.
GameObject* StarRow(GameObject* parent, const std::string& name, float starSize, float gap);
// A thin ring drawn around a focusable row ("Focus", hidden).
GameObject* FocusRing(GameObject* parent, Vec2 size);
// The language text of key, or fallback when the language data has none.
std::string T(const std::string& key, const std::string& fallback);

}  // namespace layouts::menu
