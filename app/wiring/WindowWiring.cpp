// The menu's resolution switch on a desktop: the game's window through its sizes and fullscreen,
// or, headless, the offscreen frame (where fullscreen is refused).
#include "app/wiring/Wiring.h"
#include "data/GameConfig.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"

namespace wiring {

void WindowWiring(engine::PlatformWindow& window, engine::Renderer& renderer, bool windowed) {
  GameConfig::Display d;
  d.displayBounds = [&window, windowed](int& bw, int& bh) { return windowed && window.DisplayBounds(bw, bh); };
  d.setWindow = [&window, &renderer, windowed](int sw, int sh, bool full) {
    if (!windowed) return !full && renderer.CreateOffscreen(sw, sh);
    if (full) {
      window.SetFullscreen(true);
      return window.fullscreen();
    }
    return window.SetWindowSize(sw, sh);
  };
  GameConfig::SetDisplay(std::move(d));
}

}  // namespace wiring
