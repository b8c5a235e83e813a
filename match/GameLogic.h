// The match session: one per process. Owns the state of the running match (`_state`, one value:
// see match/MatchState.h), the roles' scene holders ("Role/Role_<id>") bound to it, creates a match in one of its modes, starts and stops the logic
// thread (one 20 ms step per firing, bursts of buffered lockstep frames in network matches), and
// routes the players' inputs either straight to their roles or to the LAN host. Each step is
// MatchAdvance over `_state` (match/MatchStep.h); what it reports is shown by the roles' holders
// and the pickup afterwards, and the round's end goes on to the rest of the game from here.
//
// Threads: the main thread (set-up, inputs of local modes, Clear, posted actions), the logic
// thread (every step) and the LAN client's network thread (StartGame, OnAddLogicFrames). The match
// lock serialises them; the logic thread holds it for a whole firing. Never call into the LAN
// client or a locking LAN host operation while holding it.
#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/StoppableThread.h"
#include "match/LogicFrame.h"
#include "match/MatchState.h"
#include "match/MatchStep.h"
#include "match/Replay.h"
#include "match/MissionTally.h"
#include "match/Role.h"
#include "match/SrandItem.h"


// Orders roles by id, highest first.
struct RoleCompare {
  bool operator()(const Role* a, const Role* b) const { return a->_id > b->_id; }
};

struct RosterRow {
  const char* name;
  int x, y;    // world units
  int roate;   // degrees
};

class GameLogic {
 public:
  static GameLogic& Instance();
  // Tests: stops the logic thread and replaces the session by a fresh one (main thread, idle).
  static void ResetInstance();

  static constexpr int frameTimeLen = 20;  // ms per logic step
  static constexpr int MaxPlayer = 6;
  static constexpr int MissionCount = 5;  // levels 0..4, each adding a computer role (CreateAsSingle)
  // Roster of role ids 1..6 (index id - 1).
  static const RosterRow& Roster(int id);

  // ---- fields (see the threading note at the top) ----
  // The whole simulation state; the fields below that name a part of it are references into it.
  // Copy it (under the match lock) for a snapshot; after RestoreState the session shows it.
  MatchState _state;
  std::atomic<bool> startGame{false};
  // Steps played in this match; mission time = xframe * 20 ms. The state's own count, published
  // for readers on other threads.
  std::atomic<int> xframe{0};
  engine::GameObjectWeak Camera_45, Camera_90;
  std::vector<Role*> _roleList;  // processing order
  engine::GameObjectWeak _roleNode, _tempNode, _gameLogicNode, _AreaNode;
  engine::Stopwatch _stopwatch;
  // The rounds of the mission in play; main thread only. Clearing the match keeps it. Not part
  // of the match state: the step never reads it, and a replay of a later round must verify
  // whatever this device's tally holds.
  MissionTally roundTally;
  // The last step's place on the schedule (ms on _stopwatch): the next one is due a step later,
  // however early that step was played. The logic thread reads it before it takes the match
  // lock, and again under the lock, because the main thread may have played that step for a
  // press in between (PlayPressedStep).
  std::atomic<int64_t> _t1{0};
  bool _waitingForFrame = false;  // logic thread only: the last firing found no frame to play
  // Set when a frame is stored, taken by the logic thread: the next frame may be here early.
  std::atomic<bool> _framesArrived{false};
  std::map<int, engine::Color> roleColors;
  std::map<int, engine::GameObjectWeak> dictRoleGo;
  std::vector<Role*> _roleScoreList;  // lost order, winner last
  std::map<int, LogicFrame> _logicFrameList;
  LogicFrame& _curlogicFrame = _state.curFrame;
  bool& _hasCurlogicFrame = _state.hasCurFrame;
  int& _logicFrameNum = _state.logicFrameNum;
  int& _frameNum = _state.frameNum;
  GameModel _gameModel = GameModel::BackGround;
  bool _hosting = false;  // this device hosts the LAN match (the host lives with the LAN code)
  int _hostKey = 0;
  int _levelId = -1;
  int _round = 1;
  bool _hasServer = false;
  uint8_t _playerId = 0;
  // The logic thread. Stopped ones wait in _oldThreads to be joined by the next start or Clear, so
  // that stopping never waits (the logic thread itself stops the match at its end).
  engine::StoppableThread _logicUpdate{"match-logic"};
  SrandItem _srandItem{&_state.item};

