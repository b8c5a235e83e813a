// Sub-commands of the whirlbump binary ("sim", "lan-host", ...). Each lives in its own file of
// app/ and registers itself at start-up; the plain command runs the game.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace app {

struct Command {
  std::string name;
  std::string summary;
  // Arguments after the command name; returns the process exit code.
  std::function<int(const std::vector<std::string>& args)> run;
};

// Registration from a static object in the command's file.
struct CommandRegistrar {
  explicit CommandRegistrar(Command c);
};
const std::vector<Command>& Commands();

// Common start-up of every command: settings file, --set overrides, log file, directories.
// Removes the options it understood from args.
void CommonStartup(std::vector<std::string>& args, bool quiet = false);

// Small helpers for parsing "--name value" options.
bool TakeFlag(std::vector<std::string>& args, const std::string& flag);
bool TakeOption(std::vector<std::string>& args, const std::string& flag, std::string& value);

}  // namespace app
