// Composition root of the game process.
#include "app/Game.h"

#include <cstdio>

#include "app/Commands.h"
#include "app/MainScene.h"
#include "app/ScriptBots.h"
#include "app/SettingsTable.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"

namespace app {

void DefineAllSettingsForHelp() { DefineAllSettings(); }

int RunGame(std::vector<std::string>& args) {
  using namespace engine;
  CommonStartup(args);
  EngineOptions opts;
  opts.headless = TakeFlag(args, "--headless");
  opts.fixedStep = TakeFlag(args, "--fixed-step");
  std::string v;
  if (TakeOption(args, "--frames", v)) opts.maxFrames = std::atoll(v.c_str());
  if (TakeOption(args, "--seconds", v)) opts.maxSeconds = std::atof(v.c_str());
  std::string script;
  TakeOption(args, "--script", script);
  for (auto& a : args) Log::Warning("unknown option ignored: ", a);

  std::printf("whirlbump: settings %s/settings.json, saves %s, logs %s\n", Paths::ConfigDir().c_str(),
              Paths::DataDir().c_str(), Paths::StateDir().c_str());
  std::fflush(stdout);

  Engine& engine = Engine::Instance();
  engine.Configure(opts);
  if (!script.empty()) RegisterScriptBots();
  PlatformSetup platform{opts.headless, script};
  if (!StartPlatform(platform)) return 1;
  BuildMainScene();
  int code = engine.Run();
  StopMainScene();
  engine.Shutdown();
  return code;
}

}  // namespace app
