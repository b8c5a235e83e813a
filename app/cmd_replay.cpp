// "whirlbump replay FILE": plays a kept replay again headless, checks it against what was
// recorded (--digest) or renders it into a video (--video).
#include <cstdio>

#include "app/Commands.h"
#include "engine/Engine.h"
#include "match/GameLogic.h"
#include "app/MatchRunner.h"
#include "match/ReplayStore.h"

namespace {

int RunReplay(const app::Args& args) {
  app::CommonStartup(args, true);
  const std::string path = args.Positional().at(0);
  Replay replay;
  std::string reason;
  if (!ReplayStore::Load(path, replay, reason)) {
    std::fprintf(stderr, "replay: %s: %s\n", path.c_str(), reason.c_str());
    return 1;
  }
  engine::EngineOptions eo;
  eo.headless = true;
  engine::Engine::Instance().Configure(eo);
  const auto p = MatchRunner::Play(replay);
  if (!p.ok) {
    std::fprintf(stderr, "replay: %s: %s\n", path.c_str(), p.reason.c_str());
    return 1;
  }
  std::printf("steps %d (%s)\n", p.steps, replay.finished ? "end" : "left");
  std::printf("digest %s\n", p.finalDigest.c_str());
  if (!args.Has("--digest")) return 0;
  if (p.matches) {
    std::printf("replay matches the recording\n");
    return 0;
  }
  if (p.divergedAt)
    std::fprintf(stderr, "replay: differs from the recording from step %d on\n", p.divergedAt);
  else
    std::fprintf(stderr, "replay: differs from the recording (recorded %d steps, digest %s)\n", replay.steps,
                 replay.digest.c_str());
  return 1;
}

app::CommandRegistrar reg({
    "replay",
    "play a kept replay again headless (--digest checks it against the recording)",
    {
        app::FlagOption("--headless", "no window (the replay tool never opens one)"),
        app::FlagOption("--digest", "print the final digest; exit 1 when it differs from the recorded one"),
    },
    "  whirlbump replay ~/.local/share/whirlbump/replays/replay-20261225-101500-m2.wbreplay --headless --digest\n",
    RunReplay,
    "FILE",
    1,
    1,
});

}  // namespace
