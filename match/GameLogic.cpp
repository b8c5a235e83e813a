// The match session: set-up of the modes, building and removing roles, inputs, Clear, the logic
// thread with its 20 ms firings (the step itself: GameLogicStep.cpp; replays: GameLogicReplay.cpp).
#include "match/GameLogic.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneComponents.h"
#include "match/MatchLinks.h"
#include "match/RolePalette.h"

namespace {

const RosterRow kRoster[GameLogic::MaxPlayer] = {
    {"蓝胖", -40, 40, 135}, {"绿皮", -40, -40, 45}, {"红龙", 40, -40, 315},
    {"黄豆", 40, 40, 225},  {"银魂", 0, 40, 180},   {"紫鬼", 0, -40, 0},
};

std::atomic<GameLogic*> g_instance{nullptr};
std::mutex g_instanceLock;

// Drawn once per session: the low and high halves of the clock's 100 ns tick count, or-ed.
int DrawHostKey() {
  const auto ticks = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count() / 100);
  const uint32_t seed = static_cast<uint32_t>(ticks) | static_cast<uint32_t>(ticks >> 32);
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> dist(100000000, 199999999);
  return dist(gen);
}

}  // namespace

// ---- instance ----

GameLogic& GameLogic::Instance() {
  GameLogic* p = g_instance.load(std::memory_order_acquire);
  if (p) return *p;
  std::lock_guard<std::mutex> g(g_instanceLock);
  p = g_instance.load();
  if (!p) {
    p = new GameLogic();
    g_instance.store(p, std::memory_order_release);
  }
  return *p;
}

void GameLogic::ResetInstance() {
  std::lock_guard<std::mutex> g(g_instanceLock);
  GameLogic* p = g_instance.exchange(nullptr);
  if (p) {
    // The thread must be gone before the queue is emptied: it may still post about the session.
    p->StopLogicThread();
    p->JoinOldThreads();
  }
  engine::MainThreadQueue::Instance().Clear();
  delete p;
}

GameLogic::GameLogic() : _hostKey(DrawHostKey()) {
  _roleList.reserve(10);
  _events.reserve(64);
  _roleHost.lock = &_matchLock;
  _roleHost.quiet = &quiet;
  _roleHost.isLive = [this](int id, const Role* r) { return IsLiveRole(id, r); };
}

GameLogic::~GameLogic() {
  StopLogicThread();
  JoinOldThreads();
}

const RosterRow& GameLogic::Roster(int id) {
  static const RosterRow none{"", 0, 0, 0};
  return id >= 1 && id <= MaxPlayer ? kRoster[id - 1] : none;
}

engine::Color GameLogic::GetRoleColor(int id) {
  switch (id) {
    case 1: return {1, 0, 0, 1};
    case 2: return {1, 0, 1, 1};
    case 3: return {0, 1, 0, 1};
    case 4: return {1, 1, 0, 1};
    case 5: return {0, 1, 1, 1};
    case 6: return {1, 0, 1, 1};
    default: return {0, 0, 0, 1};
  }
}

// ---- session ----

void GameLogic::OnInit() {
  _stopwatch.Start();
  FindSceneNodes();
  if (auto c = Camera_90.lock()) c->SetActive(false);
  ChangeArea();
  _t1 = _stopwatch.ElapsedMilliseconds();
}

void GameLogic::FindSceneNodes() {
  auto weakOf = [](const char* path) {
    engine::GameObject* o = engine::Scene::Find(path);
    return o ? o->Weak() : engine::GameObjectWeak();
  };
  Camera_45 = weakOf("Camera_45");
  Camera_90 = weakOf("Camera_90");
  _gameLogicNode = weakOf("GameLogic");
  _tempNode = weakOf("TempNode");
  _roleNode = weakOf("Role");
  _AreaNode = weakOf("Area");
}

