// Watching a replay (see ReplayPlayback.h).
#include "match/ReplayPlayback.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "match/GameLogic.h"
#include "match/MatchLinks.h"

ReplayPlayback& ReplayPlayback::Instance() {
  static ReplayPlayback p;
  return p;
}

namespace {
Replay& LastSlot() {
  static Replay r;
  return r;
}
bool g_hasLast = false;
}  // namespace

void ReplayPlayback::Remember(const Replay& replay) {
  LastSlot() = replay;
  g_hasLast = true;
}

const Replay* ReplayPlayback::Last() { return g_hasLast ? &LastSlot() : nullptr; }

bool ReplayPlayback::Open(const Replay& replay, std::string& reason) {
  GameLogic& gl = GameLogic::Instance();
  gl.Clear();
  _replay = replay;
  _paused = false;
  _ended = false;
  _speed = 1.0;
  _carry = 0;
  _pendingSeek = -1;
  if (!gl.CreateAsReport(_replay, reason)) {
    gl.Clear();
    _open = false;
    return false;
  }
  _open = true;
  _pendingSeek = 0;  // steps wait for the roles' start-up in the next frame
  MatchLinks::hooks().replayEnded = [this] { _ended = true; };
  return true;
}

void ReplayPlayback::TogglePause() {
  // Play at the end starts again from the beginning.
  if (_paused && _ended) {
    Seek(0);
    _paused = false;
    return;
  }
  _paused = !_paused;
}

void ReplayPlayback::SetSpeed(double s) { _speed = s <= 0.5 ? 0.5 : s >= 2 ? 2.0 : 1.0; }

void ReplayPlayback::CycleSpeed(bool up) {
  if (up)
    SetSpeed(_speed < 0.75 ? 1.0 : _speed < 1.5 ? 2.0 : 0.5);
  else
    SetSpeed(_speed > 1.5 ? 1.0 : _speed > 0.75 ? 0.5 : 2.0);
}

int ReplayPlayback::Target() const { return _pendingSeek >= 0 ? _pendingSeek : GameLogic::Instance().nowFrame(); }

void ReplayPlayback::Rebuild() {
  GameLogic& gl = GameLogic::Instance();
  std::string reason;
  gl.Clear();
  gl.CreateAsReport(_replay, reason);
  _ended = false;
}

void ReplayPlayback::Seek(int step) {
  if (!_open) return;
  step = std::clamp(step, 0, _replay.steps);
  GameLogic& gl = GameLogic::Instance();
  _carry = 0;
  if (_pendingSeek < 0 && step >= gl.nowFrame() && gl.startGame) {
    // Forward: play on quietly from here.
    gl.quiet = true;
    gl.ReplaySteps(step - gl.nowFrame());
    gl.quiet = false;
    gl.PublishScene();
    return;
  }
  // Back: from the nearest state kept on the way there; only before the first one is kept (the
  // roles have not started yet) is the match built again.
  if (_pendingSeek < 0 && gl.SeekReport(step)) {
    _ended = false;
    gl.PublishScene();
    // Stepping on from a left-half-way replay's last step ends it at once.
    if (step >= _replay.steps) gl.ReplaySteps(1);
    return;
  }
  Rebuild();
  _pendingSeek = step;
}

void ReplayPlayback::RunPendingSeek() {
  if (_pendingSeek < 0) return;
  GameLogic& gl = GameLogic::Instance();
  const int step = _pendingSeek;
  _pendingSeek = -1;
  gl.quiet = true;
  gl.ReplaySteps(step);
  gl.quiet = false;
  gl.PublishScene();
  // Stepping on from a left-half-way replay's last step ends it at once.
  if (step >= _replay.steps) gl.ReplaySteps(1);
}

void ReplayPlayback::Update(double dtSeconds) {
  if (!_open) return;
  GameLogic& gl = GameLogic::Instance();
  // The rebuilt roles start in the frame after they were built.
  if (_pendingSeek >= 0) {
    bool started = true;
    for (Role* r : gl._roleList) started &= r->hasStarted();
    if (!started) return;
    RunPendingSeek();
    return;
  }
  if (_paused || _ended) return;
  _carry += std::clamp(dtSeconds, 0.0, 0.25) * _speed * 1000.0 / GameLogic::frameTimeLen;
  const int n = static_cast<int>(_carry);
  _carry -= n;
  if (n > 0) gl.ReplaySteps(n);
  if (!gl.startGame && gl.nowFrame() > 0) _ended = true;
  if (_ended) _paused = true;
}

void ReplayPlayback::Close() {
  if (!_open) return;
  _open = false;
  _pendingSeek = -1;
  MatchLinks::hooks().replayEnded = nullptr;
  GameLogic& gl = GameLogic::Instance();
  gl.Clear();
  // Back to the arena the player uses (none known: leave the replay's on show).
  if (gl.arenaBeforeReport() > 0) gl.ChangeArea(gl.arenaBeforeReport());
}

int ReplayPlayback::Resimulate(int step) {
  GameLogic& gl = GameLogic::Instance();
  Rebuild();
  _pendingSeek = -1;
  engine::Engine::Instance().RunFrame();  // role start-up
  gl.quiet = true;
  const int n = gl.ReplaySteps(step);
  gl.quiet = false;
  return n;
}
