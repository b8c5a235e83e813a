// The main loop.
#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"

namespace engine {

Engine& Engine::Instance() {
  static Engine e;
  return e;
}

void Engine::AddSystem(System* s) {
  if (std::find(_systems.begin(), _systems.end(), s) == _systems.end()) _systems.push_back(s);
}

void Engine::RemoveSystem(System* s) { _systems.erase(std::remove(_systems.begin(), _systems.end(), s), _systems.end()); }

template <class F>
static void Guard(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Write(LogType::Exception, std::string(what) + ": " + e.what(), StackTrace());
  }
}

// Sleeps until the real clock reads `until`. The OS wakes a sleeper late by up to a timer slice,
// so the last moment is waited out by yielding instead.
static void SleepUntil(double until) {
  constexpr double kSpin = 0.001;
  const double left = until - Time::Now();
  if (left > kSpin) std::this_thread::sleep_for(std::chrono::duration<double>(left - kSpin));
  while (Time::Now() < until) std::this_thread::yield();
}

void Engine::RunFrame() {
  if (_opts.fixedStep) {
    if (&Time::clock() != &_stepClock) Time::SetClock(&_stepClock);
    if (Time::frameCount() > 0) _stepClock.Advance(1.0 / _targetFps);
  }
  Time::BeginFrame();
  if (_startTime < 0) _startTime = Time::time();
  Input::BeginFrame();
  for (auto* s : std::vector<System*>(_systems)) Guard(s->Name(), [&] { s->PollInput(); });
  Scene::UpdateAll(Time::frameCount());
  for (auto* s : std::vector<System*>(_systems)) Guard(s->Name(), [&] { s->BeforeQueue(); });
  MainThreadQueue::Instance().RunFrame(Time::time());
  Scene::LateUpdateAll();
  for (auto* s : std::vector<System*>(_systems)) Guard(s->Name(), [&] { s->AfterUpdate(); });
  Scene::EndOfFrame();
  for (auto* s : std::vector<System*>(_systems)) Guard(s->Name(), [&] { s->Render(); });
  // Only on the real clock: a frame may switch to a test clock, which a sleep would never reach.
  if (_presentAt > 0 && Time::clock().IsReal()) {
    _drawnAt = Time::Now();
    SleepUntil(_presentAt);
  } else {
    _presentAt = 0;
  }
  for (auto* s : std::vector<System*>(_systems)) Guard(s->Name(), [&] { s->Present(); });
  for (auto* s : std::vector<System*>(_systems)) Guard(s->Name(), [&] { s->AfterRender(); });
}

void PresentPacer::Add(double drawn, double period) {
  // A frame that took longer than a whole period is late whatever the offset: covering it would
  // only hold every frame after it to the latest moment, for nothing.
  _recent[_next] = drawn > 0 && drawn < period ? drawn : 0;
  _next = (_next + 1) % kWindow;
  const double want = std::min(period, *std::max_element(_recent, _recent + kWindow) + kMargin);
  _offset = want >= _offset ? want : std::max(want, _offset - kFall);
}

double Engine::NextFrameDue(double due, double now, double period) {
  due += period;
  return now - due > period ? now : due;
}

int Engine::Run() {
  long long frames = 0;
  double due = Time::Now();  // when this frame was to start
  PresentPacer pacer;
  while (!_quit) {
    const bool real = Time::clock().IsReal();
    _presentAt = real ? due + pacer.offset() : 0;
    RunFrame();
    if (_presentAt > 0) pacer.Add(_drawnAt - due, 1.0 / _targetFps);
    _presentAt = 0;
    ++frames;
    if (_opts.maxFrames >= 0 && frames >= _opts.maxFrames) break;
    if (_opts.maxSeconds >= 0 && Time::time() - _startTime >= _opts.maxSeconds) break;
    if (Time::clock().IsReal()) {
      // Frames start on a fixed schedule, not a fixed gap after the last one: a gap would add the
      // frame's work and each sleep's overshoot to every interval. A frame that ran late makes
      // the next one start at once, to stay on the schedule; one late by more than a whole
      // period moves the schedule to now, so the lag never grows and a stall is not followed
      // by a run of hurried frames.
      due = NextFrameDue(due, Time::Now(), 1.0 / _targetFps);
      SleepUntil(due);
    }
  }
  for (auto& f : onQuit) Guard("quit", f);
  return _exitCode;
}

void Engine::Shutdown() {
  for (auto it = _systems.rbegin(); it != _systems.rend(); ++it) Guard((*it)->Name(), [&] { (*it)->Shutdown(); });
  _systems.clear();
}

void Engine::ResetForTests() {
  _systems.clear();
  _quit = false;
  _exitCode = 0;
  _opts = EngineOptions{};
  _targetFps = 60;
  _startTime = -1;
  Time::ResetFrames();
}

}  // namespace engine
