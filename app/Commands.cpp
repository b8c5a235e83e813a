// Command registry and the start-up shared by every command.
#include "app/Commands.h"

#include <algorithm>

#include "app/SettingsTable.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Settings.h"

namespace app {

static std::vector<Command>& Registry() {
  static std::vector<Command> v;
  return v;
}

CommandRegistrar::CommandRegistrar(Command c) { Registry().push_back(std::move(c)); }
const std::vector<Command>& Commands() { return Registry(); }

bool TakeFlag(std::vector<std::string>& args, const std::string& flag) {
  auto it = std::find(args.begin(), args.end(), flag);
  if (it == args.end()) return false;
  args.erase(it);
  return true;
}

bool TakeOption(std::vector<std::string>& args, const std::string& flag, std::string& value) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == flag && i + 1 < args.size()) {
      value = args[i + 1];
      args.erase(args.begin() + i, args.begin() + i + 2);
      return true;
    }
    if (args[i].rfind(flag + "=", 0) == 0) {
      value = args[i].substr(flag.size() + 1);
      args.erase(args.begin() + i);
      return true;
    }
  }
  return false;
}

void CommonStartup(std::vector<std::string>& args, bool quiet) {
  using namespace engine;
  DefineAllSettings();
  std::string file = Paths::ConfigDir() + "/settings.json";
  std::string v;
  if (TakeOption(args, "--settings", v)) file = v;
  Settings::Instance().LoadFile(file);
  while (TakeOption(args, "--set", v))
    if (!Settings::Instance().ApplyAssignment(v)) Log::Warning("--set expects name=value, got: ", v);
  Paths::Ensure(Paths::DataDir());
  Paths::Ensure(Paths::StateDir());
  Log::SetFile(Paths::StateDir() + "/whirlbump.log");
  if (quiet) Log::SetMinEcho(LogType::Warning);
  Log::Info("config: ", Paths::ConfigDir(), "  data: ", Paths::DataDir(), "  state (logs): ", Paths::StateDir());
}

}  // namespace app
