// Settings: every value left to the installation (ports, hosts, ids, keys, volumes) with a
// built-in default, overridden by the JSON file in the config directory and by
// `--set name=value` on the command line, in that order. Every setting declares its type and
// range here, and the getters check every value against them in this one place: a value that
// does not fit is warned about once, by name, with what is used instead.
#pragma once
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace engine {

// How many single-character edits turn a into b (for "did you mean").
size_t EditDistance(const std::string& a, const std::string& b);

class Settings {
 public:
  static Settings& Instance();

  enum class Kind { Text, Int, Real, Bool };
  // What a value out of range becomes: the nearest end of the range (a volume of 1.5 plays at 1)
  // or the default (a port of 70000 is no port near 65535).
  enum class OutOfRange { Default, Clamp };

  // Declares a text setting with its default and a one-line help text (for --help and the file).
  // A secret's value (keys) is never printed, not even its default.
  void Define(const std::string& name, const std::string& def, const std::string& help, bool secret = false);
  void DefineInt(const std::string& name, long long def, long long min, long long max, const std::string& help,
                 OutOfRange out = OutOfRange::Default);
  void DefineReal(const std::string& name, double def, double min, double max, const std::string& help,
                  OutOfRange out = OutOfRange::Clamp);
  void DefineBool(const std::string& name, bool def, const std::string& help);

  std::string Get(const std::string& name, const std::string& fallback = "") const;
  // Checked against the declared type and range; fallback serves only undeclared names.
  int GetInt(const std::string& name, int fallback = 0) const;
  double GetDouble(const std::string& name, double fallback = 0) const;
  bool GetBool(const std::string& name, bool fallback = false) const;
  // Why value does not fit the declared type and range of name, or "" when it does (or the
  // setting is text). For values typed on the command line, which are refused, not corrected.
  std::string Check(const std::string& name, const std::string& value) const;
  // Reads every declared setting once, so every bad value is warned about at start.
  void CheckAll() const;

  // A value from the command line or the game (volume sliders); kept for this run.
  void Set(const std::string& name, const std::string& value);
  // Same, and written to the settings file so it lasts. The file is written whole, from every
  // declared setting (secrets only when the file had them) and every entry the file had.
  void SetPersistent(const std::string& name, const std::string& value);

  // Reads the file; a missing file keeps defaults. A malformed one is copied aside
  // (FILE.bad-<time>) before anything writes the file, and the settings still legible in it
  // are kept. Unknown names are warned about with the nearest known name.
  bool LoadFile(const std::string& path);
  std::string FilePath() const { return _file; }
  // Where a malformed file was copied (empty when the file was fine).
  std::string BadCopy() const { return _badCopy; }
  // Parses "name=value"; false when malformed. An unknown name is warned about (and kept).
  bool ApplyAssignment(const std::string& assignment);
  // The nearest declared name within two edits, or "".
  std::string Nearest(const std::string& name) const;
  bool IsDefined(const std::string& name) const;

  struct Entry {
    std::string name, def, help;
    bool secret = false;
    Kind kind = Kind::Text;
    double min = 0, max = 0;
    OutOfRange out = OutOfRange::Default;
  };
  std::vector<Entry> Defined() const;
  // Back to defaults only (tests).
  void Reset();

 private:
  void Warn(const std::string& name, const std::string& value, const std::string& why) const;
  const Entry* Find(const std::string& name) const;
  // The checked number of a declared Int or Real setting.
  double Number(const Entry& e, const std::string& v, bool whole) const;

  mutable std::mutex _lock;
  std::map<std::string, Entry> _defs;
  std::map<std::string, std::string> _file_values;
  std::map<std::string, std::string> _overrides;
  std::string _file;
  std::string _badCopy;
  bool _keepFile = false;  // malformed and could not be copied aside: never overwrite it
  // name=value pairs already warned about: a getter called every frame says it once.
  mutable std::set<std::string> _warned;
  mutable std::mutex _warnLock;
};

}  // namespace engine
