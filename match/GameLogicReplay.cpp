// The match session's replays: recording every match, Report mode (a replay played by the
// session, its checkpoints, the states kept for seeking back) and bringing the scene up to date
// after a quiet run.
#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "match/GameLogic.h"
#include "match/MatchLinks.h"
#include "match/MatchListener.h"

// ---- replays ----

GameModel GameLogic::playedModel() const { return _gameModel == GameModel::Report ? _replayModel : _gameModel; }

void GameLogic::RecordStart() {
  if (!recordReplays || _recording || _gameModel == GameModel::Report || _gameModel == GameModel::BackGround ||
      xframe != 0)
    return;
  _record = Replay{};
  _record.version = Replay::kFormatVersion;
  _record.gameVersion = Replay::GameVersion();
  _record.started = MatchLinks::UtcNow();
  _record.mode = static_cast<int>(_gameModel);
  _record.level = _levelId;
  _record.round = _round;
  _record.arena = _arenaId;
  _record.playerId = _playerId;
  const bool mission = _gameModel == GameModel::Single;
  for (const Role* r : _roleList) {
    ReplayRole rr;
    rr.id = r->_id;
    rr.model = r->modelId;
    rr.seat = mission && r->_id != _playerId ? 0 : r->_id;
    rr.autopilot = r->IsAutoGo;
    rr.bx = r->bx;
    rr.by = r->by;
    rr.roate = r->_roateNow / 100;
    rr.name = r->roleName;
    _record.roles.push_back(rr);
  }
  _chain = 0;
  _recording = true;
}

void GameLogic::RecordInput(int roleId, int action) {
  if (!_recording || !startGame) return;
  _record.inputs.push_back(ReplayInput{xframe, roleId, action});
}

void GameLogic::RecordStep() {
  const bool report = _gameModel == GameModel::Report;
  if (!_recording && !report) return;
  // New recordings check the whole state; a version-1 file is checked the way it was written.
  const bool whole = _recording || _replay.version >= 2;
  const uint64_t h = whole ? StateHash() : StepHash();
  _chain = Replay::Chain(_chain, h);
  const int step = xframe;
  if (step % Replay::kCheckEvery != 0) return;
  if (_recording) {
    _record.checks.push_back(ReplayCheck{step, h});
    return;
  }
  _playedChecks.push_back(ReplayCheck{step, h});
  while (_checkNext < _replay.checks.size() && _replay.checks[_checkNext].step < step) ++_checkNext;
  if (_checkNext < _replay.checks.size() && _replay.checks[_checkNext].step == step &&
      _replay.checks[_checkNext].hash != h && _divergedAt == 0)
    _divergedAt = step;
}

void GameLogic::RecordFinish(bool finished) {
  if (!_recording) return;
  _recording = false;
  if (xframe == 0 && !finished) return;  // nothing was played
  Replay& r = _record;
  r.finished = finished;
  r.steps = xframe;
  r.chain = _chain;
  r.winner = finished && _roleScoreList.size() == _roleList.size() && !_roleScoreList.empty()
                 ? _roleScoreList.back()->_id
                 : 0;
  r.digest = StepDigest();
  if (_hasServer) {
    r.frameCount = _logicFrameNum;
    for (int id = 0; id < _logicFrameNum; ++id) {
      auto it = _logicFrameList.find(id);
      if (it == _logicFrameList.end()) continue;
      bool any = false;
      for (auto& row : it->second.actions)
        for (uint8_t b : row) any |= b != 0;
      if (any) r.frames.push_back(it->second);
    }
  }
  // The file is written on the main thread, away from the step.
  auto done = std::make_shared<Replay>(std::move(r));
  _record = Replay{};
  engine::PostMain([done] {
    if (auto* l = matchlistener::Get()) l->ReplayRecorded(*done);
  });
}

bool GameLogic::CreateAsReport(const Replay& replay, std::string& reason) {
  std::lock_guard<std::recursive_mutex> g(_matchLock);
  if (_gameModel != GameModel::Report) {
    _playerIdBeforeReport = _playerId;
    _arenaBeforeReport = _arenaId;
  }
  _gameModel = GameModel::Report;
  _replay = replay;
  _replayModel = static_cast<GameModel>(replay.mode);
  _levelId = replay.level;
  _round = replay.round;
  _playerId = static_cast<uint8_t>(replay.playerId);
  _hasServer = replay.IsLan();
  _replayNext = 0;
  _chain = 0;
  _checkNext = 0;
  _divergedAt = 0;
  _playedChecks.clear();
  manualLogic = true;
  ChangeArea(replay.arena);
  if (_replayModel == GameModel::Multi) ShowCamera_90();
  for (const ReplayRole& rr : replay.roles) {
    Role* r = AddRoleModel(rr.id, rr.model, rr.name, 0, 0, rr.roate, rr.autopilot);
    if (!r) r = AddRoleModel(rr.id, MatchLinks::UsePtId() + rr.id, rr.name, 0, 0, rr.roate, rr.autopilot);
    if (!r) {
      reason = "role " + std::to_string(rr.id) + " cannot be built";
      return false;
    }
    r->bx = rr.bx;
    r->by = rr.by;
    r->roleName = rr.name;
  }
  if (_hasServer)
    for (int id = 0; id < replay.frameCount; ++id) _logicFrameList.emplace(id, replay.FrameAt(id));
  return true;
}

