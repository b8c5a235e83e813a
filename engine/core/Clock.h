// Time sources. The engine reads one replaceable clock: the real monotonic one, or a test clock
// that moves only when told, so tests drive matches, countdowns and tweens faster than real time.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since an arbitrary origin; monotonic; callable from any thread.
  virtual double Now() const = 0;
  // Whole milliseconds of the same time base.
  virtual int64_t NowMs() const { return static_cast<int64_t>(Now() * 1000.0); }
  // True for clocks that move by themselves (the frame loop then paces frames).
  virtual bool IsReal() const { return false; }
};

class RealClock final : public Clock {
 public:
  RealClock() : _origin(std::chrono::steady_clock::now()) {}
  double Now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _origin).count();
  }
  int64_t NowMs() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - _origin).count();
  }
  bool IsReal() const override { return true; }

 private:
  std::chrono::steady_clock::time_point _origin;
};

// Moves only by Advance/Set; kept in microseconds so repeated small steps do not drift.
class TestClock final : public Clock {
 public:
  double Now() const override { return _us.load() / 1e6; }
  int64_t NowMs() const override { return _us.load() / 1000; }
  void Advance(double seconds) { _us += static_cast<int64_t>(seconds * 1e6 + (seconds >= 0 ? 0.5 : -0.5)); }
  void AdvanceMs(int64_t ms) { _us += ms * 1000; }
  void Set(double seconds) { _us = static_cast<int64_t>(seconds * 1e6); }

 private:
  std::atomic<int64_t> _us{0};
};

// The engine's clock and per-frame time values.
class Time {
 public:
  static Clock& clock();
  // Replaces the clock (null restores the real one). The caller keeps ownership.
  static void SetClock(Clock* c);
  static double Now() { return clock().Now(); }

  // Set by the frame loop at the start of each frame.
  static double time();       // clock seconds at the start of this frame
  static double deltaTime();  // seconds since the previous frame (capped at 0.1)
  static long long frameCount();
  static void BeginFrame();
  static void ResetFrames();
};

// Monotonic millisecond stopwatch for the logic threads; reads the engine clock.
class Stopwatch {
 public:
  void Start() {
    _start = Time::clock().NowMs();
    _startUs = Micro();
    _running = true;
  }
  int64_t ElapsedMilliseconds() const { return _running ? Time::clock().NowMs() - _start : 0; }
  // Finer than the milliseconds, for limits that whole milliseconds would round past.
  int64_t ElapsedMicroseconds() const { return _running ? Micro() - _startUs : 0; }
  bool IsRunning() const { return _running; }

 private:
  static int64_t Micro() { return static_cast<int64_t>(Time::clock().Now() * 1e6 + 0.5); }
  int64_t _start = 0;
  int64_t _startUs = 0;
  bool _running = false;
};

}  // namespace engine
