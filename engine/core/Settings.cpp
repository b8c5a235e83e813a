// Settings with defaults, the settings file and command-line overrides, checked in one place.
#include "engine/core/Settings.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {

// Stores settings as text under three layers and turns them into checked numbers and booleans on
// reading. Get takes the first match among overrides, file values and defined defaults; the typed
// getters parse that text against the definition and warn about values they cannot use. LoadFile
// fills the file layer, Set and ApplyAssignment the overrides, and SetPersistent changes the file
// layer and writes it out. _lock guards these layers and is not recursive, so methods let go of it
// before calling others that lock.
size_t EditDistance(const std::string& a, const std::string& b) {
  // One row of the edit table is enough: row[j] is the distance from the part of a handled so far
  // to the first j characters of b.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // Holds the upper-left neighbour, which the writes to row would otherwise destroy before it is
    // used.
    size_t diag = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t up = row[j];
      // Deletion, insertion and substitution in that order; equal characters cost nothing, so
      // "volum" to "volume" is 1.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

namespace {

std::string Num(double v) {
  // Whole numbers print without a fraction or exponent, so 100.0 reads "100" in messages and
  // stored defaults. The size limit keeps the cast within long long.
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  std::ostringstream s;
  s << v;
  return s.str();
}

// Whole-string, locale-free: "12abc", " 5", "nan", "1e400" fail.
bool ParseNumber(const std::string& text, double& out, bool whole) {
  const char* b = text.data();
  const char* e = b + text.size();
  // Parsing as an integer makes "5.0" and "1e3" fail: from_chars stops at the first character that
  // does not fit, and p is then not the end.
  if (whole) {
    long long v = 0;
    auto [p, ec] = std::from_chars(b, e, v);
    if (text.empty() || ec != std::errc() || p != e) return false;
    out = static_cast<double>(v);
    return true;
  }
  auto [p, ec] = std::from_chars(b, e, out, std::chars_format::general);
  return !text.empty() && ec == std::errc() && p == e && std::isfinite(out);
}

// A file value as JSON: numbers and yes/no stay what they are, so the file reads naturally.
nlohmann::json Typed(Settings::Kind kind, const std::string& v) {
  double d = 0;
  if ((kind == Settings::Kind::Int && ParseNumber(v, d, true)) || (kind == Settings::Kind::Real && ParseNumber(v, d, false))) {
    // What ParseNumber accepts need not be JSON: "007" parses as 7 but is no JSON number, so it
    // stays a string.
    auto j = nlohmann::json::parse(v, nullptr, false);
    if (!j.is_discarded() && j.is_number()) return j;
  }
  // Only these two spellings become JSON booleans; "yes" or "1" is written back as a string, and
  // GetBool still understands it.
  if (kind == Settings::Kind::Bool && (v == "true" || v == "false")) return v == "true";
  return v;
}

}  // namespace

Settings& Settings::Instance() {
  static Settings s;
  return s;
}

void Settings::Define(const std::string& name, const std::string& def, const std::string& help, bool secret) {
  std::lock_guard<std::mutex> g(_lock);
  // Defining a name again replaces its whole entry.
  _defs[name] = Entry{name, def, help, secret};
}

void Settings::DefineInt(const std::string& name, long long def, long long min, long long max, const std::string& help,
                         OutOfRange out) {
  std::lock_guard<std::mutex> g(_lock);
  // The default is kept as text like every other layer, so Get can return it unparsed and Number
  // parses it when needed.
  Entry e{name, std::to_string(def), help};
  e.kind = Kind::Int;
  e.min = static_cast<double>(min);
  e.max = static_cast<double>(max);
  e.out = out;
  _defs[name] = e;
}

void Settings::DefineReal(const std::string& name, double def, double min, double max, const std::string& help,
                          OutOfRange out) {
  std::lock_guard<std::mutex> g(_lock);
  Entry e{name, Num(def), help};
  e.kind = Kind::Real;
  e.min = min;
  e.max = max;
  e.out = out;
  _defs[name] = e;
}

void Settings::DefineBool(const std::string& name, bool def, const std::string& help) {
  std::lock_guard<std::mutex> g(_lock);
  Entry e{name, def ? "true" : "false", help};
  e.kind = Kind::Bool;
  _defs[name] = e;
}

std::string Settings::Get(const std::string& name, const std::string& fallback) const {
  std::lock_guard<std::mutex> g(_lock);
  if (auto it = _overrides.find(name); it != _overrides.end()) return it->second;
  if (auto it = _file_values.find(name); it != _file_values.end()) return it->second;
  if (auto it = _defs.find(name); it != _defs.end()) return it->second.def;
  return fallback;
}

const Settings::Entry* Settings::Find(const std::string& name) const {
  std::lock_guard<std::mutex> g(_lock);
  auto it = _defs.find(name);
  // The pointer is used after the lock is gone. That works because inserting other names does not
  // move an entry and nothing here erases from _defs, not even Reset.
  return it == _defs.end() ? nullptr : &it->second;
}

bool Settings::IsDefined(const std::string& name) const { return Find(name) != nullptr; }

void Settings::Warn(const std::string& name, const std::string& value, const std::string& why) const {
  {
    std::lock_guard<std::mutex> g(_warnLock);
    // Said once per name and value, so a bad setting read every frame logs one line; a different
    // bad value logs again. The set has its own mutex, separate from the one guarding the values.
    if (!_warned.insert(name + "=" + value).second) return;
  }
  Log::Warning("setting ", name, "=", value, " ", why);
}

// Text that does not parse always yields the default; only a number out of range follows the
// entry's policy. With range 0 to 100 and default 50, "abc" gives 50, while "250" gives 100 under
// Clamp and 50 otherwise.
double Settings::Number(const Entry& e, const std::string& v, bool whole) const {
  double def = 0;
  ParseNumber(e.def, def, whole);
  const std::string range = Num(e.min) + " to " + Num(e.max);
  double d = 0;
  if (!ParseNumber(v, d, whole)) {
    Warn(e.name, v, std::string("is not ") + (whole ? "a whole number" : "a finite number") + " from " + range +
                        "; using " + e.def);
    return def;
  }
  if (d < e.min || d > e.max) {
    double used = e.out == OutOfRange::Clamp ? std::clamp(d, e.min, e.max) : def;
    Warn(e.name, v, "is outside " + range + "; using " + Num(used));
    return used;
  }
  return d;
}

int Settings::GetInt(const std::string& name, int fallback) const {
  std::string v = Get(name, "");
  const Entry* e = Find(name);
  // For a setting defined as Int the caller's fallback plays no part: the definition supplies
  // default and range.
  if (e && e->kind == Kind::Int) return static_cast<int>(Number(*e, v, true));
  if (v.empty()) return fallback;
  double d = 0;
  // The range is tested before the cast, since converting a double that does not fit an int is
  // undefined behaviour.
  if (ParseNumber(v, d, true) && d >= INT32_MIN && d <= INT32_MAX) return static_cast<int>(d);
  Warn(name, v, "is not an integer; using " + std::to_string(fallback));
  return fallback;
}

double Settings::GetDouble(const std::string& name, double fallback) const {
  std::string v = Get(name, "");
  const Entry* e = Find(name);
  if (e && e->kind == Kind::Real) return Number(*e, v, false);
  // An Int setting is still read as a whole number here, so GetInt and GetDouble agree on which
  // text is valid.
  if (e && e->kind == Kind::Int) return Number(*e, v, true);
  if (v.empty()) return fallback;
  double d = 0;
  if (ParseNumber(v, d, false)) return d;
  Warn(name, v, "is not a number; using " + Num(fallback));
  return fallback;
}

bool Settings::GetBool(const std::string& name, bool fallback) const {
  std::string v = Get(name, "");
  const Entry* e = Find(name);
  // The defined default takes the place of the caller's fallback, for empty and for unreadable
  // values alike.
  if (e && e->kind == Kind::Bool) fallback = e->def == "true";
  if (v.empty()) return fallback;
  // Spelling is case-sensitive: "True" is not recognised and ends in the warning below.
  if (v == "1" || v == "true" || v == "yes" || v == "on") return true;
  if (v == "0" || v == "false" || v == "no" || v == "off") return false;
  Warn(name, v, std::string("is not a yes/no value; using ") + (fallback ? "true" : "false"));
  return fallback;
}

// Returns an empty string when the value is acceptable, otherwise the message to show. Stricter
// than the getters: an out-of-range number is an error here even where Number would clamp it.
// Names without a definition pass.
std::string Settings::Check(const std::string& name, const std::string& value) const {
  const Entry* e = Find(name);
  if (!e) return "";
  double d = 0;
  const std::string range = Num(e->min) + " to " + Num(e->max);
  switch (e->kind) {
    case Kind::Int:
      if (!ParseNumber(value, d, true) || d < e->min || d > e->max)
        return name + " expects a whole number from " + range + ", got '" + value + "'";
      return "";
    case Kind::Real:
      if (!ParseNumber(value, d, false) || d < e->min || d > e->max)
        return name + " expects a number from " + range + ", got '" + value + "'";
      return "";
    case Kind::Bool:
      for (const char* ok : {"1", "true", "yes", "on", "0", "false", "no", "off"})
        if (value == ok) return "";
      return name + " expects true or false, got '" + value + "'";
    case Kind::Text:
      return "";
  }
  return "";
}

void Settings::CheckAll() const {
  // Defined returns a copy, so the getters can take the lock inside the loop. Their results are
  // dropped; the calls are made for the warnings they log.
  for (const auto& e : Defined()) {
    switch (e.kind) {
      case Kind::Int: GetInt(e.name); break;
      case Kind::Real: GetDouble(e.name); break;
      case Kind::Bool: GetBool(e.name); break;
      case Kind::Text: break;
    }
  }
}

std::string Settings::Nearest(const std::string& name) const {
  std::lock_guard<std::mutex> g(_lock);
  std::string best;
  size_t bestD = 3;  // further than two edits is no longer a typo
  for (const auto& [k, e] : _defs) {
    size_t d = EditDistance(name, k);
    // The strict comparison lets the first name found win a tie, and best stays empty when nothing
    // is within two edits.
    if (d < bestD) bestD = d, best = k;
  }
  return best;
}

void Settings::Set(const std::string& name, const std::string& value) {
  std::lock_guard<std::mutex> g(_lock);
  // Held in memory only: SetPersistent builds the file from defaults and file values, so an
  // override never reaches it.
  _overrides[name] = value;
}

void Settings::SetPersistent(const std::string& name, const std::string& value) {
  std::string file;
  nlohmann::json j = nlohmann::json::object();
  {
    std::lock_guard<std::mutex> g(_lock);
    _file_values[name] = value;
    // An override from the command line would otherwise keep hiding the value just saved.
    _overrides.erase(name);
    file = _file.empty() ? Paths::ConfigDir() + "/settings.json" : _file;
    if (_keepFile) {
      Log::Warning("not writing settings file ", file, ": it could not be read or copied aside and is kept as it is; ",
                   name, " holds for this run");
      return;
    }
    // The whole file, every time: from one key alone, a file that did not read left the player
    // with nothing but the volume they had just moved.
    for (auto& [k, e] : _defs)
      if (!e.secret) j[k] = Typed(e.kind, e.def);
    // Runs after the defaults so that file values replace them. Names without a definition are
    // written as text.
    for (auto& [k, v] : _file_values) {
      auto d = _defs.find(k);
      j[k] = Typed(d == _defs.end() ? Kind::Text : d->second.kind, v);
    }
  }
  if (!Paths::WriteFileAtomic(file, j.dump(2) + "\n")) Log::Warning("could not write settings file ", file);
}

// True only when the file was read as a JSON object; missing, refused and malformed files all give
// false. Values from an earlier load are dropped first, while overrides stay. The lock is taken in
// short stretches because Nearest, called near the end, takes it too.
bool Settings::LoadFile(const std::string& path) {
  {
    std::lock_guard<std::mutex> g(_lock);
    _file = path;
    _file_values.clear();
    _badCopy.clear();
    _keepFile = false;
  }
  // No lock guards the config folder, so only temporary files old enough to be a crash's go.
  Paths::RemoveStaleTemps(path, 600);
  std::string text, why;
  const Paths::Read read = Paths::ReadBounded(path, text, Paths::Kind::Settings, why);
  if (read == Paths::Read::Missing) {
    Log::Info("settings file ", path, " not found; using defaults");
    return false;
  }
  if (read == Paths::Read::Refused) {
    // Not ours to replace: a setting saved this run holds for the run only.
    {
      std::lock_guard<std::mutex> g(_lock);
      _keepFile = true;
    }
    Log::Warning("settings file ", path, " ", why, "; using defaults and leaving it as it is");
    return false;
  }
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    // Kept before anything can write the file: the next setting saved rewrites it.
    std::string copy = path + ".bad-" + Paths::FileTimeStamp();
    // While the name is taken, tries the endings -1, -2 and so on up to -99, to spare earlier
    // copies.
    for (int n = 1; Paths::Exists(copy) && n < 100; ++n) copy = path + ".bad-" + Paths::FileTimeStamp() + "-" + std::to_string(n);
    bool kept = Paths::WriteFileAtomic(copy, text);
    // The settings still legible line by line are kept; the rest fall back to their defaults.
    static const std::regex pairRe(R"re("([A-Za-z0-9_.]+)"\s*:\s*("(?:[^"\\]|\\.)*"|true|false|null|-?[0-9][0-9.eE+-]*))re");
    std::map<std::string, std::string> legible;
    // Finds name and value pairs wherever they stand, so a file that lost its closing brace still
    // gives up its settings. A name that occurs twice keeps the later value.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pairRe); it != std::sregex_iterator(); ++it) {
      // The pattern for numbers is loose and lets "1.2.3" through; the JSON parser rejects that
      // and also decodes escapes in strings.
      auto v = nlohmann::json::parse((*it)[2].str(), nullptr, false);
      if (v.is_discarded()) continue;
      legible[(*it)[1].str()] = v.is_string() ? v.get<std::string>() : v.dump();
    }
    {
      std::lock_guard<std::mutex> g(_lock);
      if (kept) _badCopy = copy;
      // Without a copy the damaged file is the only record of its content, so SetPersistent must
      // not overwrite it.
      _keepFile = !kept;
      // Text picked out of a broken file is trusted only for names that are defined.
      for (auto& [k, v] : legible)
        if (_defs.count(k)) _file_values[k] = v;
    }
    Log::Warning("settings file ", path, " is not a JSON object", kept ? "; kept as " + copy : std::string(),
                 "; ", legible.size(), " setting(s) still read from it, the others are defaults");
    return false;
  }
  std::vector<std::string> unknown;
  {
    std::lock_guard<std::mutex> g(_lock);
    for (auto& [k, v] : j.items()) {
      // With nothing defined yet every name would look unknown, so none is reported.
      if (!_defs.empty() && !_defs.count(k)) unknown.push_back(k);
      // Values become text here and are not checked; ranges and types are judged by the getters on
      // reading.
      if (v.is_string()) _file_values[k] = v.get<std::string>();
      else if (v.is_boolean()) _file_values[k] = v.get<bool>() ? "true" : "false";
      else if (v.is_number() || v.is_null()) _file_values[k] = v.dump();
      else Log::Warning("settings file ", path, ": value of ", k, " is not a plain value; ignored");
    }
  }
  // Done after the lock is released, since Nearest locks it again.
  for (auto& k : unknown) {
    std::string near = Nearest(k);
    Log::Warning("settings file ", path, ": no setting is called '", k, "'",
                 near.empty() ? std::string() : " (did you mean '" + near + "'?)", "; it is kept in the file, unused");
  }
  return true;
}

