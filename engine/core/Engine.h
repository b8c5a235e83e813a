// The frame loop: input, scene Start/Update, the main-thread queue, late update (tweens, UI),
// end-of-frame destruction, drawing, a wait for the frame's moment, presenting, then pacing to
// the target frame rate.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"

namespace engine {

// A platform layer plugged into the loop (window and input, scripted driver, tweens, renderer,
// audio, recorder). Every hook runs on the main thread.
class System {
 public:
  virtual ~System() = default;
  virtual const char* Name() const = 0;
  virtual void PollInput() {}    // feed Input for this frame
  // After the components' update, before the main-thread queue: what is posted here is taken in
  // by this frame's queue, so this frame draws it (a step played for a fresh press).
  virtual void BeforeQueue() {}
  virtual void AfterUpdate() {}  // after components and the queue (tweens, UI layout)
  virtual void Render() {}       // draws the frame, ready to be shown
  virtual void Present() {}      // shows it (after the engine's wait for the frame's moment)
  virtual void AfterRender() {}  // screenshots, recording
  virtual void Shutdown() {}
};

struct EngineOptions {
  bool headless = false;
  long long maxFrames = -1;  // stop after this many frames (-1: no limit)
  double maxSeconds = -1;    // stop after this much engine time (-1: no limit)
  // Each frame advances a test clock by exactly 1/targetFrameRate and never sleeps.
  bool fixedStep = false;
};

// When a frame is presented, counted from when it was due to start. The time a frame takes to
// draw varies (a screen opening, a busy driver), so presenting as soon as it is drawn would pass
// that variation on to the interval the player sees. Frames are therefore presented at a steady
// offset that covers the slowest draw of the last few seconds: the offset rises at once when a
// frame needs more, and falls back slowly, so one slow frame costs one late present and the
// offset's own changes never make an interval jump. Never more than a period: a frame is not
// held past the start of the next one, and a draw longer than a period is not covered at all.
class PresentPacer {
 public:
  static constexpr int kWindow = 240;      // frames whose draw time the offset covers
  static constexpr double kMargin = 0.002;  // s beyond the slowest of them
  static constexpr double kFall = 0.0002;   // s the offset may fall in one frame
  // The offset of the next frame's present.
  double offset() const { return _offset; }
  // A frame was drawn `drawn` seconds after it was due, on a schedule of `period`.
  void Add(double drawn, double period);

 private:
  double _offset = 0;
  double _recent[kWindow] = {};
  int _next = 0;
};

class Engine {
 public:
  static Engine& Instance();

  void Configure(const EngineOptions& o) { _opts = o; }
  const EngineOptions& options() const { return _opts; }
  bool headless() const { return _opts.headless; }

  void SetTargetFrameRate(int fps) { _targetFps = fps > 0 ? fps : 60; }
  int TargetFrameRate() const { return _targetFps; }

  // Systems run in the order they were added; the engine does not own them.
  void AddSystem(System* s);
  void RemoveSystem(System* s);
  template <class T> T* GetSystem() const {
    for (auto* s : _systems)
      if (auto* t = dynamic_cast<T*>(s)) return t;
    return nullptr;
  }

  // One frame of the loop.
  void RunFrame();
  // When the frame after one that ended at `now` starts, on a schedule of `period` on which that
  // frame was due at `due`: a period after `due`, at once when that is past, and at once on a new
  // schedule from `now` when `now` is more than a whole period behind.
  static double NextFrameDue(double due, double now, double period);
  // Runs frames until Quit() or the limits of the options; returns the exit code.
  int Run();
  void Quit(int code = 0) { _quit = true; _exitCode = code; }
  bool quitRequested() const { return _quit; }
  // Shuts the systems down (reverse order).
  void Shutdown();
  // Called once when the loop ends (entry component's OnDestroy etc. via the scene).
  std::vector<std::function<void()>> onQuit;

  // Fixed-step clock used when options().fixedStep is set.
  TestClock& stepClock() { return _stepClock; }
  void ResetForTests();

 private:
  EngineOptions _opts;
  int _targetFps = 60;
  std::vector<System*> _systems;
  bool _quit = false;
  int _exitCode = 0;
  TestClock _stepClock;
  double _startTime = -1;
  double _presentAt = 0;  // real clock: when this frame is shown (0: as soon as it is drawn)
  double _drawnAt = 0;    // real clock: when this frame's drawing ended
};

}  // namespace engine
