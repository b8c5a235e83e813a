// XDG directories and safe file writes.
#include "engine/core/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <cerrno>
#include <cstring>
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

size_t Paths::ReadCap(Kind kind) {
  constexpr size_t MiB = 1024 * 1024;
  switch (kind) {
    case Kind::Settings: return 1 * MiB;   // a few kilobytes in practice
    case Kind::Prefs: return 4 * MiB;
    case Kind::Progress: return 16 * MiB;
    case Kind::Content: return 16 * MiB;   // the largest table is under 100 KB
    case Kind::Script: return 4 * MiB;
    case Kind::Frames: return 64 * MiB;    // an hour of frames is under 3 MB
    case Kind::Replay: return 64 * MiB;    // an hour of LAN play is a few MB
    case Kind::Other: return 64 * MiB;
  }
  return 64 * MiB;
}

namespace {
const char* KindName(Paths::Kind kind) {
  switch (kind) {
    case Paths::Kind::Settings: return "a settings file";
    case Paths::Kind::Prefs: return "a preferences file";
    case Paths::Kind::Progress: return "a progress store";
    case Paths::Kind::Content: return "a content file";
    case Paths::Kind::Script: return "a script";
    case Paths::Kind::Frames: return "a frames file";
    case Paths::Kind::Replay: return "a replay";
    case Paths::Kind::Other: return "this file";
  }
  return "this file";
}

// "is a FIFO, not a file" and the like, or "" for a regular file.
std::string NotAFile(mode_t mode) {
  if (S_ISREG(mode)) return "";
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a FIFO, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  return "is not a regular file";
}
}  // namespace

Paths::Read Paths::ReadBounded(const std::string& path, std::string& out, Kind kind, std::string& why) {
  out.clear();
  why.clear();
  if (path.empty()) {
    why = "has no name";
    return Read::Refused;
  }
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever. The type is
  // then read from what was opened, not from the name, so nothing can be swapped in between.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Read::Missing;
    why = std::string("cannot be opened (") + std::strerror(errno) + ")";
    return Read::Refused;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = std::string("cannot be examined (") + std::strerror(errno) + ")";
    ::close(fd);
    return Read::Refused;
  }
  why = NotAFile(st.st_mode);
  const size_t cap = ReadCap(kind);
  if (why.empty() && static_cast<unsigned long long>(st.st_size) > cap)
    why = "is " + std::to_string(static_cast<long long>(st.st_size)) + " bytes, more than the " + std::to_string(cap) +
          " " + KindName(kind) + " may have";
  if (!why.empty()) {
    ::close(fd);
    return Read::Refused;
  }
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  // Up to the cap even if the file grows while it is read; one byte more tells that it did.
  for (;;) {
    if (got == out.size()) {
      if (out.size() > cap) break;
      out.resize(std::min(cap + 1, std::max<size_t>(out.size() * 2, 4096)));
    }
    const ssize_t n = ::read(fd, &out[got], out.size() - got);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) {
      why = std::string("cannot be read (") + std::strerror(errno) + ")";
      ::close(fd);
      out.clear();
      return Read::Refused;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  out.resize(got);
  if (got > cap) {
    why = std::string("grew past the ") + std::to_string(cap) + " bytes " + KindName(kind) + " may have";
    out.clear();
    return Read::Refused;
  }
  return Read::Ok;
}

bool Paths::ReadFile(const std::string& path, std::string& out) {
  std::string why;
  return ReadBounded(path, out, Kind::Other, why) == Read::Ok;
}

long long Paths::FreeBytes(const std::string& dir) {
  struct statvfs v {};
  if (::statvfs(dir.c_str(), &v) != 0) return -1;
  return static_cast<long long>(v.f_bavail) * static_cast<long long>(v.f_frsize);
}

std::string Paths::CheckOutputPath(const std::string& path) {
  if (path.empty()) return "expects a file name";
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "";  // made by the write (a missing folder is the writer's to report)
  if (S_ISREG(st.st_mode)) return "";
  return "'" + path + "' " + NotAFile(st.st_mode);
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
