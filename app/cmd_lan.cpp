// "lan-host" and "lan-join": a headless LAN device. Runs the real LAN client, host and match
// session with no window; an input bot plays this device's role through c2sKeyAction only; every
// logic step prints the match digest, and the end prints the standings, so several devices can be
// compared line by line.
#include <sys/resource.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/Commands.h"
#include "app/wiring/LanHost.h"
#include "app/wiring/StepWatch.h"
#include "app/wiring/Wiring.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Settings.h"
#include "lan/IPEndPoint.h"
#include "lan/LanLinks.h"
#include "lan/LocalClientLogic.h"
#include "lan/LocalServerLogic.h"
#include "lan/MsgStreamCtrl.h"
#include "match/GameLogic.h"
#include "match/MatchListener.h"
#include "match/MatchLinks.h"
#include "app/MatchTemplates.h"
#include "match/Role.h"

namespace {

int64_t MonoUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// Plays like a person with one button: holds the thruster for a while, lets go, now and then
// reverses the turn. Decisions come from a seeded pattern, one per logic step seen.
class InputBot {
 public:
  explicit InputBot(uint32_t seed) : _rng(seed) {}
  // Returns the action to send at this step, or NULL_ for none.
  KeyAction Decide() {
    std::uniform_real_distribution<double> u(0, 1);
    if (_cooldown > 0) {
      --_cooldown;
      return KeyAction::NULL_;
    }
    double r = u(_rng);
    if (!_going && r < 0.06) {
      _going = true;
      _cooldown = 3;
      return KeyAction::FIRE_GO;
    }
    if (_going && r < 0.05) {
      _going = false;
      _cooldown = 3;
      return KeyAction::FIRE_STOP;
    }
    if (r > 0.985) {
      _cooldown = 3;
      return KeyAction::REDIR;
    }
    return KeyAction::NULL_;
  }

