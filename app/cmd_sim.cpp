// "whirlbump sim": a headless match on the test clock, with standings, digests and a per-step
// trace that other implementations can be compared with line by line.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/Commands.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "match/GameLogic.h"
#include "app/MatchRunner.h"

namespace {

// "1,2,3": every item a role id, none twice, no empty items ("1,,2" is a typo, not two roles).
bool ParseIdList(const std::string& text, std::vector<int>& out, bool allowEmpty) {
  // On failure, out keeps the items accepted before the bad one, so callers may use it only when
  // this returns true.
  out.clear();
  if (text.empty()) return allowEmpty;
  // "1," becomes "1,," and yields the items "1" and "", and the empty one is refused. "1,2"
  // becomes "1,2," and yields just its two numbers.
  std::stringstream ss(text + ",");  // a trailing comma would otherwise end the list unnoticed
  std::string item;
  while (std::getline(ss, item, ',')) {
    int v = 0;
    // from_chars stops at the first character that is not part of the number, so p must reach the
    // item's end: "2x" gives 2 but is refused. It skips no spaces, so "1, 2" is refused too.
    auto [p, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
    if (item.empty() || ec != std::errc() || p != item.data() + item.size() || v < 1 || v > GameLogic::MaxPlayer ||
        std::find(out.begin(), out.end(), v) != out.end())
      return false;
    out.push_back(static_cast<int>(v));
  }
  return true;
}

int RunSim(const app::Args& args) {
  app::CommonStartup(args, true);
  engine::EngineOptions eo;
  eo.headless = true;
  engine::Engine::Instance().Configure(eo);

  MatchRunner::Options opt;
  const std::string mode = args.Text("--mode", "multi");
  // Any other text falls through to Multi. The option's own check admits only the three names.
  opt.mode = mode == "single" ? MatchRunner::Mode::Single
             : mode == "net"  ? MatchRunner::Mode::Net
                              : MatchRunner::Mode::Multi;
  // The result can be ignored because CheckIds has run the same parser on this text. Without the
  // option, the default roles in Options stay.
  if (args.Has("--roles")) ParseIdList(args.Text("--roles"), opt.roles, false);
  if (args.Has("--auto")) ParseIdList(args.Text("--auto"), opt.autos, true);
  // The current field is passed as the fallback here and below, so the defaults live in one place,
  // MatchRunner::Options.
  opt.level = static_cast<int>(args.Int("--level", opt.level));
  opt.maxSteps = static_cast<int>(args.Int("--steps", opt.maxSteps));
  opt.playerId = static_cast<int>(args.Int("--player", opt.playerId));
  if (args.Has("--frames")) {
    const std::string v = args.Text("--frames");
    std::string text, err;
    const engine::Paths::Read read = engine::Paths::ReadBounded(v, text, engine::Paths::Kind::Frames, err);
    // A missing file gets its own wording, replacing whatever the read left in err.
    if (read == engine::Paths::Read::Missing) err = "no such file";
    std::istringstream in(text);
    // Parsing runs only after a good read. A reason from ParseFrames is kept, and the general text
    // fills in only when it gave none.
    if (read == engine::Paths::Read::Ok && !MatchRunner::ParseFrames(in, opt.frames, err) && err.empty())
      err = "not a frames file";
    // From here on a non-empty err is the one sign of failure, whether reading or parsing went
    // wrong. The exit code is 2, as for a wrong command line.
    if (!err.empty()) {
      std::fprintf(stderr, "whirlbump sim: --frames '%s': %s\n", v.c_str(), err.c_str());
      return 2;
    }
  }
  const bool trace = args.Has("--trace");
  const bool digest = args.Has("--digest");
  if (opt.mode == MatchRunner::Mode::Net && opt.frames.empty())
    engine::Log::Warning("sim: a network match without frames waits at its first step");

  // Collects the per-step lines. The callback holds it by reference, so it must live until Run has
  // returned.
  std::string out;
  if (trace || digest)
    opt.onStep = [&](const GameLogic& gl) {
      // The trace lines of a step come before its digest, an order that line-by-line comparisons
      // rely on.
      if (trace) out += MatchRunner::TraceLines(gl);
      if (digest) {
        out += gl.StepDigest();
        out += '\n';
      }
      // Written out once it passes 65536 bytes, so a long run neither holds its whole trace in
      // memory nor makes a write call per step.
      if (out.size() > (1 << 16)) {
        std::fwrite(out.data(), 1, out.size(), stdout);
        out.clear();
      }
    };

  const MatchRunner::Result r = MatchRunner::Run(opt);
  // Writes what is left below the threshold. It must come before the summary, or the last steps
  // would appear after it.
  std::fwrite(out.data(), 1, out.size(), stdout);

  std::printf("steps %d (%s)\n", r.steps, r.stopReason.c_str());
  // A mission is reported by its rounds and whether it was passed; the other modes by their
  // standings.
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
  // The exit code is 0 even for a mission that was not passed. Callers learn the outcome from the
  // printed lines.
  return 0;
}

// Parses only to validate and drops the list. The "1 to 6" in the text is written by hand, while
// the parser's limit is GameLogic::MaxPlayer, so the two must change together.
std::string CheckIds(const std::string& text, bool allowEmpty) {
  std::vector<int> ids;
  return ParseIdList(text, ids, allowEmpty)
             ? ""
             : "expects role ids 1 to 6 separated by commas, each once, got '" + text + "'";
}

// Options that name roles must name roles of the match: an autopilot or an own role outside it
// would be dropped without a word, and the run would not be the one asked for.
std::string CheckRoles(const app::Args& args) {
  const std::string mode = args.Text("--mode", "multi");
  // 0 stands for no own role, and the membership test at the end skips it.
  const int player = static_cast<int>(args.Int("--player", 0));
  // A level past the last one played the last mission under another number.
  const int missions = GameLogic::MissionCount;
  // Missions count from 0, so the count itself is already too high: with 10 missions, 9 passes and
  // 10 is refused. This applies in every mode, before the mode is looked at.
  if (args.Int("--level", 0) >= missions)
    return "--level: the missions are 0 to " + std::to_string(missions - 1) + ", got " + args.Text("--level");
  // A mission returns here, so --roles and --auto are not compared with each other in this mode.
  // The own role may be left at 0 or given as 3.
  if (mode == "single") {
    if (player != 0 && player != 3) return "--player: a mission's own role is 3, got " + std::to_string(player);
    return "";
  }
  // Starts from the same default roles as RunSim, so --auto and --player are checked against the
  // roles the run will really have, even without --roles.
  std::vector<int> roles = MatchRunner::Options{}.roles, autos;
  if (args.Has("--roles")) ParseIdList(args.Text("--roles"), roles, false);
  ParseIdList(args.Text("--auto"), autos, true);
  // Rebuilt from the numbers, so the error text can name the roles even when they are the
  // defaults.
  std::string list;
  for (int r : roles) {
    if (!list.empty()) list += ',';
    list += std::to_string(r);
  }
  auto in = [&](int id) { return std::find(roles.begin(), roles.end(), id) != roles.end(); };
  // With --roles 1,2 and --auto 2,3, role 2 passes and role 3 is reported. The first mismatch ends
  // the check.
  for (int a : autos)
    if (!in(a)) return "--auto: role " + std::to_string(a) + " is not in the match (--roles " + list + ")";
  if (player != 0 && !in(player))
    return "--player: role " + std::to_string(player) + " is not in the match (--roles " + list + ")";
  return "";
}

// The checks attached to single options see only their own text. CheckRoles, given last, covers
// the rules between options.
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
        app::IntOption("--level", "L", 0, 1000, "mission level, from 0 (single mode)"),
        app::IntOption("--steps", "N", 1, 100000000, "stop after N logic steps (default 30000)"),
        app::IntOption("--player", "ID", 0, GameLogic::MaxPlayer,
                       "the device's own role (0: none); in a mission it is always 3"),
        app::TextOption("--frames", "FILE",
                        "input frames, one line a frame of three steps: net mode plays them as the host's; "
                        "the other modes press them as the seats' buttons",
                        app::CheckReadableFile),
        app::FlagOption("--trace", "one line per logic step and role: step roleId x y vx vy _roateNow massPower lost"),
        app::FlagOption("--digest", "the match digest after every logic step"),
    },
    "  whirlbump sim --roles 1,2,3,4 --auto 1,2,3,4 --digest\n"
    "  whirlbump sim --mode single --level 2\n"
    "  whirlbump sim --mode net --roles 1,2 --frames frames.txt --trace\n"
    "  whirlbump sim --roles 1,2,3 --auto 2 --player 1 --frames presses.txt --digest\n",
    RunSim,
    "",
    0,
    0,
    true,
    CheckRoles,
});

}  // namespace
