// Sub-commands of the whirlbump binary ("sim", "lan-host", ...) and the command line they share.
// Each command lives in its own file of app/ and registers itself at start-up with the options it
// takes; the plain command (no name) runs the game. Parsing is strict: an unknown command or
// option, a missing value or a number that is not one is an error that names it (exit 2), so a
// typo never starts something the user did not ask for.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace app {

struct Option {
  enum class Kind { Flag, Int, Real, Text };
  std::string name;   // "--frames"
  Kind kind = Kind::Flag;
  std::string value;  // what the value is called in the help ("N", "FILE"); empty for a flag
  std::string help;
  double min = 0, max = 0;  // Int and Real: the inclusive range
  bool repeatable = false;
  // Text: a further check of the value; returns why it is refused, or "" when it is fine.
  std::function<std::string(const std::string&)> check;
};

// Option builders, so a command's table reads as one line an option.
Option FlagOption(std::string name, std::string help);
Option IntOption(std::string name, std::string value, int64_t min, int64_t max, std::string help);
Option RealOption(std::string name, std::string value, double min, double max, std::string help);
Option TextOption(std::string name, std::string value, std::string help,
                  std::function<std::string(const std::string&)> check = {}, bool repeatable = false);
// A check for options that name a file to read: "" when it is a readable regular file.
std::string CheckReadableFile(const std::string& path);
// A check for options that name a file to write: "" when the name is one (not empty, no folder).
std::string CheckOutputFile(const std::string& path);

// The options of one command line after parsing: every value already checked and converted.
class Args {
 public:
  bool Has(const std::string& name) const { return _values.count(name) > 0; }
  int64_t Int(const std::string& name, int64_t fallback) const;
  double Real(const std::string& name, double fallback) const;
  std::string Text(const std::string& name, const std::string& fallback = "") const;
  // Every value of a repeatable option, in the order given.
  std::vector<std::string> All(const std::string& name) const;
  const std::vector<std::string>& Positional() const { return _positional; }

  // Filled by the parser (and by tests that build one by hand).
  void Add(const std::string& name, const std::string& text) { _values[name].push_back(text); }
  void AddPositional(const std::string& text) { _positional.push_back(text); }

 private:
  std::map<std::string, std::vector<std::string>> _values;
  std::vector<std::string> _positional;
};

struct Command {
  std::string name;     // "" for the game itself
  std::string summary;  // one line, in the global help's list of commands
  std::vector<Option> options;
  std::string examples;  // lines of "whirlbump ..." shown by --help
  std::function<int(const Args&)> run;
  // Operands after the options ("FILE..."): what they are called in the help, and how many.
  std::string operands;
  int minOperands = 0, maxOperands = 0;
  // --settings and --set: every command reads the settings.
  bool settingsOptions = true;
  // Rules between options, or against the game's data, checked once the line is parsed and
  // before anything starts: why the line is refused, or "".
  std::function<std::string(const Args&)> check;
};

// Registration from a static object in the command's file.
struct CommandRegistrar {
  explicit CommandRegistrar(Command c);
};
const std::vector<Command>& Commands();
const Command* FindCommand(const std::string& name);

// The game's own command line (options of the plain command).
const Command& GameCommand();

// Parses args against the command's options (and the shared ones). On failure returns false with
// a message that names the offending argument.
bool ParseArgs(const Command& cmd, const std::vector<std::string>& args, Args& out, std::string& error);

// Prints "whirlbump CMD: message", the usage and where the options are listed to stderr, and
// returns 2: a wrong command line, found after parsing.
int UsageError(const Command& cmd, const std::string& message);

// "usage: ..." lines of a command; the whole --help text of a command.
std::string UsageText(const Command& cmd);
std::string HelpText(const Command& cmd);

// The whole command line: dispatches to a command, prints help, version or errors. Returns the
// process's exit code (2 for a wrong command line).
int RunCommandLine(const std::vector<std::string>& args, const std::string& versionLine);

// Common start-up of every command: settings file, --set overrides, log file, directories.
void CommonStartup(const Args& args, bool quiet = false);

}  // namespace app
