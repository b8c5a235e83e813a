// What the lower layers need of the platform and the screens, installed where they cannot link
// it: the user's locale (the player's data), the window's sizes (the resolution switch) and the
// advertisement screen (the advertising service).
#include "app/wiring/Wiring.h"
#include "data/Advertisement.h"
#include "data/GameConfig.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/UISystem.h"
#include "ui/AdScreen.h"

namespace wiring {

namespace {
// The "screen" of a desktop build is the game's window: its drawable size is the native
// resolution, and a lower resolution is drawn at that height and stretched over the window
// (the window keeps its size and place on the desktop). Without a window (headless runs) the
// size is the UI's and a new resolution is only logged.
engine::Renderer* WindowRenderer() {
  engine::Renderer* r = engine::Renderer::Current();
  return r && r->ok() && r->outputHeight() > 0 && !engine::Engine::Instance().headless() ? r : nullptr;
}

GameConfig::Display WindowDisplay() {
  GameConfig::Display d;
  d.currentSize = [](int& w, int& h) {
    if (engine::Renderer* r = WindowRenderer()) {
      w = r->outputWidth();
      h = r->outputHeight();
      return;
    }
    engine::Vec2 s = engine::ui::UISystem::Instance().ScreenSize();
    w = static_cast<int>(s.x);
    h = static_cast<int>(s.y);
  };
  d.setResolution = [](int w, int h, bool) {
    if (engine::Renderer* r = WindowRenderer()) {
      r->SetRenderHeight(h < r->outputHeight() ? h : 0);
      engine::Log::Info("display: drawing at ", r->width(), "x", r->height(), " in a window of ", r->outputWidth(), "x",
                        r->outputHeight());
      return;
    }
    engine::Log::Info("display: resolution ", w, "x", h, " (no window)");
  };
  return d;
}
}  // namespace

void PlatformWiring() {
  engine::InstallPlatformServices();
  GameConfig::SetPlatformDisplay(WindowDisplay());
  Advertisement::SetDefaultPresenter([](const std::string& placement, Advertisement::ResultCallback done) {
    return AdScreen::Open(placement, std::move(done)) != nullptr;
  });
}

}  // namespace wiring
