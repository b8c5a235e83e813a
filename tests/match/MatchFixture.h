// A fresh match session on a test clock, with stand-in scene nodes and role templates.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "match/GameLogic.h"
#include "match/MatchListener.h"
#include "match/MatchLinks.h"
#include "match/Replay.h"
#include "app/MatchTemplates.h"

// A fresh match session with fixed model ids (so the stand-in templates match whatever the player
// store holds) and the stand-in scene nodes and role templates.
inline void ResetTestMatchSession() {
  MatchLinks::ResetForTests();
  MatchLinks::hooks().usePtId = [] { return 1000; };
  MatchLinks::hooks().useModelId = [] { return 1; };
  GameLogic::ResetInstance();
  MatchTemplates::EnsureSceneNodes();
  MatchTemplates::EnsureRoleTemplates();
  GameLogic::Instance().FindSceneNodes();
}

// The real match session on a test clock in a fresh headless engine, for the match tests and for
// tests of other subsystems that talk to the real session.
inline void SetUpTestMatchSession(engine::TestClock& clock) {
  engine::Time::SetClock(&clock);
  clock.Set(100.0);
  engine::MainThreadQueue::Instance().Clear();
  engine::Scene::Reset();
  engine::Resources::Clear();
  engine::Engine::Instance().ResetForTests();
  engine::EngineOptions o;
  o.headless = true;
  engine::Engine::Instance().Configure(o);
  ResetTestMatchSession();
  GameLogic::Instance()._stopwatch.Start();
}

inline void TearDownTestMatchSession() {
  GameLogic::Instance().stepObserver = nullptr;
  GameLogic::Instance().Clear();
  GameLogic::ResetInstance();
  MatchLinks::ResetForTests();
  engine::Scene::Reset();
  engine::Resources::Clear();
  engine::MainThreadQueue::Instance().Clear();
  engine::Time::SetClock(nullptr);
}

// The match's listener for as long as it lives: each event goes to its function when one is set.
struct MatchEventLog final : MatchListener {
  MatchEventLog() { matchlistener::Set(this); }
  ~MatchEventLog() override { matchlistener::Set(_saved); }
  MatchEventLog(const MatchEventLog&) = delete;
  MatchEventLog& operator=(const MatchEventLog&) = delete;
  void RoundEnded(const RoundEnd& e) override {
    if (roundEnded) roundEnded(e);
  }
  void MatchEnded(const MatchEnd& e) override {
    if (matchEnded) matchEnded(e);
  }
  void ReplayRecorded(const Replay& r) override {
    if (replayRecorded) replayRecorded(r);
  }
  void Pickup(int roleId, int energyLevel) override {
    if (pickup) pickup(roleId, energyLevel);
  }
  std::function<void(const RoundEnd&)> roundEnded;
  std::function<void(const MatchEnd&)> matchEnded;
  std::function<void(const Replay&)> replayRecorded;
  std::function<void(int, int)> pickup;

 private:
  MatchListener* _saved = matchlistener::Get();
};

class MatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUpTestMatchSession(clock);
    MatchLinks::hooks().popup = [this](const std::string& t) { popups.push_back(t); };
    events.pickup = [this](int id, int lv) { eaten.push_back({id, lv}); };
    MatchLinks::hooks().c2sKeyAction = [this](int id, KeyAction a) { sent.push_back({id, static_cast<int>(a)}); };
  }
  void TearDown() override { TearDownTestMatchSession(); }

  static GameLogic& gl() { return GameLogic::Instance(); }
  void Frame() { engine::Engine::Instance().RunFrame(); }
  void Drain() { engine::MainThreadQueue::Instance().RunFrame(clock.Now()); }

  // Builds the roles of a same-screen match and runs their start-up.
  void Multi(const std::vector<int>& ids) {
    gl().CreateAsMulti();
    for (int id : ids) gl().addRoleInScene(id);
    Frame();
  }
  // Starts the match with the caller driving the steps (no thread).
  void StartManual() {
    gl().manualLogic = true;
    if (gl()._hasServer)
      gl().StartGame();
    else
      gl().gamestartNotice();
  }
  // One logic step (local modes) followed by the main-thread queue.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      gl().OnRenderFame(20);
      Drain();
    }
  }
  Role* R(int id) { return gl().FindRoleById(id); }

  engine::TestClock clock;
  MatchEventLog events;
  std::vector<std::string> popups;
  std::vector<std::pair<int, int>> eaten;
  std::vector<std::pair<int, int>> sent;
};
