// "whirlbump sim": a headless match on the test clock, with standings, digests and a per-step
// trace that other implementations can be compared with line by line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/Commands.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "match/GameLogic.h"
#include "match/MatchRunner.h"

namespace {

bool ParseIdList(const std::string& text, std::vector<int>& out, bool allowEmpty) {
  out.clear();
  std::stringstream ss(text);
  std::string item;
  while (std::getline(ss, item, ',')) {
    if (item.empty()) continue;
    char* end = nullptr;
    const long v = std::strtol(item.c_str(), &end, 10);
    if (!end || *end || v < 1 || v > GameLogic::MaxPlayer) return false;
    out.push_back(static_cast<int>(v));
  }
  return allowEmpty || !out.empty();
}

bool ParseInt(const std::string& text, int lo, int hi, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || !end || *end || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

const char* kUsage =
    "usage: whirlbump sim --mode multi|single|net --roles 1,2,3 --auto 1,2 [--level L] [--frames FILE]\n"
    "                     [--steps N] [--player ID] [--trace] [--digest]\n"
    "  --trace   one line per logic step and role: step roleId x y vx vy _roateNow massPower lost\n"
    "  --digest  the match digest after every logic step\n";

int RunSim(const std::vector<std::string>& argsIn) {
  std::vector<std::string> args = argsIn;
  app::CommonStartup(args, true);
  engine::EngineOptions eo;
  eo.headless = true;
  engine::Engine::Instance().Configure(eo);

  MatchRunner::Options opt;
  std::string v;
  if (!app::TakeOption(args, "--mode", v)) v = "multi";
  if (v == "multi")
    opt.mode = MatchRunner::Mode::Multi;
  else if (v == "single")
    opt.mode = MatchRunner::Mode::Single;
  else if (v == "net")
    opt.mode = MatchRunner::Mode::Net;
  else {
    std::fprintf(stderr, "sim: unknown mode '%s'\n%s", v.c_str(), kUsage);
    return 2;
  }
  if (app::TakeOption(args, "--roles", v) && !ParseIdList(v, opt.roles, false)) {
    std::fprintf(stderr, "sim: --roles expects role ids 1 to 6 separated by commas\n");
    return 2;
  }
  if (app::TakeOption(args, "--auto", v) && !ParseIdList(v, opt.autos, true)) {
    std::fprintf(stderr, "sim: --auto expects role ids 1 to 6 separated by commas\n");
    return 2;
  }
  if (app::TakeOption(args, "--level", v) && !ParseInt(v, 0, 1000, opt.level)) {
    std::fprintf(stderr, "sim: --level expects a level number from 0\n");
    return 2;
  }
  if (app::TakeOption(args, "--steps", v) && !ParseInt(v, 1, 100000000, opt.maxSteps)) {
    std::fprintf(stderr, "sim: --steps expects a positive number\n");
    return 2;
  }
  if (app::TakeOption(args, "--player", v) && !ParseInt(v, 0, GameLogic::MaxPlayer, opt.playerId)) {
    std::fprintf(stderr, "sim: --player expects a role id 0 to 6\n");
    return 2;
  }
  if (app::TakeOption(args, "--frames", v)) {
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
  const bool trace = app::TakeFlag(args, "--trace");
  const bool digest = app::TakeFlag(args, "--digest");
  if (!args.empty()) {
    std::fprintf(stderr, "sim: unknown argument '%s'\n%s", args[0].c_str(), kUsage);
    return 2;
  }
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

app::CommandRegistrar reg({"sim", "headless match on the test clock (standings, digest, --trace)", RunSim});

}  // namespace