  // ---- session ----
  void OnInit();
  // Finds "Camera_45", "Camera_90", "GameLogic", "TempNode", "Role" and "Area" (part of OnInit;
  // the headless runner uses it alone, without seat events or a LAN client).
  void FindSceneNodes();
  void CreateAsSingle(int level, int round);
  void CreateAsMulti();
  void CreateAsLanServer();
  bool CreateLocalServer();
  void DestroyLocalServer();
  void CreateAsLanClient();
  // Returns the new role, or null when its model or trail template is missing.
  Role* AddRole(int id, const std::string& roleName, int x, int y, int roate, bool bAuto);
  Role* AddRoleModel(int id, int modelId, const std::string& roleName, int x, int y, int roate, bool bAuto);
  void addRoleInScene(int id);
  void addRoleInScene(int id, const std::string& roleName);
  void delRoleInScene(int id);
  void DelRole(const std::string& name);
  void roleAutoOpen(int id);
  void roleAutoOff(int id);
  void resetRoleAutoState(bool state, int id);
  void gamestartNotice();
  void StartGame();
  void OnAddLogicFrames(const std::vector<LogicFrame>& frames);
  void OnPlayerGo(const std::string& name);
  void OnPlayerStop(const std::string& name);
  void OnPlayerRE(const std::string& name);
  // Toggles the autopilot of the role at the path. In network matches it changes nothing: the
  // autopilot is simulated on every device, so a toggle on one device alone would split the match.
  void OnPlayerAuto(const std::string& name);
  void OnPlayerGo() { OnPlayerGo("Role/Role_3"); }
  void OnPlayerStop() { OnPlayerStop("Role/Role_3"); }
  void OnPlayerRE() { OnPlayerRE("Role/Role_3"); }
  void OnPlayerAuto() { OnPlayerAuto("Role/Role_3"); }
  void ChangeCamera();
  void ShowCamera_45();
  void ShowCamera_90();
  void ChangeArea();
  void ChangeArea(int ptId);

  // ---- replays ----
  // Every match is recorded from its start to its end (or to Clear when it is left); the finished
  // recording goes to the match's listener (MatchListener) on the main thread.
  const Replay& recording() const { return _record; }
  // Off: matches are not recorded (the headless runner, unless asked).
  bool recordReplays = true;
  // The arena that a report left on show, to put back after it (main thread).
  int arenaBeforeReport() const { return _arenaBeforeReport; }
  bool isRecording() const { return _recording; }
  // Builds the match of a replay in Report mode (main thread, cleared session). The steps then
  // come from the caller (manualLogic): the match plays its recorded inputs at their steps.
  // False, with a reason, when a role cannot be built.
  bool CreateAsReport(const Replay& replay, std::string& reason);
  // Report mode: the mode the replay was played in; else the mode itself.
  GameModel playedModel() const;
  const Replay& replay() const { return _replay; }
  // Replay only: the chain hash over the digests of the steps played so far.
  uint64_t replayChain() const { return _chain; }
  // Replay only: the first step whose checkpoint differed from the recording (0: none yet).
  int replayDivergedAt() const { return _divergedAt; }
  // The checkpoints the replay in play has passed, each with the hash its file's version uses.
  const std::vector<ReplayCheck>& replayPlayedChecks() const { return _playedChecks; }
  // Report mode: plays up to n steps at once under the match lock (fast re-simulation for seeking
  // runs with `quiet` set: no scene updates are posted). Returns the steps played.
  int ReplaySteps(int n);
  // No posted scene updates from the step (seeking through a replay); the scene is brought up to
  // date by PublishScene afterwards.
  std::atomic<bool> quiet{false};
  // Report mode: moves to `step` from the nearest state kept on the way (one every
  // Replay::kCheckEvery steps played, from step 0 on), playing the rest quietly. False when no
  // kept state lies at or before it: the caller builds the match again. Follow with PublishScene.
  bool SeekReport(int step);
  // Posts every role's position, heading and lost state and the pickup's look to the scene
  // (after a quiet run or a seek).
  void PublishScene();
  // Pause of a same-screen match or a mission (main thread): while set no step is played, so
  // the match, its clock and its pickups stand still, and the time paused is not made up
  // afterwards; the trails hold still too. Network matches run on the host's frames and
  // ignore it. Clear() ends it.
  void SetPaused(bool paused);
  bool isPaused() const { return _paused; }
  void Clear();
  void OnDestory();

