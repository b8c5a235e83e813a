// The scripted matches of the match tests and the sim's scenarios, played live in the session and
// recorded: what the state tests and the sync test check the pure step against.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/MatchRunner.h"
#include "match/GameLogic.h"
#include "match/Replay.h"
#include "OldReplays.h"

namespace scripted {

// The sim scenarios' frames: a deterministic sprinkle of presses, releases and reversals.
inline std::vector<LogicFrame> Sprinkle(int count, uint32_t seed, const std::vector<int>& slots) {
  std::vector<LogicFrame> frames;
  uint32_t s = seed;
  for (int id = 0; id < count; ++id) {
    LogicFrame f;
    f.id = id;
    for (int r : slots)
      for (int k = 0; k < 3; ++k) {
        s = (s * 1103 + 12345) % 1048576;
        const uint32_t v = (s / 16) % 40;
        f.actions[r - 1][k] = v == 0 ? 1 : v == 1 ? 2 : v == 2 ? 3 : 0;
      }
    frames.push_back(f);
  }
  return frames;
}

struct Scenario {
  std::string name;
  MatchRunner::Options opt;
};

inline std::vector<Scenario> Scenarios() {
  using M = MatchRunner::Mode;
  std::vector<Scenario> out;
  auto add = [&](const std::string& name, M mode, std::vector<int> roles, std::vector<int> autos, int player,
                 std::vector<LogicFrame> frames, int level = 0, int maxSteps = 30000) {
    MatchRunner::Options o;
    o.mode = mode;
    if (!roles.empty()) o.roles = roles;
    o.autos = autos;
    o.playerId = player;
    o.frames = std::move(frames);
    o.level = level;
    o.maxSteps = maxSteps;
    out.push_back({name, o});
  };
  const auto three = Sprinkle(600, 7, {1, 2, 3});
  add("same-screen four on autopilot", M::Multi, {1, 2, 3, 4}, {1, 2, 3, 4}, 0, {}, 0, 4000);
  add("same-screen presses, reference role 1", M::Multi, {1, 2, 3}, {3}, 1, three);
  add("mission level 2 on autopilot", M::Single, {}, {3}, 0, {}, 2, 6000);
  add("mission level 4 pressed by hand", M::Single, {}, {}, 0, Sprinkle(400, 11, {3}), 4, 6000);
  add("network three from frames", M::Net, {1, 2, 3}, {2}, 1, three);
  add("network six from frames", M::Net, {1, 2, 3, 4, 5, 6}, {}, 4, Sprinkle(500, 5, {1, 2, 3, 4, 5, 6}));
  add("six autopilots to the end", M::Multi, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, 0, {});
  // The replay test's same-screen match: presses between steps, a lagging main thread, an
  // autopilot switched off and another on half-way.
  Scenario live{"same-screen presses and hand-overs", {}};
  live.opt.roles = {1, 2, 3, 4};
  live.opt.autos = {2, 4};
  live.opt.queueEvery = 3;
  live.opt.deliver = [](int turn, GameLogic& gl) {
    if (turn % 37 == 5) gl.OnPlayerGo("Role/Role_1");
    if (turn % 37 == 20) gl.OnPlayerStop("Role/Role_1");
    if (turn % 53 == 11) gl.OnPlayerRE("Role/Role_3");
    if (turn % 41 == 3) gl.OnPlayerGo("Role/Role_3");
    if (turn % 41 == 30) gl.OnPlayerStop("Role/Role_3");
    if (turn == 400) gl.OnPlayerAuto("Role/Role_1");
    if (turn == 700) gl.roleAutoOpen(3);
  };
  out.push_back(live);
  // The replay test's other matches: a LAN match of five from its own sprinkle of frames, a
  // match left half-way, two autopilots, and a press after the deciding step.
  std::vector<LogicFrame> lan;
  uint32_t seed = 7;
  for (int id = 0; id < 3000; ++id) {
    LogicFrame f;
    f.id = id;
    for (int r : {1, 2, 3, 4})
      for (int k = 0; k < 3; ++k) {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t v = (seed >> 16) % 40;
        f.actions[r - 1][k] = v == 0 ? 1 : v == 1 ? 2 : v == 2 ? 3 : 0;
      }
    lan.push_back(f);
  }
  add("network five, the replay test's frames", M::Net, {1, 2, 3, 4, 5}, {5}, 2, lan);
  add("six autopilots left after 300 steps", M::Multi, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, 0, {}, 0, 300);
  add("two autopilots", M::Multi, {1, 2}, {1, 2}, 0, {});
  Scenario late{"a press after the deciding step", {}};
  late.opt.roles = {1, 2, 3, 4};
  late.opt.autos = late.opt.roles;
  const MatchRunner::Result first = MatchRunner::Run(late.opt);
  if (!first.standings.empty()) {
    const int last = first.steps;
    const std::string winner = "Role/Role_" + std::to_string(first.standings.back());
    auto pressed = std::make_shared<bool>(false);
    late.opt.deliver = [last, winner, pressed](int, GameLogic& gl) {
      if (gl.xframe == last && !*pressed) {
        *pressed = true;
        gl.OnPlayerGo(winner);
      }
    };
    out.push_back(late);
  }
  return out;
}

// A scenario played live: its recordings and the session's text digest after every step.
struct Played {
  std::vector<Replay> replays;
  std::vector<std::string> digests;
};

inline Played PlayLive(MatchRunner::Options opt) {
  Played p;
  opt.record = true;
  opt.recorded = [&](const Replay& r) { p.replays.push_back(r); };
  opt.onStep = [&](const GameLogic& gl) { p.digests.push_back(gl.StepDigest()); };
  MatchRunner::Run(opt);
  return p;
}

// Every recording of every scenario, and the version-1 files.
inline std::vector<std::pair<std::string, Replay>> AllReplays() {
  std::vector<std::pair<std::string, Replay>> out;
  for (const Scenario& sc : Scenarios()) {
    Played p = PlayLive(sc.opt);
    for (size_t i = 0; i < p.replays.size(); ++i)
      out.push_back({sc.name + " #" + std::to_string(i + 1), std::move(p.replays[i])});
  }
  int n = 0;
  for (const char* text : kV1Replays) {
    Replay r;
    std::string reason;
    if (Replay::Decode(text, r, reason)) out.push_back({"version-1 file " + std::to_string(++n), r});
  }
  return out;
}

}  // namespace scripted