void GameLogic::ApplyReplayInputs(StepInput& in) {
  const std::vector<ReplayInput>& rec = _replay.inputs;
  while (_replayNext < rec.size() && rec[_replayNext].step <= xframe) {
    const ReplayInput& i = rec[_replayNext++];
    in.actions.push_back(StepAction{i.roleId, i.action});
  }
}

int GameLogic::ReplaySteps(int n) {
  std::lock_guard<std::recursive_mutex> g(_matchLock);
  if (_gameModel != GameModel::Report) return 0;
  if (!_manualStarted) {
    _manualStarted = true;
    startGame = true;
    BeginLogic();
    SyncState();
    _reportMarks.clear();
    KeepReportMark();
  }
  const int before = xframe;
  while (n-- > 0 && startGame) {
    // A replay ends where its recording ended: a match left half-way there, a finished one at
    // the end test of the next step (and, should it have come out differently, one step later).
    if (xframe > _replay.steps || (xframe == _replay.steps && !_replay.finished)) {
      startGame = false;
      MatchLinks::ReplayEnded();
      break;
    }
    OnRenderFame(frameTimeLen);
  }
  return xframe - before;
}

void GameLogic::PublishScene() {
  std::lock_guard<std::recursive_mutex> g(_matchLock);
  for (Role* r : _roleList) {
    r->update3dPos();
    r->_pubRoate.store(r->_roateNow, std::memory_order_relaxed);
    Role* self = r;
    const int id = r->_id;
    const bool lost = r->_IsDead;
    engine::PostMain([self, id, lost] {
      if (!GameLogic::Instance().IsLiveRole(id, self)) return;
      if (self->gameObject()) self->gameObject()->SetActive(!lost);
      if (self->_arrow) self->_arrow->roate(static_cast<float>(self->_pubRoate.load() / 100.0));
    });
  }
  // The pickup as the state has it (a seek may have crossed its appearing or its eating).
  if (_srandItem.state == 0)
    _srandItem.ShowGone();
  else
    _srandItem.ShowAppearing();
  if (_srandItem.state == 2) _srandItem.ShowEdible();
}

bool GameLogic::RestoreState(const MatchState& s) {
  std::lock_guard<std::recursive_mutex> g(_matchLock);
  if (s.count != _state.count) return false;
  for (int i = 0; i < MatchState::kRoles; ++i)
    if ((s.roles[i].id == i + 1) != (_slotRoles[i] != nullptr)) return false;
  _state = s;
  // The processing order may differ from the list's only by a network match's sort.
  _roleList.clear();
  for (int i = 0; i < _state.count; ++i) _roleList.push_back(_slotRoles[_state.order[i] - 1]);
  _roleScoreList.clear();
  SyncFromState();
  return true;
}

void GameLogic::KeepReportMark() {
  const size_t at = static_cast<size_t>(_state.step / Replay::kCheckEvery);
  if (at > _reportMarks.size()) return;  // only marks reached by playing from the start
  ReportMark m{_state, _chain, _divergedAt};
  if (at == _reportMarks.size())
    _reportMarks.push_back(m);
  else
    _reportMarks[at] = m;
}

bool GameLogic::SeekReport(int step) {
  std::lock_guard<std::recursive_mutex> g(_matchLock);
  if (_gameModel != GameModel::Report || _reportMarks.empty() || step < 0) return false;
  const size_t at = std::min(static_cast<size_t>(step / Replay::kCheckEvery), _reportMarks.size() - 1);
  const ReportMark& m = _reportMarks[at];
  if (!RestoreState(m.state)) return false;
  _chain = m.chain;
  _divergedAt = m.divergedAt;
  // The checkpoints passed after the restored step are passed again on the way forward.
  while (!_playedChecks.empty() && _playedChecks.back().step > _state.step) _playedChecks.pop_back();
  // The inputs still to come are those taken after the restored step.
  const auto& in = _replay.inputs;
  _replayNext = static_cast<size_t>(
      std::lower_bound(in.begin(), in.end(), _state.step, [](const ReplayInput& i, int s) { return i.step < s; }) -
      in.begin());
  _checkNext = 0;
  startGame = true;
  const bool wasQuiet = quiet;
  quiet = true;
  ReplaySteps(step - _state.step);
  quiet = wasQuiet;
  return true;
}
