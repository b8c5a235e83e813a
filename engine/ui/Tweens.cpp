// Colour and fade tweens: component tweens of the core that read the start value when they first
// run, so a fade chained after another continues from where that one ended.
#include "engine/ui/Tweens.h"

#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

TweenPtr ColorTo(Graphic* g, Color to, float duration) {
  auto from = std::make_shared<Color>();
  return Tween::OfComponent(
      g, [g, from] { *from = g->color; }, [g, from, to](float k) { g->color = Color::Lerp(*from, to, k); }, duration);
}

TweenPtr Fade(Graphic* g, float alpha, float duration) {
  auto from = std::make_shared<float>(0.0f);
  return Tween::OfComponent(
      g, [g, from] { *from = g->color.a; }, [g, from, alpha](float k) { g->color.a = *from + (alpha - *from) * k; },
      duration);
}

TweenPtr Fade(CanvasGroup* g, float alpha, float duration) {
  auto from = std::make_shared<float>(0.0f);
  return Tween::OfComponent(
      g, [g, from] { *from = g->alpha; }, [g, from, alpha](float k) { g->alpha = *from + (alpha - *from) * k; },
      duration);
}

}  // namespace engine::ui
