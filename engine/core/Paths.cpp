// XDG directories and safe file writes.
#include "engine/core/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

static std::string Home() {
  const char* h = std::getenv("HOME");
  return h && *h ? h : "/tmp";
}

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
  return fs::is_directory(dir, ec);
}

std::string Paths::TempPrefix(const std::string& path) { return path + ".tmp-"; }

bool Paths::WriteFileAtomic(const std::string& path, const std::string& data) {
  fs::path p(path);
  if (p.has_parent_path()) Ensure(p.parent_path().string());
  // A name of its own for every write: with one fixed name, two writers truncated and wrote into
  // each other's file, and a symlink planted under that name was followed. O_EXCL | O_NOFOLLOW
  // create a fresh file or fail; they never open what is already there.
  static std::atomic<unsigned> counter{0};
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, "%ld-%u-%08x", static_cast<long>(::getpid()), counter.fetch_add(1),
                  static_cast<unsigned>(std::random_device{}()));
    tmp = TempPrefix(path) + suffix;
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  const char* d = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t w = ::write(fd, d, left);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    d += w;
    left -= static_cast<size_t>(w);
  }
  bool synced = ::fsync(fd) == 0;
  bool closed = ::close(fd) == 0;
  if (!synced || !closed) {
    ::unlink(tmp.c_str());
    return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  if (p.has_parent_path()) {
    int dfd = ::open(p.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  return true;
}

int Paths::RemoveStaleTemps(const std::string& path, int minAgeSeconds) {
  fs::path p(path);
  fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  const std::string name = p.filename().string();
  const std::string legacy = name + ".tmp";  // the fixed name earlier versions wrote through
  const std::string prefix = fs::path(TempPrefix(name)).string();
  int removed = 0;
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string n = it->path().filename().string();
    if (n != legacy && n.rfind(prefix, 0) != 0) continue;
    std::error_code tec;
    if (it->symlink_status(tec).type() == fs::file_type::directory) continue;
    if (minAgeSeconds > 0) {
      struct stat st {};
      if (::lstat(it->path().c_str(), &st) != 0 || std::time(nullptr) - st.st_mtime < minAgeSeconds) continue;
    }
    // unlink removes a symlink itself, never its target.
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

bool Paths::ReadFile(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  out = s.str();
  return !f.bad();
}

std::string Paths::FileTimeStamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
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
