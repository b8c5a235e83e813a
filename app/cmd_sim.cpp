// "whirlbump sim": a headless match on the test clock, with standings, digests and a per-step
// trace that other implementations can be compared with line by line.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/Commands.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "match/GameLogic.h"
#include "app/MatchRunner.h"

namespace {

bool ParseIdList(const std::string& text, std::vector<int>& out, bool allowEmpty) {
  out.clear();
  std::stringstream ss(text);
  std::string item;
  while (std::getline(ss, item, ',')) {
    if (item.empty()) continue;
    int v = 0;
    auto [p, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
    if (ec != std::errc() || p != item.data() + item.size() || v < 1 || v > GameLogic::MaxPlayer) return false;
    out.push_back(static_cast<int>(v));
  }
  return allowEmpty || !out.empty();
}

int RunSim(const app::Args& args) {
  app::CommonStartup(args, true);
  engine::EngineOptions eo;
  eo.headless = true;
  engine::Engine::Instance().Configure(eo);

  MatchRunner::Options opt;
  const std::string mode = args.Text("--mode", "multi");
  opt.mode = mode == "single" ? MatchRunner::Mode::Single
             : mode == "net"  ? MatchRunner::Mode::Net
                              : MatchRunner::Mode::Multi;
  if (args.Has("--roles")) ParseIdList(args.Text("--roles"), opt.roles, false);
  if (args.Has("--auto")) ParseIdList(args.Text("--auto"), opt.autos, true);
  opt.level = static_cast<int>(args.Int("--level", opt.level));
  opt.maxSteps = static_cast<int>(args.Int("--steps", opt.maxSteps));
  opt.playerId = static_cast<int>(args.Int("--player", opt.playerId));
  if (opt.mode == MatchRunner::Mode::Single && opt.playerId != 0 && opt.playerId != 3) {
    std::fprintf(stderr, "whirlbump sim: --player: a mission's own role is 3, got %d\n%s", opt.playerId,
                 app::UsageText(*app::FindCommand("sim")).c_str());
    return 2;
  }
  if (args.Has("--frames")) {
    const std::string v = args.Text("--frames");
    std::ifstream in(v);
    if (!in) {
      std::fprintf(stderr, "sim: cannot read frames file '%s'\n", v.c_str());
      return 2;
    }
    std::string err;
    if (!MatchRunner::ParseFrames(in, opt.frames, err)) {
      std::fprintf(stderr, "sim: frames file '%s': %s\n", v.c_str(), err.c_str());
      return 2;
    }
  }
  const bool trace = args.Has("--trace");
  const bool digest = args.Has("--digest");
  if (opt.mode == MatchRunner::Mode::Net && opt.frames.empty())
    engine::Log::Warning("sim: a network match without frames waits at its first step");

  std::string out;
  if (trace || digest)
    opt.onStep = [&](const GameLogic& gl) {
      if (trace) out += MatchRunner::TraceLines(gl);
      if (digest) {
        out += gl.StepDigest();
        out += '\n';
      }
      if (out.size() > (1 << 16)) {
        std::fwrite(out.data(), 1, out.size(), stdout);
        out.clear();
      }
    };

  const MatchRunner::Result r = MatchRunner::Run(opt);
  std::fwrite(out.data(), 1, out.size(), stdout);

  std::printf("steps %d (%s)\n", r.steps, r.stopReason.c_str());
  if (opt.mode == MatchRunner::Mode::Single) {
    for (const auto& rr : r.rounds)
      std::printf("round %d %s %d ms\n", rr.round, rr.won ? "won" : "lost", rr.ms);
    std::printf("mission %s\n", r.missionPassed ? "passed" : "not passed");
  } else {
    std::printf("standings");
    for (int id : r.standings) std::printf(" %d", id);
    std::printf("\n");
  }
  std::printf("digest %s\n", r.finalDigest.c_str());
  return 0;
}

std::string CheckIds(const std::string& text, bool allowEmpty) {
  std::vector<int> ids;
  return ParseIdList(text, ids, allowEmpty) ? "" : "expects role ids 1 to 6 separated by commas, got '" + text + "'";
}

app::CommandRegistrar reg({
    "sim",
    "headless match on the test clock (standings, digest, --trace)",
    {
        app::TextOption("--mode", "MODE", "multi (same screen), single (a mission) or net (frames from a file)",
                        [](const std::string& v) {
                          return v == "multi" || v == "single" || v == "net"
                                     ? std::string()
                                     : "expects multi, single or net, got '" + v + "'";
                        }),
        app::TextOption("--roles", "IDS", "the roles in the match (default 1,2,3)",
                        [](const std::string& v) { return CheckIds(v, false); }),
        app::TextOption("--auto", "IDS", "roles driven by the autopilot, e.g. 2,3",
                        [](const std::string& v) { return CheckIds(v, true); }),
        app::IntOption("--level", "L", 0, 1000, "mission level (single mode)"),
        app::IntOption("--steps", "N", 1, 100000000, "stop after N logic steps (default 30000)"),
        app::IntOption("--player", "ID", 0, GameLogic::MaxPlayer,
                       "the device's own role (0: none); in a mission it is always 3"),
        app::TextOption("--frames", "FILE",
                        "input frames, one line a frame of three steps: net mode plays them as the host's; "
                        "the other modes press them as the seats' buttons"),
        app::FlagOption("--trace", "one line per logic step and role: step roleId x y vx vy _roateNow massPower lost"),
        app::FlagOption("--digest", "the match digest after every logic step"),
    },
    "  whirlbump sim --roles 1,2,3,4 --auto 1,2,3,4 --digest\n"
    "  whirlbump sim --mode single --level 2\n"
    "  whirlbump sim --mode net --roles 1,2 --frames frames.txt --trace\n"
    "  whirlbump sim --roles 1,2,3 --auto 2 --player 1 --frames presses.txt --digest\n",
    RunSim,
});

}  // namespace