 private:
  std::mt19937 _rng;
  bool _going = false;
  int _cooldown = 0;
};

int RunDevice(const app::Args& args, bool host) {
  app::CommonStartup(args, true);
  const int players = static_cast<int>(args.Int("--players", 2));
  const std::string address = args.Text("--address");
  const uint32_t seed =
      static_cast<uint32_t>(args.Int("--seed", host ? 1 : static_cast<uint32_t>(MonoUs())));
  const double timeout = args.Real("--timeout", 120);
  const bool latencyLog = args.Has("--latency-log");
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

  MatchTemplates::EnsureSceneNodes();
  MatchTemplates::EnsureRoleTemplates();
  GameLogic& gl = GameLogic::Instance();
  gl.OnInit();
  wiring::ConnectMatchSession();
  LocalClientLogic* client = LocalClientLogic::Instance();
  if (!client) {
    std::fprintf(stderr, "no LAN client\n");
    return 1;
  }
  client->Init();
  if (!client->isWork()) {
    std::fprintf(stderr, "the LAN client could not open its port\n");
    return 1;
  }

  // The host gone: the device leaves, as the game does with its notice, and says so.
  static bool hostLeft = false;  // static: the hook outlives this call
  hostLeft = false;
  LanLinks::hooks().hostLeft = [] {
    if (hostLeft) return;
    hostLeft = true;
    std::printf("left: the host left the game\n");
    std::fprintf(stderr, "the host left the game\n");
  };

  std::vector<int> standings;
  bool standingsIn = false;
  // The game's flow still follows the end (this device's gold, the replay kept); the standings
  // are also kept here to be printed.
  struct EndWatch final : MatchListener {
    MatchListener* flow = matchlistener::Get();
    std::vector<int>& standings;
    bool& in;
    EndWatch(std::vector<int>& s, bool& i) : standings(s), in(i) { matchlistener::Set(this); }
    ~EndWatch() override { matchlistener::Set(flow); }
    void RoundEnded(const RoundEnd& e) override {
      if (flow) flow->RoundEnded(e);
    }
    void MatchEnded(const MatchEnd& e) override {
      if (flow) flow->MatchEnded(e);
      standings.clear();
      for (const Role* r : e.standings) standings.push_back(r->_id);
      in = true;
    }
    void ReplayRecorded(const Replay& replay) override {
      if (flow) flow->ReplayRecorded(replay);
    }
    void Pickup(int roleId, int energyLevel) override {
      if (flow) flow->Pickup(roleId, energyLevel);
    }
  } endWatch(standings, standingsIn);

  // Printed from the logic thread under the match lock, one line per step.
  const uint64_t digests = wiring::WatchSteps([&gl, latencyLog] {
    std::printf("digest %d %016" PRIx64 "\n", gl.xframe.load(), gl.StepHash());
    if (latencyLog && gl._hasCurlogicFrame) {
      int sub = gl._frameNum - 1;
      if (sub >= 0 && sub < 3)
        for (int s = 0; s < 6; ++s)
          if (uint8_t a = gl._curlogicFrame.actions[s][sub])
            std::printf("played %d %d %d %" PRId64 "\n", s + 1, a, gl.xframe.load(), MonoUs());
    }
  });

  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
  auto timedOut = [&] { return std::chrono::steady_clock::now() > deadline; };
  // The display's rate: 60 frames per second, as the game runs.
  auto nextFrame = std::chrono::steady_clock::now();
  auto frame = [&] {
    engine::Engine::Instance().RunFrame();
    nextFrame += std::chrono::microseconds(16667);
    auto now = std::chrono::steady_clock::now();
    if (nextFrame < now) nextFrame = now;
    std::this_thread::sleep_until(nextFrame);
  };

  if (host) {
    gl.CreateAsLanServer();
    if (!gl.isHosting()) {
      std::fprintf(stderr, "the LAN host could not open its port\n");
      return 1;
    }
  } else {
    gl.CreateAsLanClient();
    if (!address.empty()) {
      if (!client->SelectServerByAddress(address)) return 2;
    } else {
      while (client->ServerListCopy().empty() && !timedOut()) frame();
      if (timedOut()) {
        std::fprintf(stderr, "no host announced itself\n");
        return 1;
      }
      auto first = client->ServerListCopy().front();
      std::printf("host %s %s\n", first.hostId.c_str(), first.hostName.c_str());
      client->SelectServer(first.hostId);
    }
  }

  // Seated once the host's reply has set the player id; the host player starts at N roles.
  bool startSent = false;
  while (!gl.startGame && !timedOut() && !hostLeft) {
    frame();
    if (host && !startSent && gl.getPlayerId() > 0 && gl.getRoleCount() >= players) {
      client->StartGame();
      startSent = true;
    }
  }
  if (hostLeft) return 3;
  if (!gl.startGame) {
    std::fprintf(stderr, "the match did not start\n");
    return 1;
  }
  const int seated = gl.getRoleCount();
  std::printf("start player %d roles %d\n", gl.getPlayerId(), seated);
  double cpu0 = CpuSeconds();
  auto t0 = std::chrono::steady_clock::now();

  InputBot bot(seed + static_cast<uint32_t>(gl.getPlayerId()) * 7919u);
  int lastStep = 0;
  int inputs = 0;
  while (!standingsIn && !timedOut() && !hostLeft) {
    frame();
    int step = gl.xframe.load();
    for (; lastStep < step; ++lastStep) {
      KeyAction a = bot.Decide();
      if (a == KeyAction::NULL_ || !gl.startGame) continue;
      if (latencyLog) std::printf("input %d %d %" PRId64 "\n", gl.getPlayerId(), static_cast<int>(a), MonoUs());
      client->c2sKeyAction(gl.getPlayerId(), a);
      ++inputs;
    }
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double cpu = CpuSeconds() - cpu0;
  if (hostLeft && !standingsIn) {
    wiring::StopWatchingSteps(digests);
    gl.Clear();
    gl.StopLogicThread();
    gl.JoinOldThreads();
    engine::Engine::Instance().RunFrame();
    client->SocketQuit();
    return 3;
  }
  if (!standingsIn) {
    std::fprintf(stderr, "the match did not end in time\n");
    return 1;
  }
  std::printf("standings");
  for (int id : standings) std::printf(" %d", id);
  std::printf("\n");
  {
    std::lock_guard<std::recursive_mutex> g(gl.MatchLock());
    std::printf("final %s\n", gl.StepDigest().c_str());
  }
  // The device's own client stream, and on the hosting device its host stream apart, so the
  // traffic a host sends each player can be told from what every device sends.
  uint64_t sent = client->stream()->bytesSent();
  uint64_t recv = client->stream()->bytesReceived();
  std::printf("stats seconds %.2f steps %d inputs %d sent %" PRIu64 " recv %" PRIu64 " cpu %.1f%%\n", seconds,
              gl.xframe.load(), inputs, sent, recv, 100.0 * cpu / std::max(seconds, 1e-3));
  if (LocalServerLogic* h = host ? wiring::LocalHost() : nullptr) {
    MsgStreamCtrl* hs = h->stream();
    std::printf("hoststats sent %" PRIu64 " recv %" PRIu64 " datagrams %" PRIu64 " players %d\n", hs->bytesSent(),
                hs->bytesReceived(), hs->datagramsSent(), seated);
  }
  // A host stays a little longer: its stream still acknowledges and re-sends the last frames to
  // devices that lost them.
  if (host) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < until) frame();
  }
  wiring::StopWatchingSteps(digests);
  gl.Clear();
  // The logic thread stopped itself when the match ended; it is joined before the process ends.
  gl.StopLogicThread();
  gl.JoinOldThreads();
  // A whole frame, not just the queue: components removed with their objects are freed at its end.
  engine::Engine::Instance().RunFrame();
  client->SocketQuit();
  return 0;
}

std::vector<app::Option> DeviceOptions(bool host) {
  std::vector<app::Option> v;
  if (host)
    v.push_back(app::IntOption("--players", "N", 2, 6, "start the match once N devices are seated (default 2)"));
  else
    v.push_back(app::TextOption("--address", "A", "join the host at this address (IPv4, optionally :PORT) instead of the first announced",
                                [](const std::string& a) {
                                  return lan::IPEndPoint::Parse(a, 1) ? std::string()
                                                                      : "expects an IPv4 address such as 192.168.1.20 (or with :PORT), got '" + a + "'";
                                }));
  v.push_back(app::IntOption("--seed", "S", 0, 4294967295LL, "seed of the input bot's pattern"));
  v.push_back(app::RealOption("--timeout", "SEC", 1, 86400, "give up after SEC seconds (default 120)"));
  v.push_back(app::FlagOption("--latency-log", "print when each input is sent and played, for latency figures"));
  return v;
}

app::CommandRegistrar hostCmd({
    "lan-host",
    "headless LAN host device with an input bot; prints a digest per step and the standings",
    DeviceOptions(true),
    "  whirlbump lan-host --players 3 --set lan.announceTarget=127.0.0.1\n",
    [](const app::Args& a) { return RunDevice(a, true); },
});
app::CommandRegistrar joinCmd({
    "lan-join",
    "headless LAN device with an input bot, joining the first announced host or --address; exits 3 when the host leaves",
    DeviceOptions(false),
    "  whirlbump lan-join --seed 7\n"
    "  whirlbump lan-join --address 127.0.0.1 --timeout 30\n",
    [](const app::Args& a) { return RunDevice(a, false); },
});

}  // namespace
