// Composition root of the game process.
#include "app/Game.h"

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "app/Commands.h"
#include "app/FrameLog.h"
#include "app/MainScene.h"
#include "app/ScriptBots.h"
#include "app/SettingsTable.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Paths.h"
#include "engine/Renderer.h"
#include "data/LanguageData.h"
#include "data/PreferencesStore.h"
#include "match/GameLogic.h"
#include "ui/PopupManager.h"

namespace app {

namespace {
// On the step clock the match steps on the main thread, once a frame after the components ran.
// A logic thread reads that clock whenever the system wakes it: on a loaded machine it slept
// through frames, lost their time, and the same script played other steps at each frame.
class FixedStepLogic : public engine::System {
 public:
  const char* Name() const override { return "fixed-step-logic"; }
  void AfterUpdate() override {
    GameLogic& gl = GameLogic::Instance();
    // A replay's end puts the match back on its thread; the next match is stepped here again.
    if (!gl.manualLogic && !gl.HasLogicThread() && !gl.startGame) gl.manualLogic = true;
    if (gl.manualLogic && gl.startGame) gl.LogicTurn();
  }
};

// A fresh press in a local match is played by a step in the frame that read it, between the
// components (where keys and touches become inputs) and the main-thread queue (which takes in the
// step's positions), so that frame draws the thrust. Not at the end of the input itself: all the
// inputs of a frame (four seats, Go and reverse together) belong in one step, as on the schedule,
// and a step run from inside one component's update would be seen by half the scene's.
class PressedStepLogic : public engine::System {
 public:
  const char* Name() const override { return "pressed-step"; }
  void BeforeQueue() override { GameLogic::Instance().PlayPressedStep(); }
};

// SIGTERM (a session logging out, a service manager, kill), SIGINT and SIGHUP end the game as its
// own Quit does, at the end of a frame, so the match in play is still kept as a replay and the
// saves are closed; the default action killed the process where it stood.
volatile std::sig_atomic_t gStopSignal = 0;
extern "C" void OnStopSignal(int sig) { gStopSignal = sig; }

class StopOnSignal : public engine::System {
 public:
  const char* Name() const override { return "stop-on-signal"; }
  void Install() {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
  }
  void PollInput() override {
    if (gStopSignal && !_seen) {
      _seen = true;
      engine::Log::Info("game: signal ", static_cast<int>(gStopSignal), ", quitting");
      engine::Engine::Instance().Quit(0);
    }
  }

 private:
  bool _seen = false;
};

// A save that failed is shown, not only logged: the player would otherwise win a mission on screen
// and lose it at quit. The store is written again every few seconds until it takes, so the
// progress is kept as soon as space returns or the folder becomes writable.
class SaveFailureNotice : public engine::System {
 public:
  const char* Name() const override { return "save-failure-notice"; }
  void AfterUpdate() override {
    auto& store = PreferencesStore::Instance();
    const int error = store.lastWriteError();
    if (error == 0) {
      _shown = 0;
      return;
    }
    const double now = engine::Time::Now();
    if (_shown != error) {
      _shown = error;
      _retryAt = now + kRetrySeconds;
      const bool full = error == ENOSPC || error == EDQUOT;
      PopupManager::AddText(LanguageData::Instance().GetText(full ? "popup.saveFull" : "popup.saveReadOnly"));
      return;
    }
    if (now >= _retryAt) {
      _retryAt = now + kRetrySeconds;
      if (store.Flush()) engine::Log::Info("preferences store: saved again after the failure");
    }
  }

 private:
  static constexpr double kRetrySeconds = 5.0;
  int _shown = 0;
  double _retryAt = 0;
};

// Whatever ended the run (quit from the menu, the window closed, a signal, --frames/--seconds), a
// match still in play is left as from its menu: Clear records it, and the queue, which writes
// replays on the main thread, runs once more before the scene goes.
void LeaveTheMatchInPlay() {
  GameLogic::Instance().Clear();
  engine::MainThreadQueue::Instance().RunFrame();
}
}  // namespace

int RunGame(const Args& args) {
  using namespace engine;
  CommonStartup(args);
  EngineOptions opts;
  opts.headless = args.Has("--headless");
  opts.fixedStep = args.Has("--fixed-step");
  opts.maxFrames = args.Int("--frames", -1);
  opts.maxSeconds = args.Real("--seconds", -1);
  const std::string script = args.Text("--script");

  std::printf("whirlbump: settings %s/settings.json, saves %s, logs %s\n", Paths::ConfigDir().c_str(),
              Paths::DataDir().c_str(), Paths::StateDir().c_str());
  std::fflush(stdout);

  Engine& engine = Engine::Instance();
  engine.Configure(opts);
  if (!script.empty()) RegisterScriptBots();
  PlatformSetup platform{opts.headless, script};
  if (!StartPlatform(platform)) return 1;
  FrameLog frameLog;
  const std::string frameLogPath = args.Text("--frame-log");
  if (!frameLogPath.empty()) {
    if (!frameLog.Open(frameLogPath, Renderer::Current())) return 1;
    engine.AddSystem(&frameLog);  // after the renderer: each frame is presented when it runs
  }
  FixedStepLogic fixedStepLogic;
  if (opts.fixedStep) {
    GameLogic::Instance().manualLogic = true;
    engine.AddSystem(&fixedStepLogic);
  }
  PressedStepLogic pressedStepLogic;
  engine.AddSystem(&pressedStepLogic);
  // After the platform, which may have set handlers of its own for these signals.
  SaveFailureNotice saveFailureNotice;
  engine.AddSystem(&saveFailureNotice);
  StopOnSignal stopOnSignal;
  stopOnSignal.Install();
  engine.AddSystem(&stopOnSignal);
  BuildMainScene();
  int code = engine.Run();
  LeaveTheMatchInPlay();
  StopMainScene();
  engine.Shutdown();
  return code;
}

const Command& GameCommand() {
  static const Command c{
      "",
      "a one-button arena game",
      {
          FlagOption("--headless", "no window: offscreen renderer, silent audio"),
          IntOption("--frames", "N", 1, 1000000000, "stop after N frames"),
          RealOption("--seconds", "S", 0.001, 1e7, "stop after S seconds of game time"),
          FlagOption("--fixed-step", "advance time by exactly one frame per frame (no waiting)"),
          TextOption("--script", "FILE", "feed timed keys, pointer actions and screenshots from FILE", CheckReadableFile),
          TextOption("--frame-log", "FILE", "write when each frame was presented, screens and thrusts (benchmarks)",
                     CheckOutputFile),
      },
      // Every example with its words after two spaces or more: the manual page is made from this
      // text, and a line without them runs into the next one there.
      "  whirlbump                                       play in a window\n"
      "  whirlbump --headless --seconds 5                five seconds without a display\n"
      "  whirlbump --set display.fullscreen=true         fullscreen, for this run only\n"
      "  whirlbump --set lan.announceTarget=127.0.0.1    a LAN game announced on this machine only\n"
      "  whirlbump --headless --script run.txt           a scripted run (keys, clicks, screenshots)\n",
      [](const Args& a) { return RunGame(a); },
  };
  return c;
}

}  // namespace app
