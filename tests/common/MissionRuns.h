// Mission runs for the score tests: a simple chasing player that wins missions headless, and the
// submissions made of its rounds (signed with a key of the test's own).
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "app/MatchRunner.h"
#include "app/MatchTemplates.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "match/MatchLinks.h"
#include "engine/crypto/Sign.h"
#include "lobby/scores/ScoreWire.h"
#include "match/GameLogic.h"
#include "match/Replay.h"
#include "match/Role.h"

namespace scoretest {

struct Run {
  std::vector<Replay> rounds;  // as recorded
  MatchRunner::Result result;
  int ms = 0;                  // the three-round time, 0 when not all three were won
};

// The player turns toward the nearest role and rams it when lined up (within `aim` as a cosine),
// letting go after `hold` steps.
inline Run PlayMission(int level, double aim, int hold) {
  Run run;
  MatchRunner::Options opt;
  opt.mode = MatchRunner::Mode::Single;
  opt.level = level;
  opt.record = true;
  opt.recorded = [&](const Replay& r) { run.rounds.push_back(r); };
  int heldSince = -1;
  opt.deliver = [&, aim, hold](int turn, GameLogic& gl) {
    Role* me = gl.FindRoleById(3);
    if (!me || me->_IsDead) return;
    if (heldSince >= 0) {
      if (turn - heldSince >= hold || turn < heldSince) {
        gl.OnPlayerStop();
        heldSince = -1;
      }
      return;
    }
    const double rad = me->_roateNow / 100.0 * 3.14159265358979 / 180.0;
    const double hx = std::sin(rad), hy = std::cos(rad);
    double best = 1e18, tx = 0, ty = 0;
    for (const Role* o : gl._roleList) {
      if (o == me || o->_IsDead) continue;
      const double d = std::hypot(double(o->x - me->x), double(o->y - me->y));
      if (d < best) best = d, tx = o->x, ty = o->y;
    }
    if (best > 1e17 || best < 1) return;
    const double c = ((tx - me->x) * hx + (ty - me->y) * hy) / best;
    if (c > aim) {
      gl.OnPlayerGo();
      heldSince = turn;
    }
  };
  run.result = MatchRunner::Run(opt);
  if (run.result.missionPassed && run.result.rounds.size() == 3) {
    int ms = 0;
    bool all = true;
    for (const auto& r : run.result.rounds) {
      all &= r.won;
      ms += r.ms;
    }
    if (all) run.ms = ms;
  }
  return run;
}

// A fresh headless match session on a test clock (as the server has: no hooks installed).
inline void FreshSession(engine::TestClock& clock) {
  engine::Time::SetClock(&clock);
  clock.Set(100.0);
  engine::MainThreadQueue::Instance().Clear();
  engine::Scene::Reset();
  engine::Resources::Clear();
  engine::Engine::Instance().ResetForTests();
  engine::EngineOptions o;
  o.headless = true;
  engine::Engine::Instance().Configure(o);
  MatchLinks::ResetForTests();
  GameLogic::ResetInstance();
  MatchTemplates::EnsureSceneNodes();
  MatchTemplates::EnsureRoleTemplates();
  GameLogic::Instance().FindSceneNodes();
}

inline std::vector<std::string> Texts(const std::vector<Replay>& rounds) {
  std::vector<std::string> t;
  for (const Replay& r : rounds) t.push_back(r.Encode());
  return t;
}

inline scores::Submission Sign(const std::vector<std::string>& rounds, int level, int ms,
                               const engine::crypto::SignKeyPair& key, const std::string& name) {
  scores::Submission s;
  s.player = engine::crypto::PublicHex(key);
  s.name = name;
  s.level = level;
  s.ms = ms;
  s.rounds = rounds;
  s.sig = engine::crypto::SignHex(s.SigningText(), key);
  return s;
}

inline engine::crypto::SignKeyPair NewKey() {
  engine::crypto::SignKeyPair k;
  engine::crypto::GenerateSignKeyPair(k);
  return k;
}

// The runs the tests use, played once per process: two different wins of mission 1 and a
// mission 2 passed with its first round lost.
struct Runs {
  Run fast, slow, lostFirst;
  static const Runs& Get() {
    static const Runs r = [] {
      engine::TestClock clock;
      Runs x;
      FreshSession(clock);
      x.fast = PlayMission(0, 0.99, 45);
      FreshSession(clock);
      x.slow = PlayMission(0, 0.995, 30);
      FreshSession(clock);
      x.lostFirst = PlayMission(1, 0.99, 20);
      FreshSession(clock);
      return x;
    }();
    return r;
  }
};

}  // namespace scoretest
