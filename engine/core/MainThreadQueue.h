// The process-wide queue of actions run on the main thread. Any thread posts; the frame loop
// runs what is pending once per frame in posting order, each action in its own exception guard,
// and delayed actions after that frame's undelayed ones.
#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace engine {

// A short test-and-test-and-set lock: the critical sections here are a vector append, and a
// sleeping mutex costs more than it saves when four threads post at once.
class SpinLock {
 public:
  void lock() {
    for (int spins = 0; _flag.exchange(true, std::memory_order_acquire); ++spins)
      while (_flag.load(std::memory_order_relaxed))
        if (++spins > 64) std::this_thread::yield();
  }
  void unlock() { _flag.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> _flag{false};
};

class MainThreadQueue {
 public:
  using Action = std::function<void()>;
  static MainThreadQueue& Instance();

  void Post(Action action);
  // Runs at the first frame whose clock has reached now + delaySeconds.
  void Post(Action action, double delaySeconds);

  // Runs one frame's share: every undelayed action pending at the call, then every delayed
  // action that is due at `now` (seconds of the engine clock). Returns how many ran.
  std::size_t RunFrame(double now);
  // Same, with the engine clock's current time.
  std::size_t RunFrame();

  std::size_t Pending() const;
  void Clear();

 private:
  struct Delayed {
    double due;
    unsigned long long seq;
    Action action;
  };
  mutable SpinLock _lock;
  std::vector<Action> _pending;
  std::vector<Action> _running;
  std::vector<Delayed> _delayed;
  unsigned long long _seq = 0;
  // Lets a frame skip the delayed list without taking the lock when it is empty.
  std::atomic<std::size_t> _delayedCount{0};
};

// Short form used all over the game.
inline void PostMain(MainThreadQueue::Action a) { MainThreadQueue::Instance().Post(std::move(a)); }
inline void PostMain(MainThreadQueue::Action a, double delaySeconds) {
  MainThreadQueue::Instance().Post(std::move(a), delaySeconds);
}

}  // namespace engine