void GameLogic::CreateAsSingle(int level, int round) {
  _gameModel = GameModel::Single;
  _levelId = level;
  _round = round;
  _hasServer = false;
  _playerId = 3;
  const int ids[5] = {1, 2, 4, 5, 6};
  for (int i = 0; i < 5; ++i)
    if (level >= i) {
      const RosterRow& r = Roster(ids[i]);
      AddRole(ids[i], r.name, r.x, r.y, r.roate, true);
    }
  MatchLinks::OnStartLevel(level);
}

void GameLogic::CreateAsMulti() {
  ShowCamera_90();
  _gameModel = GameModel::Multi;
  _hasServer = false;
  // Nobody at a shared screen is the device's own player. The id a mission (3) or a LAN match
  // left behind made every autopilot hunt that seat alone and dressed it in the player's hero:
  // the same seats played differently after a mission than in a fresh run.
  _playerId = 0;
}

void GameLogic::CreateAsLanServer() {
  _gameModel = GameModel::LanServer;
  _hasServer = true;
  CreateLocalServer();
}

bool GameLogic::CreateLocalServer() {
  auto node = _tempNode.lock();
  if (!node) return false;
  // A host left from before goes first; this device's own client joins the new one.
  const bool ok = MatchLinks::StartHost(node.get(), _hostKey);
  std::lock_guard<std::recursive_mutex> g(_matchLock);
  _hosting = ok;
  return ok;
}

void GameLogic::DestroyLocalServer() {
  {
    std::lock_guard<std::recursive_mutex> g(_matchLock);
    _hosting = false;
  }
  MatchLinks::StopHost();
}

void GameLogic::CreateAsLanClient() {
  _gameModel = GameModel::LanClient;
  _hasServer = true;
}

Role* GameLogic::AddRole(int id, const std::string& roleName, int x, int y, int roate, bool bAuto) {
  const int modelId = ModelFor(id);
  return AddRoleModel(id, modelId, roleName, x, y, roate, bAuto);
}

Role* GameLogic::AddRoleModel(int id, int modelId, const std::string& roleName, int x, int y, int roate, bool bAuto) {
  std::lock_guard<std::recursive_mutex> g(_matchLock);
  auto roleNode = _roleNode.lock();
  if (!roleNode) return nullptr;

  // The hero in the role's colours; a build without them draws the hero as the shop sells it.
  engine::GameObject* heroTempl = engine::Resources::Load(rolepalette::HeroPath(modelId, id));
  if (!heroTempl) heroTempl = engine::Resources::Load("Prefabs/Hero/" + std::to_string(modelId));
  engine::GameObject* trailTempl = engine::Resources::Load("Prefabs/CarTrail");
  if (!heroTempl || !trailTempl) return nullptr;
  if (!_state.AddRole(id)) {
    engine::Log::Warning("match: role " + std::to_string(id) + " cannot join (bad id, taken, or the match is full)");
    return nullptr;
  }

  auto model = engine::Resources::Instantiate(heroTempl);
  if (engine::GameObject* arrowTempl = engine::Resources::Load("Prefabs/Arrow")) {
    auto arrow = engine::Resources::Instantiate(arrowTempl, model.get());
    if (auto* a = arrow->GetComponent<Arrow>())
      a->setColor(rolepalette::Main(id));
    else if (auto* mr = arrow->GetComponentInChildren<engine::MeshRenderer>())
      mr->material.color = rolepalette::Main(id);
  }

  auto holder = engine::GameObject::Create("Role_" + std::to_string(id), roleNode.get());
  holder->transform.localPosition = engine::Vec3(10000, 2.1f, 10000);
  holder->transform.localEuler = engine::Vec3();
  holder->transform.localScale = engine::Vec3::One();
  model->transform.localPosition = engine::Vec3();
  holder->AddChild(model);

  auto trail = engine::Resources::Instantiate(trailTempl, holder.get());
  trail->transform.localPosition = engine::Vec3(0, 0.5f, 0);
  trail->transform.localEuler = engine::Vec3();
  trail->transform.localScale = engine::Vec3::One();

  Role* role = holder->AddComponent<Role>(&_state.roles[id - 1]);
  role->_host = &_roleHost;
  role->_id = id;
  _slotRoles[id - 1] = role;
  _roleList.push_back(role);
  role->SetRoate(roate);

  std::string name = roleName;
  if (_gameModel == GameModel::Single && id == _playerId) {
    name = roleName + "[本机]";
    role->bx = 0;
    role->by = 0;
  } else {
    role->bx = 100 * x;
    role->by = 100 * y;
  }
  if (!roleColors.count(id)) roleColors[id] = GetRoleColor(id);
  role->_id = id;
  role->modelId = modelId;
  role->IsAutoGo = bAuto;
  role->roleName = name;
  dictRoleGo[id] = holder->Weak();
  _liveRoles[id] = role;
  _roleModels[id] = modelId;
  engine::Log::Info("match: role " + std::to_string(id) + " model " + std::to_string(modelId) +
                    (id == _playerId ? " (this device's own)" : ""));
  return role;
}

