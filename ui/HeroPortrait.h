// Small pictures of the heroes as each role drives them (the body in the role's colour family),
// for the results rows and the winner's card: the hero model drawn once through a camera like the
// shop's and baked small into one sprite per role id, so pictures never hold more than six
// sprites however many matches are played.
#pragma once
#include "engine/ui/Sprite.h"

namespace heroportrait {

// Side of a picture in pixels (drawn at half that in canvas units, crisp on large screens).
inline constexpr int kPixels = 128;

// Role `roleId` (1 to 6) driving hero `modelId`: that role's sprite, drawn again only when the
// role's hero has changed since. Null without a renderer, for an id outside 1 to 6, or when the
// hero does not exist.
engine::ui::SpritePtr Of(int roleId, int modelId);

// Forgets the pictures (tests; a renderer made anew).
void Reset();

}  // namespace heroportrait
