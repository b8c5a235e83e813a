// Log dispatch: stderr, the log file and subscribed handlers.
#include "engine/core/Log.h"

#include <execinfo.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>

namespace engine {

namespace {
// Sends each line to stderr, then to an optional file, then to the subscribed handlers. One state
// object, built on first use, holds the outputs and filters behind one lock. Write keeps that lock
// while handlers run, so lines from different threads do not interleave, but a slow handler holds
// up other loggers. The lock is recursive so that a handler may log from inside Write.
struct LogState {
  std::recursive_mutex lock;
  std::map<int, Log::Handler> handlers;
  int nextId = 1;
  FILE* file = nullptr;
  bool echo = true;
  LogType minEcho = LogType::Log;
  bool inHandler = false;
};
LogState& L() {
  static LogState s;
  return s;
}
// Ranks kinds from worst (0) to mildest (4), since the enum's own numbers put Exception last. With
// minEcho at Warning (3), Assert (2) reaches stderr and Log (4) does not.
int Severity(LogType t) {
  switch (t) {
    case LogType::Exception: return 0;
    case LogType::Error: return 1;
    case LogType::Assert: return 2;
    case LogType::Warning: return 3;
    case LogType::Log: return 4;
  }
  return 4;
}
}  // namespace

const char* LogTypeName(LogType t) {
  switch (t) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  return "Log";
}

int Log::Subscribe(Handler h) {
  std::lock_guard<std::recursive_mutex> g(L().lock);
  int id = L().nextId++;
  L().handlers[id] = std::move(h);
  return id;
}

void Log::Unsubscribe(int id) {
  std::lock_guard<std::recursive_mutex> g(L().lock);
  L().handlers.erase(id);
}

void Log::Write(LogType type, const std::string& message, const std::string& stackTrace) {
  auto& s = L();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%H:%M:%S", &tm);
  if (s.echo && Severity(type) <= Severity(s.minEcho))
    std::fprintf(stderr, "[%s] %s: %s\n", stamp, LogTypeName(type), message.c_str());
  if (s.file) {
    std::fprintf(s.file, "[%s] %s: %s\n", stamp, LogTypeName(type), message.c_str());
    if (!stackTrace.empty()) std::fprintf(s.file, "%s\n", stackTrace.c_str());
    std::fflush(s.file);
  }
  // A handler that logs would recurse; its lines still reach stderr and the file.
  if (s.inHandler) return;
  // Read and written under the lock, so seeing it set means a nested call on this thread, not a
  // line from another one.
  s.inHandler = true;
  for (auto& [id, h] : s.handlers) {
    // A throw must not skip the remaining handlers or leave inHandler set, which would cut off
    // later lines.
    try {
      h(message, stackTrace, type);
    } catch (...) {
    }
  }
  s.inHandler = false;
}

void Log::SetFile(const std::string& path) {
  std::lock_guard<std::recursive_mutex> g(L().lock);
  if (L().file) std::fclose(L().file);
  L().file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void Log::SetEcho(bool echo) {
  std::lock_guard<std::recursive_mutex> g(L().lock);
  L().echo = echo;
}

void Log::SetMinEcho(LogType worstShown) {
  std::lock_guard<std::recursive_mutex> g(L().lock);
  L().minEcho = worstShown;
}

std::string StackTrace() {
  void* frames[32];
  int n = backtrace(frames, 32);
  char** names = backtrace_symbols(frames, n);
  std::string out;
  // Frame 0 is this function, so the text starts at its caller. A null names gives an empty
  // result.
  for (int i = 1; i < n && names; ++i) {
    out += names[i];
    out += '\n';
  }
  std::free(names);
  return out;
}

}  // namespace engine
