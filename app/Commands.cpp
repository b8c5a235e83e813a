// Command registry, the strict command-line parser and the start-up shared by every command.
#include "app/Commands.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "app/SettingsTable.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"

namespace app {

// Keeps the table of commands, turns raw arguments into a checked Args and runs the chosen
// command. Static CommandRegistrar objects fill the list below, which is built on first use, so
// registration works whichever source file is initialised first. RunCommandLine picks the command,
// answers help and version, then goes through ParseArgs, the command's own check and its run; a
// refused line ends with code 2. A run such as the game's then calls CommonStartup, which relies
// on the parser having already checked the --set values.
static std::vector<Command>& Registry() {
  static std::vector<Command> v;
  return v;
}

CommandRegistrar::CommandRegistrar(Command c) { Registry().push_back(std::move(c)); }
const std::vector<Command>& Commands() { return Registry(); }

// The result points into the registry's vector, so a command registered after this call could move
// the others and leave the pointer dangling. With two commands of one name, the first registered
// is found.
const Command* FindCommand(const std::string& name) {
  for (const auto& c : Registry())
    if (c.name == name) return &c;
  return nullptr;
}

// Kind stays at its default, Flag, and value stays empty; HelpText takes the empty value as the
// sign to print the name alone.
Option FlagOption(std::string name, std::string help) {
  Option o;
  o.name = std::move(name);
  o.help = std::move(help);
  return o;
}

// The bounds share the double fields of real options. Whole numbers up to 2^53 are held exactly
// there; larger bounds may be rounded.
Option IntOption(std::string name, std::string value, int64_t min, int64_t max, std::string help) {
  Option o;
  o.name = std::move(name);
  o.kind = Option::Kind::Int;
  o.value = std::move(value);
  o.help = std::move(help);
  o.min = static_cast<double>(min);
  o.max = static_cast<double>(max);
  return o;
}

Option RealOption(std::string name, std::string value, double min, double max, std::string help) {
  Option o;
  o.name = std::move(name);
  o.kind = Option::Kind::Real;
  o.value = std::move(value);
  o.help = std::move(help);
  o.min = min;
  o.max = max;
  return o;
}

// An empty check accepts every text, since CheckValue calls it only when one is set.
Option TextOption(std::string name, std::string value, std::string help,
                  std::function<std::string(const std::string&)> check, bool repeatable) {
  Option o;
  o.name = std::move(name);
  o.kind = Option::Kind::Text;
  o.value = std::move(value);
  o.help = std::move(help);
  o.check = std::move(check);
  o.repeatable = repeatable;
  return o;
}

namespace {

// Whole-string, locale-free conversions: "12abc", "", " 5", "0x10" and out-of-range values fail.
bool ParseWhole(const std::string& text, int64_t& out) {
  const char* b = text.data();
  const char* e = b + text.size();
  auto [p, ec] = std::from_chars(b, e, out);
  // from_chars stops at the first character that does not fit and still reports success, so p == e
  // is what refuses "12abc". A leading '+' is refused as well, a leading '-' is not.
  return !text.empty() && ec == std::errc() && p == e;
}

bool ParseReal(const std::string& text, double& out) {
  const char* b = text.data();
  const char* e = b + text.size();
  auto [p, ec] = std::from_chars(b, e, out, std::chars_format::general);
  // from_chars also reads "inf" and "nan". A NaN compares false with both bounds and would pass
  // the range test in CheckValue, so it has to fail here.
  return !text.empty() && ec == std::errc() && p == e && std::isfinite(out);
}

std::string Num(double v) {
  // Whole values print in full: 1e7 becomes "10000000", where the stream's six digits would give
  // "1e+07". Fractions such as 0.001 go through the stream. The 1e15 limit keeps the cast within
  // int64_t.
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<int64_t>(v));
  std::ostringstream s;
  s << v;
  return s.str();
}

// Why a value is refused, or "".
std::string CheckValue(const Option& o, const std::string& text) {
  switch (o.kind) {
    case Option::Kind::Flag:
      return "";
    case Option::Kind::Int: {
      int64_t v = 0;
      // The range is compared only after the parse succeeds, as v means nothing before that. Both
      // ends are allowed: for --frames, 1 to 1000000000, "1" passes and "0" is refused.
      if (!ParseWhole(text, v) || static_cast<double>(v) < o.min || static_cast<double>(v) > o.max)
        return o.name + " expects a whole number from " + Num(o.min) + " to " + Num(o.max) + ", got '" + text + "'";
      return "";
    }
    case Option::Kind::Real: {
      double v = 0;
      if (!ParseReal(text, v) || v < o.min || v > o.max)
        return o.name + " expects a number from " + Num(o.min) + " to " + Num(o.max) + ", got '" + text + "'";
      return "";
    }
    case Option::Kind::Text:
      if (o.check) {
        std::string why = o.check(text);
        if (!why.empty()) return o.name + ": " + why;
      }
      return "";
  }
  return "";
}

std::string CheckAssignment(const std::string& text) {
  auto eq = text.find('=');
  // The first '=' separates name and value, so "a=b=c" is the name "a" with the value "b=c". An
  // empty value, as in "a=", goes on to the setting's own checks.
  if (eq == std::string::npos || eq == 0) return "expects NAME=VALUE, got '" + text + "'";
  const std::string name = text.substr(0, eq);
  // Parsing comes before CommonStartup, so the settings must be defined here for the lookup to
  // find them. One run can make this call several times.
  DefineAllSettings();
  auto& settings = engine::Settings::Instance();
  if (!settings.IsDefined(name)) {
    std::string near = settings.Nearest(name);
    return "no setting is called '" + name + "'" + (near.empty() ? "" : " (did you mean '" + near + "'?)") +
           "; whirlbump --help lists them";
  }
  // A value typed now is refused, not corrected: the player is there to type it again.
  const std::string value = text.substr(eq + 1);
  if (std::string why = settings.Check(name, value); !why.empty()) return why;
  return CheckTextSetting(name, value);
}

// The static list lives as long as the program, so the pointers AllOptions takes into it stay
// valid.
const std::vector<Option>& SettingsOptions() {
  static const std::vector<Option> v = {
      TextOption("--settings", "FILE", "read settings from FILE instead of the config directory", CheckReadableFile),
      TextOption("--set", "NAME=VALUE", "override one setting for this run (repeatable)", CheckAssignment, true),
  };
  return v;
}

// The pointers borrow from cmd, which must outlive the result. The command's own options come
// first and so win a lookup over a shared one of the same name.
std::vector<const Option*> AllOptions(const Command& cmd) {
  std::vector<const Option*> all;
  for (const auto& o : cmd.options) all.push_back(&o);
  if (cmd.settingsOptions)
    for (const auto& o : SettingsOptions()) all.push_back(&o);
  return all;
}

std::string Suggest(const std::string& given, const std::vector<std::string>& known) {
  std::string best;
  size_t bestD = 3;  // further than two edits is no longer a typo
  for (const auto& k : known) {
    size_t d = engine::EditDistance(given, k);
    // Strictly less, so the earlier name is kept on a tie.
    if (d < bestD) bestD = d, best = k;
  }
  return best.empty() ? "" : " (did you mean '" + best + "'?)";
}

std::string ProgramName(const Command& cmd) { return cmd.name.empty() ? "whirlbump" : "whirlbump " + cmd.name; }

}  // namespace

