// Tweens of the UI toolkit's drawn elements: colour and alpha of graphics, alpha of canvas
// groups. They belong to the element's object and die with the element (engine/core/Tween.h).
#pragma once
#include "engine/core/Tween.h"

namespace engine::ui {

class Graphic;
class CanvasGroup;

TweenPtr ColorTo(Graphic* g, Color to, float duration);
TweenPtr Fade(Graphic* g, float alpha, float duration);
TweenPtr Fade(CanvasGroup* g, float alpha, float duration);

}  // namespace engine::ui
