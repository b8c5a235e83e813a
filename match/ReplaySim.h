// A replay played over the match state alone: no scene, no session, no clock. What the session
// plays in Report mode, step for step, for checking a replay away from the game (a sync test,
// a board that re-plays what it is sent) and for re-simulating from a snapshot.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "match/MatchState.h"
#include "match/MatchStep.h"
#include "match/Replay.h"

// The first state of a replay's match, as the session builds it (roles started, pickup waiting).
MatchState ReplayStartState(const Replay& replay);

class ReplaySim {
 public:
  explicit ReplaySim(const Replay& replay);

  // Plays the next step unless the replay is over; the events, when asked for, are appended.
  // False once the replay has ended (the step that found the end, or the last recorded step of
  // a match that was left) and for every call after.
  bool Step(MatchEvents* ev = nullptr);
  bool ended() const { return _ended; }
  const MatchState& state() const { return _state; }
  // The step hash of the replay's version for the last step played (taken, as the recorder
  // takes it, before the roles lost in that step are put back), and the chain over them.
  uint64_t stepHash() const { return _stepHash; }
  uint64_t chain() const { return _chain; }
  // The first checkpoint that differed (0: none so far).
  int divergedAt() const { return _divergedAt; }
  // The text digest before the settle, as the session's step observer sees it.
  const std::string& stepDigest() const { return _stepDigest; }
  void keepStepDigests(bool on) { _keepDigest = on; }
  // Whether the match played as recorded: steps, chain and final digest.
  bool Matches() const;

  // What a snapshot holds besides the state: where the inputs and checks stand.
  struct Mark {
    MatchState state;
    uint64_t chain = 0;
    int divergedAt = 0;
    bool ended = false;
  };
  Mark Save() const { return Mark{_state, _chain, _divergedAt, _ended}; }
  void Restore(const Mark& m);
  // The same from a saved state buffer (MatchState::Save); false with a reason for a bad one.
  bool RestoreBuffer(const uint8_t* data, size_t size, uint64_t chain, std::string& reason);

 private:
  void Reposition();
  const Replay& _replay;
  MatchState _state;
  StepInput _in;
  MatchEvents _scratch;
  LogicFrame _frame;
  size_t _nextInput = 0, _nextCheck = 0;
  uint64_t _stepHash = 0, _chain = 0;
  int _divergedAt = 0;
  bool _ended = false, _keepDigest = false;
  std::string _stepDigest, _lastDigest;
};
