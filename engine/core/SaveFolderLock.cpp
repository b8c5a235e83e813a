// The save folder lock: flock on an O_DIRECTORY descriptor of the folder.
#include "engine/core/SaveFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>

namespace engine {

namespace {
std::mutex& RegistryLock() {
  static std::mutex m;
  return m;
}
// One lock per folder and process: flock belongs to an open file description, so a second
// descriptor of our own would find the folder "taken" by ourselves.
std::map<std::string, std::weak_ptr<SaveFolderLock>>& Registry() {
  static std::map<std::string, std::weak_ptr<SaveFolderLock>> m;
  return m;
}
std::string Canonical(const std::string& dir) {
  std::error_code ec;
  auto c = std::filesystem::weakly_canonical(dir.empty() ? "." : dir, ec);
  return ec ? dir : c.string();
}
}  // namespace

std::shared_ptr<SaveFolderLock> SaveFolderLock::Acquire(const std::string& dirIn) {
  std::string dir = Canonical(dirIn);
  std::lock_guard<std::mutex> g(RegistryLock());
  auto& reg = Registry();
  if (auto it = reg.find(dir); it != reg.end())
    if (auto held = it->second.lock()) return held;
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  State s = State::NoFolder;
  if (fd >= 0) s = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? State::Held : State::Taken;
  auto lock = std::make_shared<SaveFolderLock>(dir, fd, s);
  reg[dir] = lock;
  return lock;
}

SaveFolderLock::~SaveFolderLock() {
  if (_fd >= 0) ::close(_fd);  // closing the last descriptor releases the flock
}

}  // namespace engine
