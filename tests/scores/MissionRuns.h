// Mission runs for the score tests: a simple chasing player that wins missions headless, and the
// submissions made of its rounds (signed with a key of the test's own).
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "app/MatchRunner.h"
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

}  // namespace scoretest
