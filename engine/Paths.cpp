// XDG directories and safe file writes.
#include "engine/Paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

static std::string Home() {
  const char* h = std::getenv("HOME");
  return h && *h ? h : "/tmp";
}

// Only an absolute path in the variable counts; unset, empty or relative values use the fallback
// under Home(). With HOME=/home/u and no XDG_CONFIG_HOME, ConfigDir gives
// /home/u/.config/whirlbump.
static std::string Xdg(const char* var, const std::string& fallback) {
  const char* v = std::getenv(var);
  std::string base = (v && *v && v[0] == '/') ? v : Home() + fallback;
  return base + "/whirlbump";
}

std::string Paths::ConfigDir() { return Xdg("XDG_CONFIG_HOME", "/.config"); }
std::string Paths::DataDir() { return Xdg("XDG_DATA_HOME", "/.local/share"); }
std::string Paths::StateDir() { return Xdg("XDG_STATE_HOME", "/.local/state"); }
std::string Paths::VideosDir() {
  const char* v = std::getenv("XDG_VIDEOS_DIR");
  if (v && *v && v[0] == '/') return std::string(v) + "/whirlbump";
  return DataDir() + "/videos";
}

bool Paths::Ensure(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  // create_directories returns false for a directory that already exists, so success is judged by
  // what is there now.
  return fs::is_directory(dir, ec);
}

// The data goes to a sibling file that is renamed over the target, so a reader sees the old
// content or the new, never a part.
bool Paths::WriteFileAtomic(const std::string& path, const std::string& data) {
  fs::path p(path);
  if (p.has_parent_path()) Ensure(p.parent_path().string());
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const char* d = data.data();
  size_t left = data.size();
  // write may take fewer bytes than asked, so the loop continues from where it stopped.
  while (left > 0) {
    ssize_t w = ::write(fd, d, left);
    if (w <= 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    d += w;
    left -= static_cast<size_t>(w);
  }
  // The data must be on disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  if (p.has_parent_path()) {
    // Best effort: the new file is already in place, so a failure here does not change the result.
    int dfd = ::open(p.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  return true;
}

// When the file cannot be opened, out keeps its old value; an empty file succeeds with an empty
// string.
bool Paths::ReadFile(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  out = s.str();
  return !f.bad();
}

bool Paths::Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

std::string Paths::ExecutableDir() {
  std::error_code ec;
  auto p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : p.parent_path().string();
}

}  // namespace engine