int GameLogic::ModelFor(int id) const {
  const int own = MatchLinks::UseModelId();
  if (id == _playerId) return own;
  // A network match carries no models: every device draws the roles of the others from the
  // starting arena's set by role id, so each role looks the same on every screen (the arena in
  // use differs from device to device).
  const bool network = _gameModel == GameModel::LanServer || _gameModel == GameModel::LanClient;
  const int base = network ? kNetworkModelBase : MatchLinks::UsePtId();
  int model = base + id;
  // A build without the starting set's models keeps the arena's own ones.
  if (network && !engine::Resources::Load("Prefabs/Hero/" + std::to_string(model))) model = MatchLinks::UsePtId() + id;
  // On one device nobody drives the player's own hero but the player: the role that would have
  // it takes the one of the player's slot instead, which no one else uses. Not in a network
  // match, where that role would then look different on this device than on the others.
  if (!network && model == own && _playerId >= 1 && _playerId <= MaxPlayer) model = base + _playerId;
  return model;
}

int GameLogic::RoleModel(int id) const {
  std::lock_guard<std::recursive_mutex> g(_matchLock);
  auto it = _roleModels.find(id);
  return it == _roleModels.end() ? 0 : it->second;
}

void GameLogic::addRoleInScene(int id) {
  if (id < 1 || id > MaxPlayer) return;
  // The network thread may be sorting the list in StartGame.
  std::lock_guard<std::recursive_mutex> g(_matchLock);
  if (FindRoleById(id)) return;
  const RosterRow& r = Roster(id);
  AddRole(id, r.name, r.x, r.y, r.roate, false);
}

void GameLogic::addRoleInScene(int id, const std::string& roleName) {
  if (id < 1 || id > MaxPlayer) return;
  {
    std::lock_guard<std::recursive_mutex> g(_matchLock);
    if (Role* role = FindRoleById(id)) {
      role->roleName = roleName;
      return;
    }
  }
  const RosterRow& r = Roster(id);
  AddRole(id, std::string(r.name) + "[" + roleName + "]", r.x, r.y, r.roate, false);
}

void GameLogic::delRoleInScene(int id) {
  std::lock_guard<std::recursive_mutex> g(_matchLock);
  auto it = dictRoleGo.find(id);
  if (it == dictRoleGo.end()) return;
  if (auto holder = it->second.lock()) {
    if (Role* role = holder->GetComponent<Role>()) {
      _roleList.erase(std::remove(_roleList.begin(), _roleList.end(), role), _roleList.end());
      _roleScoreList.erase(std::remove(_roleScoreList.begin(), _roleScoreList.end(), role), _roleScoreList.end());
      if (id >= 1 && id <= MaxPlayer && _slotRoles[id - 1] == role) {
        _state.RemoveRole(id);
        _slotRoles[id - 1] = nullptr;
      }
    }
    engine::DestroyImmediate(holder.get());
  }
  dictRoleGo.erase(it);
  _liveRoles.erase(id);
}

void GameLogic::DelRole(const std::string& name) {
  std::lock_guard<std::recursive_mutex> g(_matchLock);
  for (Role* r : _roleList)
    if (r->gameObject() && r->gameObject()->name() == name) r->gameObject()->SetActive(false);
}

