// The frame log of the pacing and latency benchmarks.
#include "app/FrameLog.h"

#include <array>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "app/wiring/StepWatch.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/Renderer.h"
#include "match/GameLogic.h"
#include "match/Role.h"
#include "ui/UIManger.h"

namespace app {

namespace {
// Thrusts seen by the logic thread whose step the main thread has taken in but not yet presented.
struct Shown {
  const char* kind;  // "thrust" or "moved"
  int role, step;
};
std::vector<Shown> g_pending;  // main thread only

int64_t SteadyUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

FrameLog::~FrameLog() { Shutdown(); }

bool FrameLog::Open(const std::string& path, engine::Renderer* renderer) {
  _f = std::fopen(path.c_str(), "w");
  if (!_f) {
    engine::Log::Error("frame log: cannot write ", path);
    return false;
  }
  _renderer = renderer;
  Line("# whirlbump frame log: present FRAME US BEGAN DRAWN CALLED | screen NAME FRAME US | thrust ROLE STEP FRAME US | moved ROLE STEP FRAME US");
  Flush();
  // After every logic step (logic thread, match lock held): a player's role that thrusts now and
  // did not after the step before was moved by a fresh press in this step. The note travels
  // through the main-thread queue behind the positions the step posted, so the frame that runs
  // it is the first to draw them.
  GameLogic& gl = GameLogic::Instance();
  // The step that takes a thrust in holds the heading and shows the thrust; the vehicle's place
  // changes from the step after it on (the step moves by the speed it had before its forces).
  // Both are logged: "thrust" at the first, "moved" at the first step whose place differs.
  struct Watch {
    bool was = false, moving = false;
    int x = 0, y = 0;
  };
  auto watch = std::make_shared<std::array<Watch, GameLogic::MaxPlayer + 1>>();
  _stepWatch = wiring::WatchSteps([watch, &gl] {
    for (Role* r : gl._roleList) {
      const int id = r->GetId();
      if (id < 1 || id > GameLogic::MaxPlayer) continue;
      Watch& w = (*watch)[id];
      const bool thrust = r->IsFireGo && !r->IsAutoGo && !r->isDead();
      const int step = gl.nowFrame();
      if (w.moving && (r->x != w.x || r->y != w.y)) {
        w.moving = false;
        engine::PostMain([id, step] { g_pending.push_back({"moved", id, step}); });
      }
      if (thrust && !w.was) {
        w.moving = true;
        w.x = r->x;
        w.y = r->y;
        engine::PostMain([id, step] { g_pending.push_back({"thrust", id, step}); });
      }
      if (!thrust) w.moving = false;
      w.was = thrust;
    }
  });
  return true;
}

void FrameLog::PollInput() { _began = SteadyUs(); }

void FrameLog::AfterRender() {
  if (!_f) return;
  // A frame that was drawn but not shown (a window's first) is not a present; what it saw is
  // logged with the first frame that shows it.
  if (_renderer) {
    if (_renderer->presentedUs() == _shownUs) return;
    _shownUs = _renderer->presentedUs();
  }
  const long long frame = engine::Time::frameCount();
  const std::string at = " " + std::to_string(frame) + " " + std::to_string(_renderer ? _renderer->presentedUs() : 0);
  Line("present" + at + " " + std::to_string(_began) + " " + std::to_string(_renderer ? _renderer->drawnUs() : 0) + " " + std::to_string(_renderer ? _renderer->presentCalledUs() : 0));
  for (const Shown& s : g_pending)
    Line(std::string(s.kind) + " " + std::to_string(s.role) + " " + std::to_string(s.step) + at);
  g_pending.clear();
  {
    GameLogic& gl = GameLogic::Instance();
    std::lock_guard<std::recursive_mutex> g(gl.MatchLock());
    for (Role* r : gl._roleList) {
      const int id = r->GetId();
      if (id < 1 || id > GameLogic::MaxPlayer) continue;
      const bool going = r->IsFireGo && !r->IsAutoGo && !r->isDead();
      if (going && !_going[id]) Line("go " + std::to_string(id) + at);
      _going[id] = going;
    }
  }
  UIManger* ui = UIManger::Instance();
  engine::GameObject* panel = ui ? ui->CurrentPanel() : nullptr;
  const std::string screen = panel ? panel->name() : "";
  if (screen != _screen) {
    _screen = screen;
    Line("screen " + (screen.empty() ? std::string("none") : screen) + at);
    Flush();  // a benchmark waiting for a screen reads the file while the game runs
  } else if (frame % 60 == 0) {
    Flush();  // and one that counts what it has so far: one write a second
  }
}

void FrameLog::Line(const std::string& s) {
  _buf += s;
  _buf += '\n';
  if (_buf.size() > (1u << 20)) Flush();
}

void FrameLog::Flush() {
  if (!_f || _buf.empty()) return;
  std::fwrite(_buf.data(), 1, _buf.size(), _f);
  std::fflush(_f);
  _buf.clear();
}

void FrameLog::Shutdown() {
  if (!_f) return;
  Flush();
  std::fclose(_f);
  _f = nullptr;
  wiring::StopWatchingSteps(_stepWatch);
  _stepWatch = 0;
}

}  // namespace app
