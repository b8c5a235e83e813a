// The match session's step: the runtime's part written into the state, one step over it, what
// the step did shown through the roles' holders and the pickup, the end of a round or a match,
// and the digests.
#include <string>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "match/GameLogic.h"
#include "match/MatchLinks.h"
#include "match/MatchListener.h"
#include "match/ResNode.h"

void GameLogic::SyncState() {
  _state.step = xframe.load(std::memory_order_relaxed);
  _state.mode = playedModel();
  _state.playerId = _playerId;
  _state.hasServer = _hasServer;
  _state.level = _levelId;
  _state.round = _round;
}

void GameLogic::SyncFromState() {
  xframe.store(_state.step);
  if (_roleScoreList.size() == static_cast<size_t>(_state.lostCount)) return;
  _roleScoreList.clear();
  for (int i = 0; i < _state.lostCount; ++i)
    if (Role* r = _slotRoles[_state.lost[i] - 1]) _roleScoreList.push_back(r);
}

void GameLogic::ApplyEvents(const MatchEvents& ev) {
  ResNode* res = ResNode::Instance();
  auto roleOf = [this](int id) { return id >= 1 && id <= MaxPlayer ? _slotRoles[id - 1] : nullptr; };
  for (const MatchEvent& e : ev) {
    Role* r = roleOf(e.role);
    switch (e.kind) {
      case MatchEventKind::FIRE_ON:
        if (!r) break;
        r->openFire();
        if (res) r->PlaySound(res->sound_FireGo);
        break;
      case MatchEventKind::FIRE_OFF:
        if (r) r->closeFire();
        break;
      case MatchEventKind::BUMP:
        if (Role* b1 = roleOf(e.other)) {
          if (res) b1->PlaySound(res->sound_Peng);
          if (r && res) r->PlaySound(res->sound_Peng);
          b1->ShowBump(e.x, e.y);
        }
        break;
      case MatchEventKind::OUT:
        if (r) r->ShowCrash(e.x, e.y);
        break;
      case MatchEventKind::PICKUP:
        if (!quiet)
          if (auto* l = matchlistener::Get()) l->Pickup(e.role, e.a);
        if (r) r->ShowPickup();
        break;
      case MatchEventKind::ITEM_SHOWN: _srandItem.ShowAppearing(); break;
      case MatchEventKind::ITEM_READY: _srandItem.ShowEdible(); break;
      case MatchEventKind::ITEM_TAKEN: _srandItem.ShowGone(); break;
      case MatchEventKind::RESET:
        if (r) r->update3dPos();
        break;
      case MatchEventKind::NO_ROLE:
        MatchLinks::PopupText("OnLogicFame not FindRoleById " + std::to_string(e.a));
        break;
      case MatchEventKind::END: break;
    }
  }
}

void GameLogic::OnRenderFame(int dt) {
  (void)dt;  // the step is 20 ms by definition
  // Whatever plays this step plays the inputs taken before it.
  _pressWaiting = false;
  if (!startGame) return;
  SyncState();
  StepInput& in = _stepInput;
  in.actions.clear();
  in.frame = nullptr;
  // Inputs that live play took after the last step (recorded at that step) count before the
  // match is found over, as they did live, so the replay ends on the recorded digest.
  if (_gameModel == GameModel::Report && !_hasServer) ApplyReplayInputs(in);
  if (_hasServer && _state.frameNum > 2) {
    auto it = _logicFrameList.find(_state.logicFrameNum);
    if (it != _logicFrameList.end()) in.frame = &it->second;
  }
  _events.clear();
  const StepOutcome o = MatchAdvance(_state, in, _events);
  SyncFromState();
  ApplyEvents(_events);
  switch (o) {
    case StepOutcome::WAITING: return;  // wait for the host
    case StepOutcome::ENDED:
    case StepOutcome::OVER:
      if (o == StepOutcome::ENDED && !_events.empty() && _events.back().kind == MatchEventKind::END)
        HandleEnd(_events.back());
      startGame = false;
      StopLogicThread();
      if (_hosting) MatchLinks::HostGameOver();
      return;
    case StepOutcome::TOOK_FRAME: _t1 = _stopwatch.ElapsedMilliseconds(); break;
    case StepOutcome::PLAYED: break;
  }
  for (Role* r : _roleList)
    if (!r->_IsDead) {
      r->emitTrail(r->_pm.getVX() != 0 || r->_pm.getVY() != 0);
      r->Publish();
    }
  RecordStep();
  if (stepObserver) stepObserver();
  // Roles lost in this step go back to their start here, between this step and the next, on
  // every device and in every mode, whatever the main thread's timing. After the observer, so a
  // trace still shows where the role crashed.
  _events.clear();
  MatchSettle(_state, &_events);
  ApplyEvents(_events);
  if (_gameModel == GameModel::Report && _state.step % Replay::kCheckEvery == 0) KeepReportMark();
}