  // ---- accessors ----
  Role* FindRoleById(int id) const;
  int getRoleCount() const { return static_cast<int>(_roleList.size()); }
  void AddLoser(Role* role);
  bool isModel(GameModel m) const { return _gameModel == m; }
  GameModel curModel() const { return _gameModel; }
  bool hasServer() const { return _hasServer; }
  bool isHosting() const { return _hosting; }
  int getHostKey() const { return _hostKey; }
  int getCurRound() const { return _round; }
  int getLevelId() const { return _levelId; }
  const std::map<int, engine::Color>& getRoleColors() const { return roleColors; }
  int nowFrame() const { return xframe.load(); }
  // The hero model a role of this match was built with (0: no such role).
  int RoleModel(int id) const;
  // Models of other devices' roles in a network match: the starting arena's set plus role id.
  static constexpr int kNetworkModelBase = 2000;
  engine::GameObject* GetTempNode() const { return _tempNode.lock().get(); }
  void setPlayerId(int id) { _playerId = static_cast<uint8_t>(id); }
  int getPlayerId() const { return _playerId; }
  static engine::Color GetRoleColor(int id);
  const std::vector<Role*>& getScoreList() const { return _roleScoreList; }

  // ---- logic thread and step (logic thread, under the match lock) ----
  void OnUpdateLogic();
  // Headless runner and benchmark: the caller drives the logic itself on the test clock. Starting
  // the match then creates no thread; it runs BeginLogic() once, and the caller calls LogicTurn().
  bool manualLogic = false;
  // The start of the logic thread's body: time base and pickup timer.
  void BeginLogic();
  // One turn of the logic thread's loop: fires (one step, or a burst) when 20 ms have passed.
  // Takes the match lock for the firing. Returns the number of steps played.
  int LogicTurn();
  void OnRenderFame(int dt);
  void OnLogicFame(const LogicFrame& frame);
  void OnCheckPeng(int dt);
  void OnCheckAuto();
  void OnCheckEatItem();
  bool IsOver();
  // Main thread, once a frame after the components ran and before the main-thread queue: in a
  // same-screen match or a mission on the logic thread, an input of this frame that changed a
  // role has the step that was due next played now, so this frame draws what the press did
  // (up to a step and a frame less latency). The step is the same step, only earlier; the one
  // after it stays due when it was. While the last step was itself played ahead of its time, a
  // press waits for the schedule: the match never gets more than one step ahead of 50 a second.
  // Returns whether a step was played.
  bool PlayPressedStep();
  // Stops the logic thread: a signal; the thread leaves its loop after its current firing.
  void StopLogicThread();
  bool HasLogicThread() const;
  // Waits (not holding the match lock) until every stopped logic thread has left.
  void JoinOldThreads();
  // Diagnostics: the most logic threads ever inside their loop at the same time (should be 1).
  int maxLiveLogicThreads() const { return _maxLiveThreads.load(); }

  // The match lock (re-entrant: posted actions that run inside a step-observer still nest).
  std::recursive_mutex& MatchLock() { return _matchLock; }

  // ---- diagnostics ----
  // Text digest of the match state after the last step, equal on every device of a lockstep
  // match: "step=<xframe> item=<state>,<showTime>" then, per role in processing order,
  // " r<id>:<x>,<y>,<vx>,<vy>,<_roateNow>,f<force list>,e<massPower>,g<IsFireGo>" or " r<id>:lost".
  // Forces as "<id>/<x>/<y>/<lifeTime>/<srcTime>" joined by ';'. Call under the match lock or
  // from the step observer.
  std::string StepDigest() const;
  // Replay::Hash64 of StepDigest().
  uint64_t StepHash() const;
  // The digest of the whole state (MatchState::Digest): every field, so a difference anywhere
  // shows. Replays of format version 2 check it.
  uint64_t StateHash() const;
  // Puts a saved state back (Report mode seeking): the roles' holders and the pickup follow it,
  // the scene is brought up to date by PublishScene. The roles must be those of the match.
  // Under the match lock. False, leaving the match as it was, for a state of other roles.
  bool RestoreState(const MatchState& s);
  // Called after every logic step that advanced xframe, on the logic thread, under the match lock.
  // The headless runner uses it to print traces and to run the main-thread queue between steps.
  // Roles lost in the step go back to their start right after it (the same on every device).
  std::function<void()> stepObserver;

