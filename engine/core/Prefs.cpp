// Plain preferences in a JSON file.
#include "engine/core/Prefs.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/SaveFolderLock.h"

#include <filesystem>

namespace engine {

namespace {
// Keeps integer and string preferences in one JSON object in memory, shared by the whole process
// and mirrored to a file. Public calls lock that state and, except for SetFile, run EnsureLoaded,
// which reads the file on first use; calls that change data then end in Flush, which rewrites the
// whole file. EnsureLoaded and Flush take no lock themselves, so they must run with the mutex
// held.
struct PrefsState {
  std::mutex lock;
  std::string file;
  bool loaded = false;
  nlohmann::json data = nlohmann::json::object();
  std::shared_ptr<SaveFolderLock> folder;
  bool readOnlyLogged = false;
  bool keepFile = false;  // what is there could not be read as a file: never written over
};
PrefsState& P() {
  static PrefsState s;
  return s;
}
void EnsureLoaded(PrefsState& s) {
  if (s.loaded) return;
  // Set before the read, so a missing or refused file is not tried again on every call; only
  // SetFile clears it.
  s.loaded = true;
  if (s.file.empty()) s.file = Paths::DataDir() + "/prefs.json";
  std::filesystem::path dir = std::filesystem::path(s.file).parent_path();
  s.folder = SaveFolderLock::Acquire(dir.empty() ? "." : dir.string());
  // Only the holder of the folder lock clears leftovers: a temporary file may belong to a write in
  // progress in another process.
  if (s.folder->state() == SaveFolderLock::State::Held) Paths::RemoveStaleTemps(s.file);
  std::string text, why;
  switch (Paths::ReadBounded(s.file, text, Paths::Kind::Prefs, why)) {
    case Paths::Read::Missing: return;
    case Paths::Read::Refused:
      s.keepFile = true;
      Log::Warning("preferences file ", s.file, " ", why, "; using defaults and leaving it as it is");
      return;
    case Paths::Read::Ok: break;
  }
  try {
    auto j = nlohmann::json::parse(text);
    // Valid JSON that is not an object, such as [1,2], takes the same path as malformed text.
    if (j.is_object()) s.data = j;
    else why = "is not an object";
  } catch (const std::exception& e) {
    why = std::string("is malformed (") + e.what() + ")";
  }
  if (why.empty()) return;
  // The next preference written rewrites the file: keep what was there first.
  std::string copy = s.file + ".bad-" + Paths::FileTimeStamp();
  bool kept = Paths::WriteFileAtomic(copy, text);
  Log::Warning("preferences file ", s.file, " ", why, kept ? "; kept as " + copy : std::string(), "; using defaults");
}
// A folder in state NoFolder still passes mayWrite, so the write is tried and its failure logged.
void Flush(PrefsState& s) {
  // The process holding the save folder owns this file too.
  if (s.folder && !s.folder->mayWrite()) {
    if (!s.readOnlyLogged) Log::Warning("preferences file ", s.file, " not saved: another whirlbump holds the save folder");
    s.readOnlyLogged = true;
    return;
  }
  if (s.keepFile) return;  // said once when it was read
  if (!Paths::WriteFileAtomic(s.file, s.data.dump(1))) Log::Warning("could not write preferences file ", s.file);
}
}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int def) {
  auto& s = P();
  std::lock_guard<std::mutex> g(s.lock);
  EnsureLoaded(s);
  auto it = s.data.find(key);
  // A value of another type counts as absent: a stored "5" is a string, so def comes back.
  return it != s.data.end() && it->is_number_integer() ? it->get<int>() : def;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  auto& s = P();
  std::lock_guard<std::mutex> g(s.lock);
  EnsureLoaded(s);
  s.data[key] = value;
  Flush(s);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
  auto& s = P();
  std::lock_guard<std::mutex> g(s.lock);
  EnsureLoaded(s);
  auto it = s.data.find(key);
  return it != s.data.end() && it->is_string() ? it->get<std::string>() : def;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  auto& s = P();
  std::lock_guard<std::mutex> g(s.lock);
  EnsureLoaded(s);
  s.data[key] = value;
  Flush(s);
}

bool PlayerPrefs::HasKey(const std::string& key) {
  auto& s = P();
  std::lock_guard<std::mutex> g(s.lock);
  EnsureLoaded(s);
  // Looks at the name only, so it can be true for a key whose GetInt still returns the default.
  return s.data.contains(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  auto& s = P();
  std::lock_guard<std::mutex> g(s.lock);
  EnsureLoaded(s);
  s.data.erase(key);
  Flush(s);
}

void PlayerPrefs::DeleteAll() {
  auto& s = P();
  std::lock_guard<std::mutex> g(s.lock);
  EnsureLoaded(s);
  // The file stays and is rewritten as an empty object.
  s.data = nlohmann::json::object();
  Flush(s);
}

void PlayerPrefs::Save() {
  auto& s = P();
  std::lock_guard<std::mutex> g(s.lock);
  EnsureLoaded(s);
  Flush(s);
}

void PlayerPrefs::SetFile(const std::string& path) {
  auto& s = P();
  std::lock_guard<std::mutex> g(s.lock);
  s.file = path;
  s.loaded = false;
  s.data = nlohmann::json::object();
  // Gives up this share of the old folder's lock; the next call that loads acquires the lock for
  // the new path's folder.
  s.folder.reset();
  s.readOnlyLogged = false;
}

std::string PlayerPrefs::File() {
  auto& s = P();
  std::lock_guard<std::mutex> g(s.lock);
  // An empty path is replaced by the default while loading, so asking for the name also reads the
  // file.
  EnsureLoaded(s);
  return s.file;
}

}  // namespace engine