void GameLogic::OnLogicFame(const LogicFrame& frame) {
  SyncState();
  _events.clear();
  MatchPlayFrame(_state, frame, _events, _state.step + 1);
  ApplyEvents(_events);
}

void GameLogic::OnCheckPeng(int dt) {
  SyncState();
  _events.clear();
  MatchRolePass(_state, dt, _events, _state.step + 1);
  SyncFromState();
  ApplyEvents(_events);
  for (Role* r : _roleList)
    if (!r->_IsDead) r->Publish();
}

void GameLogic::OnCheckEatItem() {
  SyncState();
  _events.clear();
  MatchEatPass(_state, _events, _state.step + 1);
  ApplyEvents(_events);
}

void GameLogic::OnCheckAuto() {
  SyncState();
  _events.clear();
  MatchAutoPass(_state, _events, _state.step + 1);
  ApplyEvents(_events);
}

// ---- match end ----

bool GameLogic::IsOver() {
  SyncState();
  _events.clear();
  if (!MatchIsOver(_state, _events, _state.step + 1)) return false;
  SyncFromState();
  HandleEnd(_events.back());
  return true;
}

void GameLogic::HandleEnd(const MatchEvent& end) {
  SyncFromState();
  RecordFinish(true);
  const bool report = _gameModel == GameModel::Report;
  const bool missionLoss = end.a == 1;
  if (report)
    MatchLinks::ReplayEnded();
  else if (missionLoss)
    PostMissionLoss();
  else if (playedModel() == GameModel::Single)
    PostMissionWin();
  else
    PostStandings();
}

// The reports reach the listener on the main thread, after the last step (the logic thread has
// stopped stepping); what follows a round or a match is the listener's to decide.
void GameLogic::PostMissionLoss() { PostRoundEnd(false); }

void GameLogic::PostMissionWin() { PostRoundEnd(true); }

void GameLogic::PostRoundEnd(bool won) {
  engine::PostMain([won] {
    GameLogic& gl = GameLogic::Instance();
    RoundEnd e;
    e.ms = gl.xframe * frameTimeLen;
    e.levelId = gl._levelId;
    e.round = gl._round;
    e.won = won;
    gl.roundTally.Set(e.round, won);
    gl.roundTally.SetTime(e.round, e.ms);
    e.roundsWon = gl.roundTally.YesCount();
    const bool goesOn = won ? e.round < 3 : e.round == 1 || (e.round == 2 && e.roundsWon > 0);
    e.missionOver = !goesOn;
    e.passed = e.roundsWon > 1;
    if (auto* l = matchlistener::Get()) l->RoundEnded(e);
  });
}

void GameLogic::PostStandings() {
  engine::PostMain([] {
    GameLogic& gl = GameLogic::Instance();
    MatchEnd e;
    {
      std::lock_guard<std::recursive_mutex> g(gl._matchLock);
      e.standings = gl._roleScoreList;
    }
    if (e.standings.empty()) return;
    e.mode = gl._gameModel;
    e.playerId = gl._playerId;
    e.roleCount = gl.getRoleCount();
    e.colors = gl.roleColors;
    if (auto* l = matchlistener::Get()) l->MatchEnded(e);
  });
}

// ---- diagnostics ----

std::string GameLogic::StepDigest() const { return _state.LegacyDigest(); }
uint64_t GameLogic::StepHash() const { return _state.LegacyHash(); }
uint64_t GameLogic::StateHash() const { return _state.Digest(); }