void GameLogic::roleAutoOpen(int id) { resetRoleAutoState(true, id); }
void GameLogic::roleAutoOff(int id) { resetRoleAutoState(false, id); }

void GameLogic::resetRoleAutoState(bool state, int id) {
  std::lock_guard<std::recursive_mutex> g(_matchLock);
  auto it = dictRoleGo.find(id);
  if (it == dictRoleGo.end()) return;
  if (auto holder = it->second.lock())
    if (Role* r = holder->GetComponent<Role>()) {
      if (_gameModel == GameModel::Report) return;
      r->IsAutoGo = state;
      RecordInput(r->_id, state ? ReplayInput::AUTO_ON : ReplayInput::AUTO_OFF);
    }
}

void GameLogic::gamestartNotice() {
  if (_hasServer) return;
  JoinOldThreads();
  {
    std::lock_guard<std::recursive_mutex> g(_matchLock);
    startGame = true;
    RecordStart();
  }
  if (!HasLogicThread() && !(manualLogic && _manualStarted)) {
    MatchLinks::LogOtherEvent(std::string("GameModel.") + GameModelName(_gameModel), std::to_string(getRoleCount()));
    if (manualLogic) {
      _manualStarted = true;
      BeginLogic();
    } else {
      StartLogicThread();
    }
  }
}

void GameLogic::StartGame() {
  bool start = false;
  int count = 0;
  GameModel mode = GameModel::BackGround;
  {
    std::lock_guard<std::recursive_mutex> g(_matchLock);
    std::stable_sort(_roleList.begin(), _roleList.end(), RoleCompare());
    for (size_t i = 0; i < _roleList.size() && i < MatchState::kRoles; ++i)
      _state.order[i] = static_cast<int8_t>(_roleList[i]->_id);
    startGame = true;
    RecordStart();
    start = !HasLogicThread() && !(manualLogic && _manualStarted);
    if (start && manualLogic) _manualStarted = true;
    count = getRoleCount();
    mode = _gameModel;
  }
  if (!start) return;
  MatchLinks::LogOtherEvent(std::string("GameModel.") + GameModelName(mode), std::to_string(count));
  // Outside the match lock: the new thread first waits for an old one, which may be waiting for
  // the lock to finish its last firing.
  if (manualLogic)
    BeginLogic();
  else
    StartLogicThread();
}

void GameLogic::OnAddLogicFrames(const std::vector<LogicFrame>& frames) {
  std::lock_guard<std::recursive_mutex> g(_matchLock);
  // Only frames within a window ahead of the next one to play: anything further is not from this
  // match's host (its messages carry the newest five) and would only take memory.
  constexpr int kAhead = 512;
  for (const LogicFrame& f : frames)
    if (f.id >= _logicFrameNum && f.id - _logicFrameNum < kAhead)
      if (_logicFrameList.emplace(f.id, f).second) _framesArrived = true;  // a stored id keeps its first copy
}

void GameLogic::ApplyInput(const std::string& path, KeyAction action) {
  if (!startGame || _gameModel == GameModel::Report) return;
  if (_hasServer) {
    // The host's frame carries it back to every device, this one included.
    MatchLinks::ClientKeyAction(_playerId, action);
    return;
  }
  std::lock_guard<std::recursive_mutex> g(_matchLock);
  engine::GameObject* go = engine::Scene::Find(path);
  Role* role = go ? go->GetComponent<Role>() : nullptr;
  if (!role) return;
  // A held key repeats its Go, which changes nothing once the role moves: only an input that did
  // something has its step played early, or every repeat would shift a step off its beat.
  auto state = [role] {
    return std::make_tuple(role->IsFireGo, role->roateDir(), role->_fireDelayTime, role->_pm._powerList.size());
  };
  const auto before = state();
  if (action != KeyAction::FIRE_GO && action != KeyAction::FIRE_STOP && action != KeyAction::REDIR) return;
  _events.clear();
  MatchApply(_state, role->_id, static_cast<int>(action), &_events);
  ApplyEvents(_events);
  RecordInput(role->_id, static_cast<int>(action));
  if (state() != before && LocalMode()) _pressWaiting = true;
}

