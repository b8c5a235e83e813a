// "whirlbump demo": the platform showcase scene, in a window or headless with a script.
#include <cstdio>

#include "app/Commands.h"
#include "app/MainScene.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/RenderDemo.h"

namespace app {
namespace {

int RunDemo(const std::vector<std::string>& argsIn) {
  using namespace engine;
  std::vector<std::string> args = argsIn;
  bool verbose = TakeFlag(args, "--verbose");  // info lines too (scripted runs read them)
  CommonStartup(args, !verbose);
  EngineOptions opts;
  opts.headless = TakeFlag(args, "--headless");
  opts.fixedStep = TakeFlag(args, "--fixed-step");
  bool still = TakeFlag(args, "--still");
  std::string v, script;
  if (TakeOption(args, "--frames", v)) opts.maxFrames = std::atoll(v.c_str());
  if (TakeOption(args, "--seconds", v)) opts.maxSeconds = std::atof(v.c_str());
  TakeOption(args, "--script", script);
  for (auto& a : args) Log::Warning("unknown option ignored: ", a);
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

CommandRegistrar reg({"demo", "platform showcase scene (--headless, --script FILE, --still, --frames N, --verbose)", RunDemo});

}  // namespace
}  // namespace app
