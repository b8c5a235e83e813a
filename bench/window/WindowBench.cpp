// The game in a real window, as a desktop player gets it: an X server of its own (Xvfb) at
// 1280x720, with the renderer the game picks by itself ("auto": OpenGL where there is a GPU,
// else the software renderer) and, beside it, OpenGL forced ("hardware": through Mesa's software
// rasteriser on a machine without a GPU). The game writes when each frame was presented
// (--frame-log); these benchmarks read that log.
//   BM_FramePacing   a six-role mission round played for 30 s: the interval between presents
//                    (p50, p99, max) through the match, and the worst interval in the second after
//                    each screen opens (the seat panel, the match, the results).
//   BM_KeyToThrust   a same-screen match whose seat 1 is pressed through the X server (XTest) at
//                    random moments: the time from the key event to the first presented frame of
//                    the logic step that took the thrust in (the heading holds and the thrust
//                    shows: p50, p99), and to the first frame in which the vehicle has moved
//                    (moved_p50, moved_p99), one step later.
// Each benchmark is one whole run (Iterations(1)); --benchmark_repetitions gives several. Figures
// depend on the machine's load: give `uptime` beside them.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

int64_t NowUs() { return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count(); }

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& out) {
  std::vector<char*> a, e;
  for (auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  for (char** p = environ; *p; ++p) e.push_back(*p);
  for (auto& s : env) e.push_back(const_cast<char*>(s.c_str()));
  e.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid = 0;
  if (posix_spawn(&pid, a[0], &fa, nullptr, a.data(), e.data()) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// Waits for the process at most `seconds`; then it is ended (SIGTERM, then SIGKILL). Its exit
// code, or -1 when it had to be ended.
int WaitFor(pid_t pid, double seconds) {
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  int st = 0;
  while (Clock::now() < until) {
    if (waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGTERM);
  for (int i = 0; i < 40; ++i) {
    if (waitpid(pid, &st, WNOHANG) == pid) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &st, 0);
  return -1;
}

// An X server of the benchmark's own, on a display number nobody else uses, reachable only
// through its socket.
class Xvfb {
 public:
  Xvfb() {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    for (int tries = 0; tries < 20 && !_pid; ++tries) {
      const int d = 70 + static_cast<int>((getpid() + tries * 7) % 120);
      if (fs::exists("/tmp/.X11-unix/X" + std::to_string(d)) || fs::exists("/tmp/.X" + std::to_string(d) + "-lock")) continue;
      _display = d;
      _pid = Spawn({"/usr/bin/Xvfb", ":" + std::to_string(d), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"}, {},
                   "/dev/null");
    }
    const fs::path sock = "/tmp/.X11-unix/X" + std::to_string(_display);
    for (int i = 0; i < 100 && _pid && !fs::exists(sock); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    _ready = _pid && fs::exists(sock);
  }
  ~Xvfb() {
    if (_pid) {
      kill(_pid, SIGTERM);
      waitpid(_pid, nullptr, 0);
    }
  }
  bool ready() const { return _ready; }
  std::string name() const { return ":" + std::to_string(_display); }

 private:
  pid_t _pid = 0;
  int _display = 0;
  bool _ready = false;
};

struct Present {
  long long frame;
  int64_t us;
};
struct Screen {
  std::string name;
  long long frame;
  int64_t us;
};
struct Thrust {
  int role, step;
  long long frame;
  int64_t us;
};
struct FrameLog {
  std::vector<Present> presents;
  std::vector<Screen> screens;
  std::vector<Thrust> thrusts, moves;
};

FrameLog ReadLog(const fs::path& p) {
  FrameLog log;
  std::ifstream in(p);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string kind;
    s >> kind;
    if (kind == "present") {
      Present x{};
      if (s >> x.frame >> x.us) log.presents.push_back(x);
    } else if (kind == "screen") {
      Screen x{};
      if (s >> x.name >> x.frame >> x.us) log.screens.push_back(x);
    } else if (kind == "thrust" || kind == "moved") {
      Thrust x{};
      if (s >> x.role >> x.step >> x.frame >> x.us) (kind == "thrust" ? log.thrusts : log.moves).push_back(x);
    }
  }
  return log;
}

// Quantile q of v (sorted in place); 0 for none.
double Quantile(std::vector<double>& v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * v.size()))];
}

// One run of the game in a window on `x`, from a fresh home, on `script`; the frame log is
// `home`/frames.log. `during` runs beside it (it may read the log as the game writes it).
struct Run {
  fs::path home;
  int code = -1;
  std::string error;
};
// The script's "@SECONDS@" is replaced by `seconds`.
template <class F>
Run RunGame(const Xvfb& x, const std::string& name, const std::string& renderer, const std::string& script,
            double seconds, double timeout, F&& during) {
  Run r;
  r.home = fs::path(WB_BIN_DIR).parent_path() / "bench-window" / (name + "-" + renderer);
  fs::remove_all(r.home);
  fs::create_directories(r.home);
  {
    std::ifstream in(std::string(WB_BENCH_DIR) + "/" + script);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    for (size_t at; (at = s.find("@SECONDS@")) != std::string::npos;) s.replace(at, 9, std::to_string(seconds));
    std::ofstream(r.home / script) << s;
  }
  const pid_t pid = Spawn(
      {std::string(WB_BIN_DIR) + "/whirlbump", "--script", (r.home / script).string(), "--frame-log",
       (r.home / "frames.log").string(), "--set", "display.renderer=" + renderer, "--set", "display.width=1280", "--set",
       "display.height=720", "--set", "lan.announceTarget=127.0.0.1"},
      {"DISPLAY=" + x.name(), "SDL_AUDIODRIVER=dummy", "XDG_CONFIG_HOME=" + (r.home / "config").string(),
       "XDG_DATA_HOME=" + (r.home / "data").string(), "XDG_STATE_HOME=" + (r.home / "state").string()},
      (r.home / "run.log").string());
  if (!pid) {
    r.error = "cannot start the game";
    return r;
  }
  during(r.home / "frames.log", pid);
  r.code = WaitFor(pid, timeout);
  if (r.code != 0) r.error = "the game exited with " + std::to_string(r.code) + "; see " + (r.home / "run.log").string();
  return r;
}

// Waits until the frame log names `screen` (read while the game writes it), at most `seconds`.
bool WaitForScreen(const fs::path& log, const std::string& screen, double seconds, pid_t game) {
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < until) {
    for (const Screen& s : ReadLog(log).screens)
      if (s.name == screen) return true;
    if (waitpid(game, nullptr, WNOHANG) == game) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The run's length: the benchmark's argument, or WB_WINDOW_BENCH_SECONDS (a quick check).
double Seconds(const benchmark::State& state) {
  if (const char* e = std::getenv("WB_WINDOW_BENCH_SECONDS"); e && std::atof(e) > 0) return std::atof(e);
  return static_cast<double>(state.range(0));
}

// ---- frame pacing ----

// The intervals between presents, split by the screen they end on: those that end within a
// second of a screen's first present count as its opening (the worst is kept); the rest of the
// match's make the match's figures.
struct Pacing {
  std::vector<double> match, seats;
  double matchSeconds = 0;
  std::map<std::string, double> openWorst;
};
Pacing Intervals(const FrameLog& log) {
  Pacing out;
  size_t si = 0;
  std::string screen = "none";
  int64_t openedAt = 0;
  for (size_t i = 1; i < log.presents.size(); ++i) {
    const Present& p = log.presents[i];
    while (si < log.screens.size() && log.screens[si].frame <= p.frame) {
      screen = log.screens[si].name;
      openedAt = log.screens[si].us;
      ++si;
    }
    const double ms = (p.us - log.presents[i - 1].us) / 1000.0;
    if (p.us - openedAt <= 1000000) {
      double& w = out.openWorst[screen];
      w = std::max(w, ms);
    } else if (screen == "PanelGameCtrl") {
      out.match.push_back(ms);
      out.matchSeconds += ms / 1000.0;
    }
    if (screen == "PanelPlayerSelect") out.seats.push_back(ms);
  }
  return out;
}

void BM_FramePacing(benchmark::State& state, const char* renderer) {
  Xvfb x;
  if (!x.ready()) return state.SkipWithError("no Xvfb (scripts/install-deps installs it)");
  const double seconds = Seconds(state);
  for (auto _ : state) {
    // Rounds end when the player's vehicle is out; the script plays round after round until
    // the match frames add up to the time asked for.
    Run r = RunGame(x, "pacing", renderer, "pacing.txt", seconds, seconds * 6 + 120, [&](const fs::path& logPath, pid_t game) {
      const auto until = Clock::now() + std::chrono::duration<double>(seconds * 6 + 100);
      while (Clock::now() < until && waitpid(game, nullptr, WNOHANG) != game) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (Intervals(ReadLog(logPath)).matchSeconds >= seconds) break;
      }
      kill(game, SIGTERM);  // SDL makes it a quit: the run ends and the log is complete
    });
    if (r.code < 0) return state.SkipWithError(r.error.c_str());
    const FrameLog log = ReadLog(r.home / "frames.log");
    Pacing p = Intervals(log);
    if (p.match.empty()) return state.SkipWithError("no match frames in the log");
    state.counters["match_s"] = p.matchSeconds;
    state.counters["p50_ms"] = Quantile(p.match, 0.50);
    state.counters["p99_ms"] = Quantile(p.match, 0.99);
    state.counters["max_ms"] = p.match.back();
    state.counters["seats_p50_ms"] = Quantile(p.seats, 0.50);
    for (auto& [name, worst] : p.openWorst)
      if (name != "none") state.counters["open_" + name + "_ms"] = worst;
  }
}

// ---- key to thrust ----

// Each thrust of seat 1's role belongs to the last key pressed before it. A press that came
// while the vehicle still moved, or between matches, starts none.
std::vector<double> Latencies(const std::vector<Thrust>& events, const std::vector<int64_t>& keys, int& unmatched) {
  std::vector<double> lat;
  unmatched = 0;
  for (const Thrust& t : events) {
    if (t.role != 1) continue;
    auto it = std::upper_bound(keys.begin(), keys.end(), t.us);
    const double ms = it == keys.begin() ? 1e9 : (t.us - *(it - 1)) / 1000.0;
    if (ms > 300)
      ++unmatched;
    else
      lat.push_back(ms);
  }
  return lat;
}

void BM_KeyToThrust(benchmark::State& state, const char* renderer) {
  Xvfb x;
  if (!x.ready()) return state.SkipWithError("no Xvfb (scripts/install-deps installs it)");
  const double seconds = Seconds(state);
  for (auto _ : state) {
    std::vector<int64_t> keys;
    std::string injectError;
    Run r = RunGame(x, "key-to-thrust", renderer, "key_to_thrust.txt", seconds, seconds + 120, [&](const fs::path& logPath, pid_t game) {
      Display* d = XOpenDisplay(x.name().c_str());
      int ev = 0, err = 0, major = 0, minor = 0;
      if (!d || !XTestQueryExtension(d, &ev, &err, &major, &minor)) {
        injectError = "no XTest on the X server";
      } else if (!WaitForScreen(logPath, "PanelGameCtrl", 60, game)) {
        injectError = "the match did not start";
      } else {
        // The keyboard follows the pointer: keep it over the game's window.
        XTestFakeMotionEvent(d, 0, 640, 360, CurrentTime);
        XFlush(d);
        const KeyCode go = XKeysymToKeycode(d, XK_q);
        // Presses at moments unrelated to the game's frames and steps, held like a short press
        // (longer than a few frames) and spaced so the vehicle has come to rest again, when a
        // press starts a thrust.
        std::mt19937 rng(static_cast<uint32_t>(NowUs()));
        std::uniform_int_distribution<int> gapUs(350000, 900000), holdUs(60000, 110000);
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end && waitpid(game, nullptr, WNOHANG) != game) {
          std::this_thread::sleep_for(std::chrono::microseconds(gapUs(rng)));
          keys.push_back(NowUs());
          XTestFakeKeyEvent(d, go, True, CurrentTime);
          XFlush(d);
          std::this_thread::sleep_for(std::chrono::microseconds(holdUs(rng)));
          XTestFakeKeyEvent(d, go, False, CurrentTime);
          XFlush(d);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the last press reaches the screen
      }
      if (d) XCloseDisplay(d);
      kill(game, SIGTERM);  // SDL makes it a quit: the run ends and the log is complete
    });
    if (!injectError.empty()) return state.SkipWithError(injectError.c_str());
    if (r.code < 0) return state.SkipWithError(r.error.c_str());
    {
      std::ofstream out(r.home / "keys.log");  // beside the frame log, for a closer look
      for (int64_t k : keys) out << "key " << k << "\n";
    }
    int unmatched = 0, unmatchedMoves = 0;
    const FrameLog log = ReadLog(r.home / "frames.log");
    std::vector<double> lat = Latencies(log.thrusts, keys, unmatched);
    std::vector<double> moved = Latencies(log.moves, keys, unmatchedMoves);
    // A press about every 0.7 s, most of them moving the vehicle: a sixth of that at the least.
    if (lat.size() < std::max<size_t>(3, static_cast<size_t>(seconds / 6)))
      return state.SkipWithError("too few presses moved the vehicle");
    state.counters["keys"] = static_cast<double>(keys.size());
    state.counters["thrusts"] = static_cast<double>(lat.size());
    state.counters["unmatched"] = unmatched;
    state.counters["p50_ms"] = Quantile(lat, 0.50);
    state.counters["p99_ms"] = Quantile(lat, 0.99);
    state.counters["max_ms"] = lat.back();
    state.counters["min_ms"] = lat.front();
    // The vehicle's place changes from the step after the one that took the thrust in.
    state.counters["moved_p50_ms"] = Quantile(moved, 0.50);
    state.counters["moved_p99_ms"] = Quantile(moved, 0.99);
  }
}

}  // namespace

#define WB_WINDOW_BENCH(fn, renderer, seconds) \
  BENCHMARK_CAPTURE(fn, renderer, #renderer)->Arg(seconds)->ArgName("seconds")->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime()
WB_WINDOW_BENCH(BM_FramePacing, auto, 30);
WB_WINDOW_BENCH(BM_FramePacing, hardware, 30);
WB_WINDOW_BENCH(BM_KeyToThrust, auto, 120);
WB_WINDOW_BENCH(BM_KeyToThrust, hardware, 120);