bool Settings::ApplyAssignment(const std::string& assignment) {
  // Splits at the first '=', so "a=b=c" sets a to "b=c" and "a=" sets it to empty; "=b" is
  // refused.
  auto eq = assignment.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  std::string name = assignment.substr(0, eq);
  if (!IsDefined(name)) {
    std::string near = Nearest(name);
    Log::Warning("--set: no setting is called '", name, "'", near.empty() ? std::string() : " (did you mean '" + near + "'?)");
  }
  // An unknown name is warned about but stored all the same, and the call still succeeds.
  Set(name, assignment.substr(eq + 1));
  return true;
}

std::vector<Settings::Entry> Settings::Defined() const {
  std::lock_guard<std::mutex> g(_lock);
  std::vector<Entry> v;
  for (auto& [k, e] : _defs) v.push_back(e);
  return v;
}

void Settings::Reset() {
  // Definitions and the file path survive, so Get falls back to the defaults afterwards.
  std::lock_guard<std::mutex> g(_lock);
  _file_values.clear();
  _overrides.clear();
  _badCopy.clear();
  _keepFile = false;
  // Taken while _lock is held; Warn takes this mutex alone, so the two cannot block each other.
  // Clearing the set lets old warnings be logged again.
  std::lock_guard<std::mutex> w(_warnLock);
  _warned.clear();
}

}  // namespace engine
