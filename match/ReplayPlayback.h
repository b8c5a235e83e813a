// Watching a replay in the running game: the match session in Report mode, stepped from the main
// thread at 0.5x, 1x or 2x of the normal 50 steps a second, paused, and moved back or forward by
// re-simulating from the nearest state kept on the way (one a second), with the normal scene and
// renderer showing it. One at a time; main thread only.
#pragma once
#include <string>

#include "match/Replay.h"

class ReplayPlayback {
 public:
  static ReplayPlayback& Instance();
  // The recording of the match that ended last in this run (the results screen's Replay).
  static void Remember(const Replay& replay);
  static const Replay* Last();

  // Clears the match session and builds the replay's match; false with a reason when it cannot.
  bool Open(const Replay& replay, std::string& reason);
  bool IsOpen() const { return _open; }
  // Every frame: plays the steps that the frame's time is worth at the current speed.
  void Update(double dtSeconds);
  void SetPaused(bool p) { _paused = p; }
  bool paused() const { return _paused; }
  void TogglePause();
  // 0.5, 1 or 2.
  void SetSpeed(double s);
  double speed() const { return _speed; }
  // The next speed of 0.5 -> 1 -> 2 -> 0.5 (up) or back (down).
  void CycleSpeed(bool up);
  // Moves to the step (clamped to the replay): forward by playing on quietly, back from the
  // nearest state kept on the way (the match is built again only before the first is kept).
  void Seek(int step);
  void SeekSeconds(double delta) { Seek(Target() + static_cast<int>(delta * 50)); }
  // The step shown (or about to be shown after a seek) and the last step of the replay.
  int Target() const;
  int LastStep() const { return _replay.steps; }
  bool ended() const { return _ended; }
  const Replay& replay() const { return _replay; }
  // Clears the match session.
  void Close();

  // The re-simulation behind a seek, without the scene: builds the match, lets the roles start,
  // plays `step` steps quietly. Returns the steps played (benchmark and tests).
  int Resimulate(int step);

 private:
  void Rebuild();
  void RunPendingSeek();
  Replay _replay;
  bool _open = false, _paused = false, _ended = false;
  double _speed = 1.0, _carry = 0;
  int _pendingSeek = -1;  // runs once the rebuilt roles have started (the next frame)
};
