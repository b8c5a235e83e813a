// Platform start-up of a game run: window or offscreen target, audio, scripted driver. The
// order the systems are added is the order they see each frame: window events, then the
// script, then the UI routes what both fed; tweens and audio after the components; the
// renderer last.
#include <string>

#include "app/MainScene.h"
#include "app/wiring/Wiring.h"
#include "engine/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "engine/ScriptDriver.h"
#include "engine/core/Settings.h"
#include "engine/core/Tween.h"
#include "engine/ui/UISystem.h"

namespace app {

namespace {
struct PlatformParts {
  engine::PlatformWindow window;
  engine::Renderer renderer;
  engine::AudioMixer audio;
  engine::ScriptDriver script;
  engine::TweenSystem tweens;
};
PlatformParts& Parts() {
  static PlatformParts* p = new PlatformParts();  // lives to the end of the process
  return *p;
}
}  // namespace

bool StartPlatform(const PlatformSetup& setup) {
  using namespace engine;
  auto& s = Settings::Instance();
  auto& p = Parts();
  auto& engine = Engine::Instance();
  int w = s.GetInt("display.width", 1280), h = s.GetInt("display.height", 720);
  if (w < 320 || h < 200) {
    Log::Warning("display size ", w, "x", h, " too small; using 1280x720");
    w = 1280;
    h = 720;
  }
  bool windowed = false;
  if (!setup.headless) {
    WindowOptions o;
    o.width = w;
    o.height = h;
    o.fullscreen = s.GetBool("display.fullscreen", false);
    o.renderer = s.Get("display.renderer", "auto");
    windowed = p.window.Open(o, p.renderer);
    if (!windowed) {
      Log::Error("no window could be opened; run with --headless to play without a display");
      return false;
    }
    // Without a display the window would open where nobody sees it: a game running until it
    // is killed.
    if (p.window.OnUnaskedInvisibleDriver()) {
      Log::Error("no display to open the window on (is DISPLAY or WAYLAND_DISPLAY set?); "
                 "run with --headless to play without one");
      return false;
    }
    engine.AddSystem(&p.window);
  } else {
    if (!p.renderer.CreateOffscreen(w, h)) return false;
  }
  // The menu's resolution switch steps this window through sizes and fullscreen; headless it
  // resizes the offscreen frame, and fullscreen is refused.
  wiring::WindowWiring(p.window, p.renderer, windowed);
  if (!setup.scriptPath.empty()) {
    if (!p.script.Load(setup.scriptPath)) return false;
    p.script.SetRenderer(&p.renderer);
    engine.AddSystem(&p.script);
  }
  engine.AddSystem(&ui::UISystem::Instance());
  engine.AddSystem(&p.tweens);
  // Headless runs are silent; a machine without a sound device is silent too.
  p.audio.Open(setup.headless);
  engine.AddSystem(&p.audio);
  engine.AddSystem(&p.renderer);
  return true;
}

}  // namespace app