// Expects the command name to be gone from args and out to be empty: values are added to what it
// holds, and an option already there counts as given twice. After a failure, out keeps what was
// read before the bad argument.
bool ParseArgs(const Command& cmd, const std::vector<std::string>& args, Args& out, std::string& error) {
  const auto all = AllOptions(cmd);
  auto find = [&](const std::string& n) -> const Option* {
    for (const Option* o : all)
      if (o->name == n) return o;
    return nullptr;
  };
  bool operandsOnly = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" is an operand. "-5" is looked up as an option unless "--" came before it.
    if (operandsOnly || a.empty() || a[0] != '-' || a == "-") {
      if (static_cast<int>(out.Positional().size()) >= cmd.maxOperands) {
        error = cmd.maxOperands == 0 ? "unexpected argument '" + a + "'"
                                     : "too many arguments: '" + a + "' after " + std::to_string(cmd.maxOperands);
        return false;
      }
      out.AddPositional(a);
      continue;
    }
    if (a == "--") {
      operandsOnly = true;
      continue;
    }
    std::string name = a, value;
    bool inlineValue = false;
    // Only names with two dashes are split, at the first '=': "--set=a=1" gives "--set" and "a=1".
    // This form can also pass a value that starts with "--", or an empty one, which still goes
    // through CheckValue.
    if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      inlineValue = true;
    }
    const Option* o = find(name);
    if (!o) {
      std::vector<std::string> names;
      for (const Option* k : all) names.push_back(k->name);
      error = "unknown option '" + name + "'" + Suggest(name, names);
      return false;
    }
    if (o->kind == Option::Kind::Flag) {
      if (inlineValue) {
        error = o->name + " takes no value";
        return false;
      }
    } else if (!inlineValue) {
      // "-1" is a value (refused by the range later); "--next" means the value was left out.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        error = o->name + " needs a value (" + o->value + ")";
        return false;
      }
      // Steps over the value so the loop does not read it as an argument: for "--frames 5", i goes
      // from 0 to 1 and the loop continues at 2.
      value = args[++i];
    }
    if (out.Has(o->name) && !o->repeatable) {
      error = o->name + " is given twice";
      return false;
    }
    if (std::string why = CheckValue(*o, value); !why.empty()) {
      error = why;
      return false;
    }
    // A flag is stored with an empty text, which is enough for Has to find it.
    out.Add(o->name, o->kind == Option::Kind::Flag ? "" : value);
  }
  // Options and operands may be mixed, so too few operands can be known only at the end, while too
  // many are refused at the argument that exceeds the limit.
  if (static_cast<int>(out.Positional().size()) < cmd.minOperands) {
    error = "missing " + cmd.operands;
    return false;
  }
  return true;
}

