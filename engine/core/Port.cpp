// Logging of unwired port hooks, once per hook.
#include "engine/core/Port.h"

#include <mutex>
#include <set>
#include <string>

#include "engine/core/Log.h"

namespace engine {

void LogUnwiredOnce(const char* port, const char* hook) {
  static std::mutex m;
  static std::set<std::string> seen;
  {
    std::lock_guard<std::mutex> g(m);
    if (!seen.insert(std::string(port) + "." + hook).second) return;
  }
  Log::Info(port, ": ", hook, " is not wired; the call does nothing");
}

}  // namespace engine
