// "whirlbump replay FILE": plays a kept replay again headless, checks it against what was
// recorded (--digest) or renders it into a video through the gameplay recorder (--video).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "app/Commands.h"
#include "app/MainScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "match/GameLogic.h"
#include "app/MatchRunner.h"
#include "match/ReplayPlayback.h"
#include "match/ReplayStore.h"
#include "services/GameplayRecorder.h"
#include "services/VideoRECManage.h"
#include "ui/PanelReplay.h"
#include "ui/UIManger.h"

namespace {

namespace fs = std::filesystem;

// Drives a headless game run that opens the replay screen (without its controls), records
// every frame through the gameplay recorder and quits once the replay has ended and its last
// moment has been held for a second.
class VideoDirector : public engine::System {
 public:
  VideoDirector(Replay replay, std::string out, std::string workDir)
      : _replay(std::move(replay)), _out(std::move(out)), _work(std::move(workDir)) {}
  const char* Name() const override { return "replay-video"; }

  void PollInput() override {
    ++_frame;
    auto& engine = engine::Engine::Instance();
    if (_state == State::Waiting) {
      auto* ui = UIManger::Instance();
      // The menu opens in the first frames; the replay replaces it.
      if (_frame < 3 || !ui) return;
      if (!ui->OpenReplay(_replay, false)) return Fail("the replay cannot be played");
      engine::GameObject* panel = ui->CurrentPanel();
      auto* screen = panel ? panel->GetComponent<PanelReplay>() : nullptr;
      if (!screen) return Fail("no replay screen");
      screen->videoMode = true;
      screen->onEnded = [this] { _endedAt = _frame; };
      auto& rec = GameplayRecorder::Instance();
      rec.SetOutputDir(_work);
      rec.StartRecording();
      if (!rec.IsRecording()) return Fail("the recorder cannot record here (no encoder?)");
      // A shared video shows the match, not the recording strip's own buttons.
      if (auto* strip = engine::Scene::Root()->GetComponentInChildren<VideoRECManage>()) strip->gameObject()->SetActive(false);
      _state = State::Recording;
      _t0 = std::chrono::steady_clock::now();
      return;
    }
    if (_state == State::Recording && _endedAt > 0 && _frame >= _endedAt + kHoldFrames) {
      auto& rec = GameplayRecorder::Instance();
      rec.StopRecording();
      if (!rec.WaitUntilFinished(120)) return Fail("the encoder did not finish");
      const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - _t0).count();
      const std::string made = rec.lastRecording();
      std::error_code ec;
      fs::rename(made, _out, ec);
      if (ec) {
        fs::copy_file(made, _out, fs::copy_options::overwrite_existing, ec);
        fs::remove(made);
      }
      if (ec) return Fail("cannot write " + _out + ": " + ec.message());
      const double seconds = rec.framesEncoded() / 60.0;
      std::printf("video %s: %lld frames at 60 fps, %.2f s, made in %.2f s (%.1fx real time)\n", _out.c_str(),
                  rec.framesEncoded(), seconds, wall, wall > 0 ? seconds / wall : 0.0);
      std::fflush(stdout);
      _state = State::Done;
      engine.Quit(0);
    }
  }

 private:
  static constexpr int kHoldFrames = 60;
  enum class State { Waiting, Recording, Done };
  void Fail(const std::string& why) {
    std::fprintf(stderr, "replay: %s\n", why.c_str());
    _state = State::Done;
    engine::Engine::Instance().Quit(1);
  }
  Replay _replay;
  std::string _out, _work;
  State _state = State::Waiting;
  long long _frame = 0, _endedAt = 0;
  std::chrono::steady_clock::time_point _t0;
};

int RunVideo(const Replay& replay, const std::string& out) {
  const fs::path outPath = fs::absolute(out);
  std::error_code ec;
  if (outPath.has_parent_path()) fs::create_directories(outPath.parent_path(), ec);
  // Found now, not after the whole replay was played and encoded (or blamed on the encoder).
  if (ec || ::access(outPath.parent_path().c_str(), W_OK) != 0) {
    std::fprintf(stderr, "replay: cannot write the video into %s: %s\n", outPath.parent_path().c_str(),
                 ec ? ec.message().c_str() : "permission denied");
    return 1;
  }
  // The recorder names its own files: it writes into a folder of this run beside the target.
  const std::string work = (outPath.parent_path() / (".replay-video-" + std::to_string(::getpid()))).string();
  engine::EngineOptions eo;
  eo.headless = true;
  eo.fixedStep = true;  // exactly 1/60 s a frame, as fast as the machine renders and encodes
  eo.maxSeconds = replay.steps * 0.02 + 60;
  auto& engine = engine::Engine::Instance();
  engine.Configure(eo);
  app::PlatformSetup platform{true, ""};
  if (!app::StartPlatform(platform)) {
    std::fprintf(stderr, "replay: no offscreen renderer\n");
    return 1;
  }
  VideoDirector director(replay, outPath.string(), work);
  engine.AddSystem(&director);
  app::BuildMainScene();
  int code = engine.Run();
  if (code == 0 && !fs::exists(outPath)) {
    std::fprintf(stderr, "replay: the video run stopped before the end of the replay\n");
    code = 1;
  }
  app::StopMainScene();
  engine.Shutdown();
  fs::remove_all(work, ec);
  return code;
}

int RunReplay(const app::Args& args) {
  app::CommonStartup(args, true);
  const std::string path = args.Positional().at(0);
  Replay replay;
  std::string reason;
  if (!ReplayStore::Load(path, replay, reason)) {
    std::fprintf(stderr, "replay: %s: %s\n", path.c_str(), reason.c_str());
    return 1;
  }
  if (args.Has("--video")) return RunVideo(replay, args.Text("--video"));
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
  std::fprintf(stderr, "replay: differs from the recording: %s\n", p.difference.c_str());
  return 1;
}

app::CommandRegistrar reg({
    "replay",
    "play a kept replay again headless (--digest checks it against the recording)",
    {
        app::FlagOption("--headless", "no window (the replay tool never opens one)"),
        app::FlagOption("--digest", "print the final digest; exit 1 when it differs from the recorded one"),
        app::TextOption("--video", "OUT.mp4", "render the replay into a video at 60 fps (display.width x display.height)",
                        app::CheckOutputFile),
    },
    "  whirlbump replay ~/.local/share/whirlbump/replays/replay-20261225-101500-m2.wbreplay --headless --digest\n"
    "  whirlbump replay replay-20261225-101500-m2.wbreplay --video match.mp4\n",
    RunReplay,
    "FILE",
    1,
    1,
    true,
    // A FIFO, a folder or no name at all is a wrong command line like any other, found before
    // anything starts.
    [](const app::Args& a) {
      const std::string why = app::CheckReadableFile(a.Positional().at(0));
      return why.empty() ? why : "FILE: " + why;
    },
});

}  // namespace
