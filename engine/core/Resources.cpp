// Resource registry and content files.
#include "engine/core/Resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace engine {

namespace {
// Maps resource paths to object templates or to builders that make them on demand, and finds and
// reads text files in the content folder. Load looks for a finished template first, then runs the
// builder and stores its result, so later calls return the same object; Instantiate clones it. One
// mutex guards the maps and the folder name. It is not recursive, so it is released before a
// builder runs and before one locking method calls another.
struct Registry {
  std::mutex lock;
  std::map<std::string, GameObjectPtr> templates;
  std::map<std::string, Resources::Builder> builders;
  std::string contentDir;
};
Registry& R() {
  static Registry r;
  return r;
}

std::string DefaultContentDir() {
  namespace fs = std::filesystem;
  // The environment value wins and is returned without a check that the folder exists.
  if (const char* env = std::getenv("WHIRLBUMP_CONTENT")) return env;
  // Installed next to the binary, or the source tree of a developer build.
  std::string exe = Paths::ExecutableDir();
  for (const std::string& c : {exe + "/content", exe + "/../content", exe + "/../share/whirlbump/content",
                               std::string(WB_SOURCE_DIR) + "/content"}) {
    // The error_code overloads turn an unreadable candidate into a "no" instead of an exception,
    // and the search goes on.
    std::error_code ec;
    if (fs::is_directory(c, ec)) return fs::weakly_canonical(c, ec).string();
  }
  return std::string(WB_SOURCE_DIR) + "/content";
}
}  // namespace

void Resources::Register(const std::string& path, GameObjectPtr templ) {
  std::lock_guard<std::mutex> g(R().lock);
  // A builder under the same path stays registered but is not used while this template exists.
  R().templates[path] = std::move(templ);
}

void Resources::RegisterBuilder(const std::string& path, Builder builder) {
  std::lock_guard<std::mutex> g(R().lock);
  // Drops the template already built or registered, otherwise Load would keep returning it and
  // never call the new builder.
  R().templates.erase(path);
  R().builders[path] = std::move(builder);
}

void Resources::Unregister(const std::string& path) {
  std::lock_guard<std::mutex> g(R().lock);
  R().templates.erase(path);
  R().builders.erase(path);
}

bool Resources::Has(const std::string& path) {
  std::lock_guard<std::mutex> g(R().lock);
  return R().templates.count(path) || R().builders.count(path);
}

GameObject* Resources::Load(const std::string& path) {
  Builder b;
  {
    std::lock_guard<std::mutex> g(R().lock);
    auto it = R().templates.find(path);
    // The registry keeps its share of the object; the caller gets a plain pointer and must not
    // delete it.
    if (it != R().templates.end()) return it->second.get();
    auto bit = R().builders.find(path);
    if (bit == R().builders.end()) return nullptr;
    b = bit->second;
  }
  GameObjectPtr t;
  try {
    // Runs unlocked because a builder may itself call Load for other resources, which would
    // deadlock on the mutex.
    t = b();
  } catch (const std::exception& e) {
    Log::Error("resource ", path, " failed to build: ", e.what());
    return nullptr;
  }
  if (!t) return nullptr;
  std::lock_guard<std::mutex> g(R().lock);
  auto& slot = R().templates[path];
  // Two threads can build the same path at once; the first result stored wins, so both return the
  // same object.
  if (!slot) slot = t;
  return slot.get();
}

GameObjectPtr Resources::Instantiate(const GameObject* templ, GameObject* parent) {
  if (!templ) return nullptr;
  GameObjectPtr copy = templ->Clone();
  if (parent) parent->AddChild(copy);
  return copy;
}

GameObjectPtr Resources::InstantiatePath(const std::string& path, GameObject* parent) {
  return Instantiate(Load(path), parent);
}

void Resources::SetContentDir(const std::string& dir) {
  std::lock_guard<std::mutex> g(R().lock);
  R().contentDir = dir;
}

std::string Resources::ContentDir() {
  std::lock_guard<std::mutex> g(R().lock);
  // Worked out on first use and then kept; setting an empty folder makes the next call search
  // again.
  if (R().contentDir.empty()) R().contentDir = DefaultContentDir();
  return R().contentDir;
}

std::optional<std::string> Resources::ContentFile(const std::string& path) {
  namespace fs = std::filesystem;
  // Keeps lookups from climbing out of the content folder; a plain name containing two dots, like
  // "a..b", is refused too.
  if (path.find("..") != std::string::npos) return std::nullopt;
  std::string base = ContentDir() + "/" + path;
  // The order decides between files of the same name: "Config/LanguageData" finds the .json file
  // before the .xml one.
  for (const char* ext : {"", ".json", ".xml", ".txt"}) {
    std::error_code ec;
    // Whatever is there, not only a regular file: the reader then says why it refuses a FIFO or a
    // folder under the table's name, where "not found" would send the player looking elsewhere.
    if (fs::exists(base + ext, ec)) return base + ext;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
  auto file = ContentFile(path);
  if (!file) {
    Log::Warning("text resource not found: ", path, " (content folder ", ContentDir(), ")");
    return std::nullopt;
  }
  std::string out, why;
  if (Paths::ReadBounded(*file, out, Paths::Kind::Content, why) != Paths::Read::Ok) {
    Log::Warning("text resource ", *file, " ", why.empty() ? "is gone" : why, "; using what is built in");
    return std::nullopt;
  }
  return out;
}

void Resources::Clear() {
  std::lock_guard<std::mutex> g(R().lock);
  R().templates.clear();
  R().builders.clear();
}

}  // namespace engine
