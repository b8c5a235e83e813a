// Playing a replay over the match state alone (see ReplaySim.h).
#include "match/ReplaySim.h"

#include <algorithm>

MatchState ReplayStartState(const Replay& replay) {
  MatchSetup setup;
  setup.mode = static_cast<GameModel>(replay.mode);
  setup.playerId = replay.playerId;
  setup.level = replay.level;
  setup.round = replay.round;
  for (const ReplayRole& r : replay.roles) setup.roles.push_back({r.id, r.bx, r.by, r.roate, r.autopilot});
  MatchState s = MatchState::Create(setup);
  // A replay keeps its roles in the order they were played (a network match's already sorted).
  int k = 0;
  for (const ReplayRole& r : replay.roles)
    if (k < s.count && s.Find(r.id)) s.order[k++] = static_cast<int8_t>(r.id);
  s.hasServer = replay.IsLan();
  return s;
}

ReplaySim::ReplaySim(const Replay& replay) : _replay(replay), _state(ReplayStartState(replay)) {
  _in.actions.reserve(8);
  _scratch.reserve(64);
}

bool ReplaySim::Step(MatchEvents* ev) {
  if (_ended) return false;
  // Where the session's Report mode stops: at the recorded end (a left match), or one step
  // after the last recorded one (its end test).
  if (_state.step > _replay.steps || (_state.step == _replay.steps && !_replay.finished)) {
    _ended = true;
    return false;
  }
  _in.actions.clear();
  _in.frame = nullptr;
  if (!_state.hasServer) {
    const auto& in = _replay.inputs;
    while (_nextInput < in.size() && in[_nextInput].step <= _state.step) {
      _in.actions.push_back(StepAction{in[_nextInput].roleId, in[_nextInput].action});
      ++_nextInput;
    }
  } else if (_state.frameNum > 2 && _state.logicFrameNum < _replay.frameCount) {
    _frame = _replay.FrameAt(_state.logicFrameNum);
    _in.frame = &_frame;
  }
  MatchEvents& events = ev ? *ev : _scratch;
  if (!ev) _scratch.clear();
  const StepOutcome o = MatchAdvance(_state, _in, events);
  if (o == StepOutcome::WAITING || o == StepOutcome::ENDED || o == StepOutcome::OVER) {
    _ended = true;
    _lastDigest = _state.LegacyDigest();
    return false;
  }
  _stepHash = _replay.version >= 2 ? _state.Digest() : _state.LegacyHash();
  _chain = Replay::Chain(_chain, _stepHash);
  if (_keepDigest) _stepDigest = _state.LegacyDigest();
  const int step = _state.step;
  if (step % Replay::kCheckEvery == 0) {
    const auto& checks = _replay.checks;
    while (_nextCheck < checks.size() && checks[_nextCheck].step < step) ++_nextCheck;
    if (_nextCheck < checks.size() && checks[_nextCheck].step == step && checks[_nextCheck].hash != _stepHash &&
        _divergedAt == 0)
      _divergedAt = step;
  }
  MatchSettle(_state, ev);
  return true;
}

bool ReplaySim::Matches() const {
  const std::string digest = _ended && !_lastDigest.empty() ? _lastDigest : _state.LegacyDigest();
  return _state.step == _replay.steps && _chain == _replay.chain && digest == _replay.digest;
}

void ReplaySim::Reposition() {
  // The inputs still to come are those taken after the restored step; checks are found again.
  const auto& in = _replay.inputs;
  _nextInput = static_cast<size_t>(
      std::lower_bound(in.begin(), in.end(), _state.step, [](const ReplayInput& i, int s) { return i.step < s; }) -
      in.begin());
  _nextCheck = 0;
  _lastDigest.clear();
}

void ReplaySim::Restore(const Mark& m) {
  _state = m.state;
  _chain = m.chain;
  _divergedAt = m.divergedAt;
  _ended = m.ended;
  Reposition();
}

bool ReplaySim::RestoreBuffer(const uint8_t* data, size_t size, uint64_t chain, std::string& reason) {
  if (!_state.Restore(data, size, reason)) return false;
  _chain = chain;
  _ended = false;
  Reposition();
  return true;
}