void GameLogic::OnPlayerGo(const std::string& name) { ApplyInput(name, KeyAction::FIRE_GO); }
void GameLogic::OnPlayerStop(const std::string& name) { ApplyInput(name, KeyAction::FIRE_STOP); }
void GameLogic::OnPlayerRE(const std::string& name) { ApplyInput(name, KeyAction::REDIR); }

void GameLogic::OnPlayerAuto(const std::string& name) {
  if (_hasServer) {
    engine::Log::Info("match: autopilot toggle ignored in a network match");
    return;
  }
  std::lock_guard<std::recursive_mutex> g(_matchLock);
  if (_gameModel == GameModel::Report) return;
  engine::GameObject* go = engine::Scene::Find(name);
  if (Role* role = go ? go->GetComponent<Role>() : nullptr) {
    role->Auto();
    RecordInput(role->_id, role->IsAutoGo ? ReplayInput::AUTO_ON : ReplayInput::AUTO_OFF);
  }
}

void GameLogic::ChangeCamera() {
  if (auto c = Camera_45.lock()) c->SetActive(!c->activeSelf());
  if (auto c = Camera_90.lock()) c->SetActive(!c->activeSelf());
  MatchLinks::LogClickBtnEvent("ChangeCamera");
}

void GameLogic::ShowCamera_45() {
  if (auto c = Camera_45.lock()) c->SetActive(true);
  if (auto c = Camera_90.lock()) c->SetActive(false);
}

void GameLogic::ShowCamera_90() {
  if (auto c = Camera_90.lock()) c->SetActive(true);
  if (auto c = Camera_45.lock()) c->SetActive(false);
}

void GameLogic::ChangeArea() { ChangeArea(MatchLinks::UsePtId()); }

void GameLogic::ChangeArea(int ptId) {
  auto area = _AreaNode.lock();
  if (!area) return;
  _arenaId = ptId;
  const std::string name = "Pt_" + std::to_string(ptId);
  if (area->childCount() > 0) {
    engine::GameObject* first = area->GetChild(0);
    if (first->name() == name) return;
    engine::DestroyImmediate(first);
  }
  if (engine::GameObject* templ = engine::Resources::Load("Res/Scene/" + name)) {
    auto obj = engine::Resources::Instantiate(templ, area.get());
    obj->SetName(name);
  }
}

void GameLogic::SetPaused(bool paused) {
  if (paused && !isModel(GameModel::Multi) && !isModel(GameModel::Single)) return;
  if (_paused == paused) return;
  _paused = paused;
  engine::TrailRenderer::frozen = paused;
  engine::Log::Info(paused ? "GameLogic: paused at step " : "GameLogic: resumed at step ", xframe.load());
}

void GameLogic::Clear() {
  SetPaused(false);
  {
    std::lock_guard<std::recursive_mutex> g(_matchLock);
    StopLogicThread();
    // A match left before its end is still kept, up to where it was left.
    if (_recording) RecordFinish(false);
    if (_gameModel == GameModel::Report) {
      // Later matches must not inherit the replayed device's identity.
      _playerId = static_cast<uint8_t>(_playerIdBeforeReport);
      _hasServer = false;
      manualLogic = false;
    }
    _replay = Replay{};
    _reportMarks.clear();
    _reportMarks.shrink_to_fit();
    _replayModel = GameModel::BackGround;
    _replayNext = 0;
    _chain = 0;
    _checkNext = 0;
    _divergedAt = 0;
    _playedChecks.clear();
    quiet = false;
    if (auto roleNode = _roleNode.lock()) {
      std::vector<engine::GameObject*> holders;
      for (auto& ch : roleNode->children()) holders.push_back(ch.get());
      for (auto* h : holders) engine::DestroyImmediate(h);
    }
    _roleList.clear();
    _roleScoreList.clear();
    for (Role*& r : _slotRoles) r = nullptr;
    _state = MatchState{};
    dictRoleGo.clear();
    roleColors.clear();
    _liveRoles.clear();
    _roleModels.clear();
    _gameModel = GameModel::BackGround;
    startGame = false;
    xframe = 0;
    _levelId = -1;
    _round = 1;
    _srandItem.Hide();
    _logicFrameList.clear();
    _framesArrived = false;
    _manualStarted = false;
    _logicBegun = false;
    _pressWaiting = false;
    _recentSteps = 0;
  }
  // The LAN host and client take their own locks: never under the match lock.
  DestroyLocalServer();
  MatchLinks::ClientClean();
}

