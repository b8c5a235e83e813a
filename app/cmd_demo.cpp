// "whirlbump demo": the platform showcase scene, in a window or headless with a script.
#include <cstdio>

#include "app/Commands.h"
#include "app/MainScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/RenderDemo.h"

namespace app {
namespace {

// Builds and runs the showcase scene once, from command line to exit code. The flags become engine
// options first, because the engine is configured before the platform starts and the scene is
// built only once the platform is up; a platform that fails to start ends the command with 1. The
// frame loop then runs to its end, and the scene is reset while the engine still stands, before
// the shutdown.
int RunDemo(const Args& args) {
  using namespace engine;
  CommonStartup(args, !args.Has("--verbose"));
  EngineOptions opts;
  opts.headless = args.Has("--headless");
  opts.fixedStep = args.Has("--fixed-step");
  const bool still = args.Has("--still");
  opts.maxFrames = args.Int("--frames", -1);
  opts.maxSeconds = args.Real("--seconds", -1);
  const std::string script = args.Text("--script");
  // The value -1 means a bound was not given, since the accepted values are above zero. A headless
  // run with neither script nor bound stops after 120 frames; with a script no bound is added.
  if (opts.headless && script.empty() && opts.maxFrames < 0 && opts.maxSeconds < 0) opts.maxFrames = 120;
  Engine& engine = Engine::Instance();
  engine.Configure(opts);
  if (!StartPlatform(PlatformSetup{opts.headless, script})) return 1;
  demo::Build(!still);
  int code = engine.Run();
  Scene::Reset();
  engine.Shutdown();
  return code;
}

CommandRegistrar reg({
    "demo",
    "the platform showcase scene: models, particles, trails, widgets",
    {
        FlagOption("--headless", "no window: offscreen renderer, silent audio (120 frames unless bounded)"),
        IntOption("--frames", "N", 1, 1000000000, "stop after N frames"),
        RealOption("--seconds", "S", 0.001, 1e7, "stop after S seconds of scene time"),
        FlagOption("--fixed-step", "advance time by exactly one frame per frame (no waiting)"),
        TextOption("--script", "FILE", "feed timed keys, pointer actions and screenshots from FILE", CheckReadableFile),
        FlagOption("--still", "nothing moves by itself (for comparable screenshots)"),
        FlagOption("--verbose", "print info lines too, not only warnings"),
    },
    "  whirlbump demo\n"
    "  whirlbump demo --headless --fixed-step --still --script shots.txt\n",
    RunDemo,
});

}  // namespace
}  // namespace app
