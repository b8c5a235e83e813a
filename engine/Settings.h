// Settings: every value left to the installation (ports, hosts, ids, keys, volumes) with a
// built-in default, overridden by the JSON file in the config directory and by
// `--set name=value` on the command line, in that order.
#pragma once
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Settings {
 public:
  static Settings& Instance();

  // Declares a setting with its default and a one-line help text (for --help and the file).
  // A secret's value (keys) is never printed, not even its default.
  void Define(const std::string& name, const std::string& def, const std::string& help, bool secret = false);

  std::string Get(const std::string& name, const std::string& fallback = "") const;
  int GetInt(const std::string& name, int fallback = 0) const;
  double GetDouble(const std::string& name, double fallback = 0) const;
  bool GetBool(const std::string& name, bool fallback = false) const;

  // A value from the command line or the game (volume sliders); kept for this run.
  void Set(const std::string& name, const std::string& value);
  // Same, and written to the settings file so it lasts.
  void SetPersistent(const std::string& name, const std::string& value);

  // Reads the file; a missing or malformed file logs the file and the problem and keeps defaults.
  bool LoadFile(const std::string& path);
  std::string FilePath() const { return _file; }
  // Parses "name=value"; false when malformed.
  bool ApplyAssignment(const std::string& assignment);

  struct Entry {
    std::string name, def, help;
    bool secret = false;
  };
  std::vector<Entry> Defined() const;
  // Back to defaults only (tests).
  void Reset();

 private:
  mutable std::mutex _lock;
  std::map<std::string, Entry> _defs;
  std::map<std::string, std::string> _file_values;
  std::map<std::string, std::string> _overrides;
  std::string _file;
};

}  // namespace engine
