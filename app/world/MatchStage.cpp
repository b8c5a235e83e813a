// Scripted six-role matches in the real scene.
#include "app/world/MatchStage.h"

#include "app/world/MainWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "match/GameLogic.h"

namespace world {

// Runs a match on process-wide state: the constructor swaps in its own clock, hooks and listener,
// rebuilds the scene and GameLogic, then adds the roles and starts play. Step() moves clock, logic
// and engine together, and the destructor puts the borrowed globals back. A second live stage
// would reset the scene and GameLogic under the first.
MatchStage::MatchStage(int groundId) : _previousClock(&engine::Time::clock()), _groundId(groundId) {
  _clock.Set(1000.0);
  engine::Time::SetClock(&_clock);
  auto& hooks = MatchLinks::hooks();
  _savedHooks = hooks;
  // The arena comes from the stage, not from the player's saves; the front end is not there.
  hooks.usePtId = [this] { return _groundId; };
  // One above the ground id: ground 3 gives model 4.
  hooks.useModelId = [this] { return _groundId + 1; };
  matchlistener::Set(&_events);
  hooks.popup = [](const std::string&) {};

  engine::Scene::Reset();
  GameLogic::ResetInstance();
  engine::GameObject* root = engine::Scene::Root();
  BuildMainWorld(root);
  for (const char* n : {"GameLogic", "TempNode", "Role", "Area"}) engine::GameObject::Create(n, root);
  if (auto* plane = root->Find("PlaneGame")) plane->SetActive(true);

  GameLogic& gl = GameLogic::Instance();
  gl.manualLogic = true;
  gl._stopwatch.Start();
  gl.FindSceneNodes();
  gl.ChangeArea();
  gl.CreateAsMulti();
  for (int id = 1; id <= GameLogic::MaxPlayer; ++id) gl.addRoleInScene(id);
  for (int id = 1; id <= GameLogic::MaxPlayer; ++id) gl.roleAutoOpen(id);
  engine::Engine::Instance().RunFrame();
  gl.gamestartNotice();
}

MatchStage::~MatchStage() {
  GameLogic& gl = GameLogic::Instance();
  gl.Clear();
  // Runs queued main-thread work while the scene and this stage's clock still exist.
  engine::MainThreadQueue::Instance().RunFrame(_clock.Now());
  gl.manualLogic = false;
  engine::Scene::Reset();
  // The stage's hooks capture this, so they must not outlive it.
  MatchLinks::hooks() = _savedHooks;
  matchlistener::Set(_events.saved);
  engine::Time::SetClock(_previousClock);
}

GameLogic& MatchStage::logic() { return GameLogic::Instance(); }

// Once the match has ended, returns before time moves; the step that ends it still gets its frame.
bool MatchStage::Step() {
  GameLogic& gl = GameLogic::Instance();
  if (!gl.startGame) return false;
  _clock.AdvanceMs(GameLogic::frameTimeLen);
  gl.LogicTurn();
  engine::Engine::Instance().RunFrame();
  return gl.startGame;
}

}  // namespace world