void GameLogic::OnDestory() {
  StopLogicThread();
  JoinOldThreads();
}

// ---- accessors ----

Role* GameLogic::FindRoleById(int id) const {
  for (Role* r : _roleList)
    if (r->_id == id) return r;
  return nullptr;
}

void GameLogic::AddLoser(Role* role) {
  if (!role) return;
  _state.AddLoser(role->_id);
  _roleScoreList.push_back(role);
}

bool GameLogic::IsLiveRole(int id, const Role* r) const {
  auto it = _liveRoles.find(id);
  return it != _liveRoles.end() && it->second == r;
}

// ---- logic thread ----

bool GameLogic::HasLogicThread() const {
  std::lock_guard<std::mutex> g(_threadLock);
  return _logicUpdate.Joinable();
}

void GameLogic::StopLogicThread() {
  _logicUpdate.Stop();
  std::lock_guard<std::mutex> g(_threadLock);
  if (_logicUpdate.Joinable()) _oldThreads.push_back(_logicUpdate.Release());
}

void GameLogic::JoinOldThreads() {
  std::vector<std::thread> old;
  {
    std::lock_guard<std::mutex> g(_threadLock);
    for (auto& t : _oldThreads) {
      if (t.get_id() == std::this_thread::get_id())
        engine::StoppableThread::JoinOrLetGo(t);  // a logic thread never waits for itself; it is leaving anyway
      else
        old.push_back(std::move(t));
    }
    _oldThreads.clear();
    if (!old.empty()) ++_joining;
  }
  if (old.empty()) return;
  for (auto& t : old) t.join();
  {
    std::lock_guard<std::mutex> g(_threadLock);
    --_joining;
  }
  _threadCv.notify_all();
}

void GameLogic::StartLogicThread() {
  for (;;) {
    JoinOldThreads();
    std::unique_lock<std::mutex> g(_threadLock);
    if (_logicUpdate.Joinable()) return;
    // A thread stopped while we were joining, or another caller is still joining one: wait for
    // it too, so that no two logic threads ever step together.
    if (!_oldThreads.empty()) continue;
    if (_joining > 0) {
      _threadCv.wait(g, [this] { return _joining == 0 || !_oldThreads.empty(); });
      continue;
    }
    // The flag is set before the thread exists, so that a stop right after this call is not lost.
    _logicUpdate.Start([this] { OnUpdateLogic(); });
    return;
  }
}

void GameLogic::BeginLogic() {
  std::lock_guard<std::recursive_mutex> g(_matchLock);
  _t1 = _stopwatch.ElapsedMilliseconds();
  _srandItem.ResetWait();
  _state.over = false;
  _logicBegun = true;
  _recentSteps = 0;
}

void GameLogic::OnUpdateLogic() {
  const int live = ++_liveThreads;
  for (int seen = _maxLiveThreads.load(); live > seen && !_maxLiveThreads.compare_exchange_weak(seen, live);) {
  }
  BeginLogic();
  while (_logicUpdate.Running()) {
    if (startGame) {
      LogicTurn();
      // Sleep through most of the gap to the next step: spinning would hold a whole core (and a
      // phone's battery) for the length of the match. Only the last couple of milliseconds are
      // spun, so steps still fire on time; a device waiting for the host's next frame looks
      // again every millisecond.
      const int64_t left = frameTimeLen - (_stopwatch.ElapsedMilliseconds() - _t1);
      if (left > 2 || _waitingForFrame)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      else
        std::this_thread::yield();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      _t1 = _stopwatch.ElapsedMilliseconds();
    }
  }
  --_liveThreads;
}