// The parse result is ignored because ParseArgs stores only text that passed CheckValue. An Args
// filled by hand has had no such check; text that does not start with a number leaves the fallback
// in v.
int64_t Args::Int(const std::string& name, int64_t fallback) const {
  auto it = _values.find(name);
  int64_t v = fallback;
  if (it != _values.end() && !it->second.empty()) ParseWhole(it->second.back(), v);
  return v;
}

// A fallback outside the option's range tells an absent option from a given one: RunGame passes -1
// for --seconds, whose range starts at 0.001.
double Args::Real(const std::string& name, double fallback) const {
  auto it = _values.find(name);
  double v = fallback;
  if (it != _values.end() && !it->second.empty()) ParseReal(it->second.back(), v);
  return v;
}

// An option given with empty text returns that empty text; the fallback is for an absent option.
std::string Args::Text(const std::string& name, const std::string& fallback) const {
  auto it = _values.find(name);
  return it != _values.end() && !it->second.empty() ? it->second.back() : fallback;
}

std::vector<std::string> Args::All(const std::string& name) const {
  auto it = _values.find(name);
  return it != _values.end() ? it->second : std::vector<std::string>{};
}

std::string UsageText(const Command& cmd) {
  std::string s = "usage: " + ProgramName(cmd) + " [options]";
  if (!cmd.operands.empty()) s += " " + cmd.operands;
  s += "\n";
  if (cmd.name.empty()) s += "       whirlbump COMMAND [options]   (a tool; whirlbump COMMAND --help)\n";
  return s;
}

std::string HelpText(const Command& cmd) {
  std::string s = ProgramName(cmd) + ": " + cmd.summary + "\n\n" + UsageText(cmd) + "\noptions:\n";
  auto line = [&](const std::string& left, const std::string& help) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "  %-22s", left.c_str());
    s += buf;
    // The width in %-22s pads but does not cut, so a longer left side sends its help to the next
    // line.
    if (left.size() > 22) s += "\n" + std::string(26, ' ');
    s += " " + help + "\n";
  };
  for (const Option* o : AllOptions(cmd)) line(o->value.empty() ? o->name : o->name + " " + o->value, o->help);
  line("--help, -h", "this text");
  if (cmd.name.empty()) line("--version", "the version and the commit it was built from");
  if (!cmd.examples.empty()) s += "\nexamples:\n" + cmd.examples;
  return s;
}

static std::string GlobalHelp() {
  std::string s = HelpText(GameCommand());
  s += "\ncommands:\n";
  for (const auto& c : Commands()) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "  %-12s ", c.name.c_str());
    s += buf + c.summary + "\n";
  }
  s += "\nsettings (name, default):\n";
  // Help returns before CommonStartup runs, so the settings are defined here to be listed.
  DefineAllSettings();
  for (const auto& e : engine::Settings::Instance().Defined()) {
    const std::string def = e.secret ? "(built in, not shown)" : "\"" + e.def + "\"";
    char buf[128];
    std::snprintf(buf, sizeof buf, "  %-28s %-22s ", e.name.c_str(), def.c_str());
    s += buf;
    // A long default pushes its help text onto a line of its own, in the column of the others.
    if (def.size() > 22) {
      s.pop_back();
      // 54 is the width before the help text: 2 + 28 + 1 + 22 + 1 from the format above. Change
      // both together.
      s += "\n" + std::string(54, ' ');
    }
    s += e.help + "\n";
  }
  return s;
}