  // Posted actions of roles check with this (main thread) that the role still exists.
  bool IsLiveRole(int id, const Role* r) const;

  GameLogic();
  ~GameLogic();
  GameLogic(const GameLogic&) = delete;
  GameLogic& operator=(const GameLogic&) = delete;

 private:
  void StartLogicThread();
  void PostMissionLoss();
  void PostMissionWin();
  void PostStandings();
  void PostRoundEnd(bool won);
  void ApplyInput(const std::string& path, KeyAction action);
  void RecordStart();
  void RecordInput(int roleId, int action);
  void RecordStep();
  void RecordFinish(bool finished);
  void ApplyReplayInputs(StepInput& in);
  // The runtime's part of the state, written before each step: mode, seat, network, level.
  void SyncState();
  // The standings and the published step count after the state changed.
  void SyncFromState();
  // Shows what a step or an input did (the roles' holders and the pickup post it to the scene).
  void ApplyEvents(const MatchEvents& ev);
  // The end the step found: the recording closed, the round's or match's results posted.
  void HandleEnd(const MatchEvent& end);
  MatchEvents _events;
  StepInput _stepInput;
  // Report mode: the states kept for seeking back, index = step / Replay::kCheckEvery.
  struct ReportMark {
    MatchState state;
    uint64_t chain = 0;
    int divergedAt = 0;
  };
  std::vector<ReportMark> _reportMarks;
  void KeepReportMark();
  Role* _slotRoles[MatchState::kRoles] = {};
  RoleHost _roleHost;
  // Plays steps; what they throw is reported to the error log instead of ending the thread.
  template <class F>
  void PlayGuarded(const char* where, F&& play);
  // A same-screen match or a mission: the modes whose steps a press may play early.
  bool LocalMode() const { return _gameModel == GameModel::Multi || _gameModel == GameModel::Single; }

  mutable std::recursive_mutex _matchLock;
  mutable std::mutex _threadLock;  // guards _logicUpdate, _oldThreads and _joining only
  std::condition_variable _threadCv;
  std::vector<std::thread> _oldThreads;
  int _joining = 0;  // callers now joining stopped threads outside _threadLock
  std::atomic<int> _liveThreads{0}, _maxLiveThreads{0};
  bool _manualStarted = false;
  bool _logicBegun = false;  // BeginLogic ran for this match: its time base and pickup timer are set
  // An input of this frame changed a role in a local match (set under the match lock; read
  // without it first, so a frame without a press takes no lock).
  std::atomic<bool> _pressWaiting{false};
  // When the last second's steps of a local match were played (microseconds on _stopwatch, a
  // ring under the match lock): a step played early for a press would otherwise let 51 into one
  // second, and whole milliseconds would round two steps 15 us apart into ones 1 ms apart.
  static constexpr int kStepsPerSecond = 1000 / frameTimeLen;
  std::array<int64_t, kStepsPerSecond> _recentStepUs{};
  int64_t _recentSteps = 0;
  bool SecondIsFull(int64_t nowUs) const {
    return _recentSteps >= kStepsPerSecond && nowUs - _recentStepUs[_recentSteps % kStepsPerSecond] < 1000000;
  }
  void NoteStep(int64_t nowUs) { _recentStepUs[_recentSteps++ % kStepsPerSecond] = nowUs; }
  std::atomic<bool> _paused{false};
  std::map<int, Role*> _liveRoles;  // main-thread view for posted actions
  Replay _record;
  bool _recording = false;
  Replay _replay;
  GameModel _replayModel = GameModel::BackGround;
  size_t _replayNext = 0;
  uint64_t _chain = 0;
  size_t _checkNext = 0;
  int _divergedAt = 0;
  std::vector<ReplayCheck> _playedChecks;
  int _arenaId = 0;  // the arena on show (ChangeArea)
  int _playerIdBeforeReport = 0, _arenaBeforeReport = 0;
  std::map<int, int> _roleModels;   // role id -> hero model, for the front end and the logs
  int ModelFor(int id) const;
};
