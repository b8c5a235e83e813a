// The watchers of every logic step (see StepWatch.h).
#include "app/wiring/StepWatch.h"

#include <mutex>
#include <utility>
#include <vector>

#include "match/GameLogic.h"

namespace wiring {

namespace {
struct Watchers {
  std::mutex lock;
  uint64_t next = 1;
  std::vector<std::pair<uint64_t, std::function<void()>>> list;
};
Watchers& TheWatchers() {
  static Watchers w;
  return w;
}

void RunAll() {
  auto& w = TheWatchers();
  std::lock_guard<std::mutex> g(w.lock);
  for (auto& [id, fn] : w.list) fn();
}
}  // namespace

uint64_t WatchSteps(std::function<void()> fn) {
  GameLogic& gl = GameLogic::Instance();
  auto& w = TheWatchers();
  uint64_t id = 0;
  {
    std::lock_guard<std::mutex> g(w.lock);
    id = w.next++;
    w.list.emplace_back(id, std::move(fn));
  }
  // The logic thread reads the observer under the match lock.
  std::lock_guard<std::recursive_mutex> g(gl.MatchLock());
  gl.stepObserver = RunAll;
  return id;
}

void StopWatchingSteps(uint64_t id) {
  GameLogic& gl = GameLogic::Instance();
  // Under the match lock: a step under way finishes its watchers first.
  std::lock_guard<std::recursive_mutex> g(gl.MatchLock());
  auto& w = TheWatchers();
  std::lock_guard<std::mutex> g2(w.lock);
  std::erase_if(w.list, [id](const auto& e) { return e.first == id; });
  if (w.list.empty()) gl.stepObserver = nullptr;
}

}  // namespace wiring
