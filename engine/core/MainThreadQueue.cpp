// Main-thread action queue.
#include "engine/core/MainThreadQueue.h"

#include <algorithm>
#include <exception>
#include <mutex>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace engine {

// Collects actions from many threads and runs them in batches on the thread that calls RunFrame.
// Post appends under the lock; RunFrame takes a batch out under the lock and runs it after letting
// go, so an action may itself post without deadlock. _running is used outside the lock, so calls
// to RunFrame must not overlap.
MainThreadQueue& MainThreadQueue::Instance() {
  static MainThreadQueue q;
  return q;
}

void MainThreadQueue::Post(Action action) {
  std::lock_guard<SpinLock> g(_lock);
  _pending.push_back(std::move(action));
}

void MainThreadQueue::Post(Action action, double delaySeconds) {
  double due = Time::Now() + delaySeconds;
  std::lock_guard<SpinLock> g(_lock);
  _delayed.push_back(Delayed{due, _seq++, std::move(action)});
  _delayedCount.store(_delayed.size(), std::memory_order_relaxed);
}

static void RunGuarded(MainThreadQueue::Action& a) {
  try {
    if (a) a();
  } catch (const std::exception& e) {
    Log::Write(LogType::Exception, std::string("main-thread action: ") + e.what(), StackTrace());
  } catch (...) {
    Log::Write(LogType::Exception, "main-thread action: unknown exception", StackTrace());
  }
}

std::size_t MainThreadQueue::RunFrame(double now) {
  {
    std::lock_guard<SpinLock> g(_lock);
    _running.clear();
    // Actions posted from here on wait in _pending for the next frame, so one that reposts itself
    // cannot trap this loop.
    _running.swap(_pending);
  }
  std::size_t n = _running.size();
  for (auto& a : _running) RunGuarded(a);
  _running.clear();

  std::vector<Delayed> due;
  if (_delayedCount.load(std::memory_order_relaxed) > 0) {
    std::lock_guard<SpinLock> g(_lock);
    if (!_delayed.empty()) {
      // Entries still waiting stay in front and due ones go to the tail: at now 5, due times 3, 7,
      // 5 keep 7 and release 3 and 5.
      auto split = std::stable_partition(_delayed.begin(), _delayed.end(), [now](const Delayed& d) { return d.due > now; });
      due.assign(std::make_move_iterator(split), std::make_move_iterator(_delayed.end()));
      _delayed.erase(split, _delayed.end());
      _delayedCount.store(_delayed.size(), std::memory_order_relaxed);
    }
  }
  // Within a frame posting order decides, not due time.
  std::sort(due.begin(), due.end(), [](const Delayed& a, const Delayed& b) { return a.seq < b.seq; });
  for (auto& d : due) RunGuarded(d.action);
  return n + due.size();
}

std::size_t MainThreadQueue::RunFrame() { return RunFrame(Time::Now()); }

std::size_t MainThreadQueue::Pending() const {
  std::lock_guard<SpinLock> g(_lock);
  return _pending.size() + _delayed.size();
}

// A batch already taken by RunFrame still finishes.
void MainThreadQueue::Clear() {
  std::lock_guard<SpinLock> g(_lock);
  _pending.clear();
  _delayed.clear();
  _delayedCount.store(0);
}

}  // namespace engine
