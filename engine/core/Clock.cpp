// The engine clock and frame times.
#include "engine/core/Clock.h"

#include <algorithm>

namespace engine {

namespace {
// Holds the replaceable clock and the frame's time values, which BeginFrame samples once so they
// stay the same for the whole frame.
RealClock& Real() {
  static RealClock c;
  return c;
}
std::atomic<Clock*> g_clock{nullptr};
double g_time = 0, g_delta = 0, g_last = -1;
long long g_frames = 0;
}  // namespace

Clock& Time::clock() {
  Clock* c = g_clock.load(std::memory_order_acquire);
  return c ? *c : Real();
}

void Time::SetClock(Clock* c) {
  g_clock.store(c, std::memory_order_release);
  // Two clocks need not share an origin, so the next frame gets a delta of 0.
  g_last = -1;
}

double Time::time() { return g_time; }
double Time::deltaTime() { return g_delta; }
long long Time::frameCount() { return g_frames; }

void Time::BeginFrame() {
  double now = Now();
  // A 0.25 s gap counts as 0.1, and a clock set back as 0.
  g_delta = g_last < 0 ? 0 : std::min(0.1, std::max(0.0, now - g_last));
  g_last = now;
  g_time = now;
  ++g_frames;
}

void Time::ResetFrames() {
  g_frames = 0;
  g_last = -1;
  g_delta = 0;
}

}  // namespace engine