int RunCommandLine(const std::vector<std::string>& argsIn, const std::string& versionLine) {
  std::vector<std::string> args = argsIn;
  const Command* cmd = &GameCommand();
  // A command name comes first; anything else that is not an option is a mistyped one.
  if (!args.empty() && !args[0].empty() && args[0][0] != '-') {
    cmd = FindCommand(args[0]);
    if (!cmd) {
      std::vector<std::string> names;
      for (const auto& c : Commands()) names.push_back(c.name);
      std::fprintf(stderr, "whirlbump: unknown command '%s'%s\n%s", args[0].c_str(), Suggest(args[0], names).c_str(),
                   UsageText(GameCommand()).c_str());
      std::fprintf(stderr, "'whirlbump --help' lists the commands and options.\n");
      return 2;
    }
    // Left in place, the command name would reach ParseArgs as an operand.
    args.erase(args.begin());
  }
  // Help and version win over everything else on the line, as a user expects of them.
  for (const auto& a : args) {
    // After "--" even "--help" is an operand, the same rule ParseArgs follows.
    if (a == "--") break;
    if (a == "--help" || a == "-h") {
      std::fputs((cmd->name.empty() ? GlobalHelp() : HelpText(*cmd)).c_str(), stdout);
      return 0;
    }
    if (a == "--version" && cmd->name.empty()) {
      std::printf("%s\n", versionLine.c_str());
      return 0;
    }
  }
  Args parsed;
  std::string error;
  if (!ParseArgs(*cmd, args, parsed, error)) return UsageError(*cmd, error);
  if (cmd->check)
    if (std::string why = cmd->check(parsed); !why.empty()) return UsageError(*cmd, why);
  // run is called without a test, so a command needs one: calling an empty std::function throws.
  return cmd->run(parsed);
}

// Returns the exit code so that a caller can report and leave in one statement.
int UsageError(const Command& cmd, const std::string& message) {
  const std::string prog = ProgramName(cmd);
  std::fprintf(stderr, "%s: %s\n%s'%s --help' lists its options.\n", prog.c_str(), message.c_str(),
               UsageText(cmd).c_str(), prog.c_str());
  return 2;
}

void CommonStartup(const Args& args, bool quiet) {
  using namespace engine;
  DefineAllSettings();
  // The log first: the folders come from the environment, not from settings, and every warning
  // about the settings belongs in the log file, not on a terminal nobody reads.
  Paths::Ensure(Paths::DataDir());
  Paths::Ensure(Paths::StateDir());
  // The state folder must exist by now, since the log file is opened inside it.
  Log::SetFile(Paths::StateDir() + "/whirlbump.log");
  if (quiet) Log::SetMinEcho(LogType::Warning);
  Log::Info("config: ", Paths::ConfigDir(), "  data: ", Paths::DataDir(), "  state (logs): ", Paths::StateDir(),
            "  content: ", Resources::ContentDir());
  const std::string file = args.Text("--settings", Paths::ConfigDir() + "/settings.json");
  // The file is loaded before the --set values are applied, so an override wins over the file.
  // CheckAll comes last and sees the final values.
  Settings::Instance().LoadFile(file);
  // Checked by the parser: every one is NAME=VALUE of a known setting with a value that fits.
  for (const auto& v : args.All("--set")) Settings::Instance().ApplyAssignment(v);
  Settings::Instance().CheckAll();
}

std::string CheckReadableFile(const std::string& path) {
  namespace fs = std::filesystem;
  if (path.empty()) return "expects a file name";
  std::error_code ec;
  // status follows symbolic links, so a link to a regular file is accepted.
  auto st = fs::status(path, ec);
  if (ec || !fs::exists(st)) return "no such file '" + path + "'";
  if (!fs::is_regular_file(st)) return engine::Paths::CheckOutputPath(path);  // names what it is instead
  if (::access(path.c_str(), R_OK) != 0) return "cannot read '" + path + "'";
  return "";
}

// Runs while the line is parsed, so a bad name ends with code 2 before the command starts.
std::string CheckOutputFile(const std::string& path) {
  // A FIFO would hang the run at its first write (or feed whoever reads it), a device would take
  // whatever is written: only a new file or a regular one is written.
  return engine::Paths::CheckOutputPath(path);
}

}  // namespace app
