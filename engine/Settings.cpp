// Settings with defaults, the settings file and command-line overrides.
#include "engine/Settings.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Paths.h"

namespace engine {

// Resolves named settings, kept as text, from three maps under one mutex: overrides win over
// values from the settings file, which win over defined defaults. The typed getters go through Get
// and convert the text on each call, logging a value that does not convert and returning the
// caller's fallback. LoadFile and SetPersistent fill the file layer; Set and ApplyAssignment fill
// the overrides.
Settings& Settings::Instance() {
  static Settings s;
  return s;
}

void Settings::Define(const std::string& name, const std::string& def, const std::string& help, bool secret) {
  std::lock_guard<std::mutex> g(_lock);
  // Replaces the whole entry when the name is already defined. File values and overrides sit in
  // other maps, so they may arrive before the definition.
  _defs[name] = Entry{name, def, help, secret};
}

std::string Settings::Get(const std::string& name, const std::string& fallback) const {
  std::lock_guard<std::mutex> g(_lock);
  // The first map that has the name decides, even with an empty value: an override of "" hides a
  // file value of "8080".
  if (auto it = _overrides.find(name); it != _overrides.end()) return it->second;
  if (auto it = _file_values.find(name); it != _file_values.end()) return it->second;
  if (auto it = _defs.find(name); it != _defs.end()) return it->second.def;
  return fallback;
}

int Settings::GetInt(const std::string& name, int fallback) const {
  std::string v = Get(name, "");
  // Empty covers both an unknown name and one set to nothing, so neither logs a warning.
  if (v.empty()) return fallback;
  try {
    size_t used = 0;
    // Base 0 reads the radix from the prefix: "0x10" gives 16 and "010" gives 8. Text without
    // digits or outside the int range throws and ends at the warning.
    int r = std::stoi(v, &used, 0);
    // stoi stops at the first character it cannot use; "80ms" gives 80 with used 2 of 4, so it is
    // rejected.
    if (used == v.size()) return r;
  } catch (...) {
  }
  Log::Warning("setting ", name, "=", v, " is not an integer; using ", fallback);
  return fallback;
}

double Settings::GetDouble(const std::string& name, double fallback) const {
  std::string v = Get(name, "");
  if (v.empty()) return fallback;
  try {
    size_t used = 0;
    double r = std::stod(v, &used);
    if (used == v.size()) return r;
  } catch (...) {
  }
  Log::Warning("setting ", name, "=", v, " is not a number; using ", fallback);
  return fallback;
}

bool Settings::GetBool(const std::string& name, bool fallback) const {
  std::string v = Get(name, "");
  if (v.empty()) return fallback;
  // Matching is case-sensitive: "True" is in neither list and yields the fallback with a warning.
  if (v == "1" || v == "true" || v == "yes" || v == "on") return true;
  if (v == "0" || v == "false" || v == "no" || v == "off") return false;
  Log::Warning("setting ", name, "=", v, " is not a yes/no value; using ", fallback);
  return fallback;
}

void Settings::Set(const std::string& name, const std::string& value) {
  std::lock_guard<std::mutex> g(_lock);
  _overrides[name] = value;
}

void Settings::SetPersistent(const std::string& name, const std::string& value) {
  std::string file;
  nlohmann::json j = nlohmann::json::object();
  {
    std::lock_guard<std::mutex> g(_lock);
    _file_values[name] = value;
    // An override left in place would hide the new value from Get.
    _overrides.erase(name);
    file = _file.empty() ? Paths::ConfigDir() + "/settings.json" : _file;
    // The whole file layer is saved, without the other overrides. Copying it here lets the disk
    // write run after the lock is released.
    for (auto& [k, v] : _file_values) j[k] = v;
  }
  if (!Paths::WriteFileAtomic(file, j.dump(2) + "\n")) Log::Warning("could not write settings file ", file);
}

bool Settings::LoadFile(const std::string& path) {
  {
    std::lock_guard<std::mutex> g(_lock);
    // Path and values change before the read, so a failed load keeps nothing of the previous file,
    // and SetPersistent later writes to this path.
    _file = path;
    _file_values.clear();
  }
  std::string text;
  if (!Paths::ReadFile(path, text)) {
    Log::Info("settings file ", path, " not found; using defaults");
    return false;
  }
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    Log::Warning("settings file ", path, " is malformed (", e.what(), "); using defaults");
    return false;
  }
  if (!j.is_object()) {
    Log::Warning("settings file ", path, " is not a JSON object; using defaults");
    return false;
  }
  std::lock_guard<std::mutex> g(_lock);
  for (auto& [k, v] : j.items()) {
    // Plain values become the text the getters parse: 8080 turns into "8080" and true into "true".
    if (v.is_string()) _file_values[k] = v.get<std::string>();
    else if (v.is_boolean()) _file_values[k] = v.get<bool>() ? "true" : "false";
    else if (v.is_number() || v.is_null()) _file_values[k] = v.dump();
    else Log::Warning("settings file ", path, ": value of ", k, " is not a plain value; ignored");
  }
  return true;
}

bool Settings::ApplyAssignment(const std::string& assignment) {
  auto eq = assignment.find('=');
  // Only the first '=' splits: "a=b=c" sets a to "b=c", and "a=" sets it to empty.
  if (eq == std::string::npos || eq == 0) return false;
  Set(assignment.substr(0, eq), assignment.substr(eq + 1));
  return true;
}

std::vector<Settings::Entry> Settings::Defined() const {
  std::lock_guard<std::mutex> g(_lock);
  std::vector<Entry> v;
  for (auto& [k, e] : _defs) v.push_back(e);
  return v;
}

void Settings::Reset() {
  std::lock_guard<std::mutex> g(_lock);
  _file_values.clear();
  _overrides.clear();
}

}  // namespace engine