template <class F>
void GameLogic::PlayGuarded(const char* where, F&& play) {
  try {
    play();
  } catch (const std::exception& ex) {
    MatchLinks::RemoteLogWrite(ex.what(), where);
  } catch (...) {
    MatchLinks::RemoteLogWrite("unknown exception", where);
  }
}

int GameLogic::LogicTurn() {
  const int64_t now = _stopwatch.ElapsedMilliseconds();
  if (_paused) {
    _t1 = now;  // the next step comes a whole step after the pause ends
    return 0;
  }
  if (!startGame) return 0;
  // The frame after the one in play is here before its sub-steps are all played: this device is
  // behind the host (an earlier frame came late, or this clock runs slow). The steps still owed
  // are played now rather than 20 ms apart, or the delay would stay with every later input. A
  // frame never arrives before the host closed it, so this never plays ahead of the host.
  const bool early = now - _t1 < frameTimeLen;
  if (early && !_framesArrived.exchange(false)) return 0;  // only frames of a network match set it
  std::lock_guard<std::recursive_mutex> g(_matchLock);
  if (!startGame) return 0;
  // Again under the lock: a press may have had the main thread play this very step meanwhile.
  if (now - _t1 < frameTimeLen && !(_hasServer && _logicFrameList.count(_logicFrameNum))) return 0;
  // After steps played early for presses the one on the schedule may be the 51st of a second:
  // it waits the few hundred microseconds until it is not.
  const bool paced = !_hasServer && !manualLogic && LocalMode();
  const int64_t nowUs = _stopwatch.ElapsedMicroseconds();
  if (paced && SecondIsFull(nowUs)) return 0;
  _t1 = now;
  const int before = xframe;
  PlayGuarded("GameLogic.OnUpdateLogic", [this] {
    OnRenderFame(frameTimeLen);
    // Buffered frames play back to back (network matches only: local modes never store frames).
    while (_hasServer && startGame && _logicFrameList.count(_logicFrameNum)) OnRenderFame(frameTimeLen);
  });
  // Waiting for the host's next frame: look again on the next turn of the loop rather than a
  // whole step later, so a frame is played as soon as it arrives (up to 20 ms less input
  // latency on every device). What is played does not change, only when.
  if (paced && xframe != before) NoteStep(nowUs);
  _waitingForFrame = _hasServer && startGame && xframe == before;
  if (_waitingForFrame) _t1 = now - frameTimeLen;
  return xframe - before;
}

bool GameLogic::PlayPressedStep() {
  if (!_pressWaiting) return false;
  std::lock_guard<std::recursive_mutex> g(_matchLock);
  // A press that cannot be shown at once waits for the step on the schedule, as any input does.
  if (!_pressWaiting.exchange(false)) return false;
  // Network matches play the host's frames and replays their recording; a caller that drives
  // the steps itself (the step clock, the headless runner) owns their timing.
  if (!startGame || !_logicBegun || _paused || manualLogic || _hasServer || !LocalMode()) return false;
  const int64_t now = _stopwatch.ElapsedMilliseconds();
  const int64_t last = _t1;
  if (now < last) return false;  // the last step was itself played ahead of its time
  const int64_t nowUs = _stopwatch.ElapsedMicroseconds();
  if (SecondIsFull(nowUs)) return false;  // fifty steps this second already: the press waits
  // The step keeps its place on the schedule: the next one is due a step after this one was.
  _t1 = now - last < frameTimeLen ? last + frameTimeLen : now;
  const int before = xframe;
  PlayGuarded("GameLogic.PlayPressedStep", [this] { OnRenderFame(frameTimeLen); });
  if (xframe != before) NoteStep(nowUs);
  return xframe != before;
}


