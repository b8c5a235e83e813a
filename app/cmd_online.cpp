// "online-host" and "online-join": a headless online device. Runs the online session with
// rollback over UDP, joined by address; an input bot presses this device's button; every
// confirmed step prints its digest (the same on every device), and the end prints the final
// digest and the standings, so devices can be compared line by line, as with lan-host/lan-join.
// Exit codes as theirs: 0 the match ended, 1 it failed (no start, timeout, a desync), 2 a wrong
// command line, 3 the host left.
#include <array>
#include <chrono>
#include <cmath>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "app/Commands.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/net/UdpSocket.h"
#include "match/Replay.h"
#include "online/DirectTransport.h"
#include "online/OnlineMatch.h"
#include "online/OnlineSession.h"

namespace {

// Runs one device of a networked match in a fixed-rate frame loop. RunDevice opens a UDP socket,
// hands it to a transport and builds either a host or a client session on top, which the loop then
// reads through one shared SessionCore pointer. Each frame lets the bot decide for newly played
// steps, gives its button bits to the session, updates the session and prints digests confirmed
// since the last frame. When the session ends or the deadline passes, the end reason becomes the
// exit code. Both commands share RunDevice and DeviceOptions, and a host flag picks the
// differences.
int64_t MonoUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Plays like a person with one button: thrusts while the vehicle points back towards the middle
// of the arena once it has drifted out, lets go otherwise, and now and then presses at the wrong
// moment or reverses the turn, so matches last a while and still end. One decision per logic step
// the device has played, from what it shows and a seeded pattern.
class ButtonBot {
 public:
  explicit ButtonBot(uint32_t seed) : _rng(seed) {}
  // A null or dead role counts as "let go", yet the random mistake below can still press the
  // button for it. The result is the full input byte, not just the thrust bit.
  uint8_t Decide(const RoleState* r) {
    std::uniform_real_distribution<double> u(0, 1);
    // While the cooldown runs, the last bits are repeated and no random number is drawn, so a
    // mistake is held instead of being corrected on the next step.
    if (_cooldown > 0) {
      --_cooldown;
      return _bits;
    }
    const double mistake = u(_rng);
    bool hold = false;
    if (r && !r->dead) {
      int fx = 0, fy = 0;
      r->ThrustVector(fx, fy);
      // This vector points from the vehicle to the origin, which is the middle of the arena. At x
      // 3000, y -4000 it is (-3000, 4000) and d is 5000.
      const double px = -double(r->x), py = -double(r->y);
      const double f = std::hypot(double(fx), double(fy)), d = std::hypot(px, py);
      // The dot product over both lengths is the cosine of the angle between thrust and the way
      // home, so 0.9 accepts about 25 degrees to either side. The tests for f and d come first
      // because a zero length would divide by zero.
      const bool homeward = f > 0 && d > 0 && (fx * px + fy * py) / (f * d) > 0.9;
      hold = homeward && d > 2500;
    }
    // The flipped choice lasts nine decisions: this one and the eight that the cooldown repeats.
    if (mistake < 0.06) hold = !hold, _cooldown = 8;
    // Only the thrust bit is rewritten, so a turn reversal made earlier stays in force.
    _bits = static_cast<uint8_t>((_bits & ~online::INPUT_THRUST) | (hold ? online::INPUT_THRUST : 0));
    // The toggle holds until the next one. It comes about once in 250 decisions that get this far,
    // as those in a cooldown return earlier.
    if (u(_rng) < 0.004) _bits ^= online::INPUT_REVERSED;
    return _bits;
  }

 private:
  std::mt19937 _rng;
  // Kept between calls because the cooldown returns it and the reversal bit lives in it.
  uint8_t _bits = 0;
  int _cooldown = 0;
};

// Accepts exactly A.B.C.D:PORT and writes to out only on success, so a caller's endpoint is
// untouched when this returns false.
bool ParseAddress(const std::string& text, engine::net::Endpoint& out) {
  unsigned a[4], p = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%3u.%3u.%3u.%3u:%5u%c", &a[0], &a[1], &a[2], &a[3], &p, &tail) != 5) return false;
  // Three digits still allow up to 999, so each part needs its own range test.
  for (unsigned v : a)
    if (v > 255) return false;
  if (p == 0 || p > 65535) return false;
  out.address = (a[0] << 24) | (a[1] << 16) | (a[2] << 8) | a[3];
  out.port = static_cast<uint16_t>(p);
  return true;
}

// Returns -1 for "auto". Other values must begin with a decimal number that fits an int, since
// std::stoi throws otherwise.
int InputDelaySetting() {
  std::string v = engine::Settings::Instance().Get("online.inputDelay", "auto");
  return v == "auto" ? -1 : std::stoi(v);
}

int RunDevice(const app::Args& args, bool host) {
  app::CommonStartup(args, true);
  // Line buffering hands over each line as it is completed, even when stdout is a pipe or a file,
  // so another process can follow the run live.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // The host's default is fixed, so its match seed repeats from run to run. A joiner defaults to
  // the clock, so that several bots do not press in the same pattern.
  const uint32_t seed = static_cast<uint32_t>(args.Int("--seed", host ? 1 : static_cast<uint32_t>(MonoUs())));
  const double timeout = args.Real("--timeout", 120);
  const bool latencyLog = args.Has("--latency-log");
  const std::string replayFile = args.Text("--replay");

  engine::net::UdpOptions uo;
  std::string error;
  engine::net::Endpoint hostAt;
  if (host) {
    uo.port = static_cast<uint16_t>(args.Int("--port", 17790));
    // ParseAddress insists on a port, so a dummy ":1" is added and only the address is used. If
    // the user gave a port too, the second colon makes the parse fail.
    if (args.Has("--bind") && !ParseAddress(args.Text("--bind") + ":1", hostAt)) return 2;
    uo.bindAddress = args.Has("--bind") ? hostAt.address : 0;
  } else if (!ParseAddress(args.Text("--address"), hostAt)) {
    std::fprintf(stderr, "--address expects A.B.C.D:PORT\n");
    return 2;
  }
  auto socket = engine::net::OpenUdpSocket(uo, error);
  if (!socket) {
    std::fprintf(stderr, "no socket: %s\n", error.c_str());
    return 1;
  }
  // The transport takes over the socket. It is declared before the sessions that use it, so it is
  // destroyed after them.
  online::DirectTransport net(std::move(socket));

  online::SessionOptions o;
  o.inputDelay = InputDelaySetting();
  o.peerTimeoutMs = static_cast<int>(engine::Settings::Instance().GetInt("lan.peerTimeoutMs", 10000));
  // The clock is mixed in so that devices started with the same --seed still get different keys.
  std::mt19937 keys(seed ^ static_cast<uint32_t>(MonoUs()));
  // The key always has nine digits, from 100000000 to 199999999: a draw of 4294967295 leaves
  // 94967295 and gives 194967295.
  o.playerKey = 100000000u + keys() % 100000000u;
  o.name = host ? "host" : "device";
  std::unique_ptr<online::OnlineHost> hostSession;
  std::unique_ptr<online::OnlineClient> clientSession;
  // Points into whichever session is created below and owns nothing. Exactly one of the two
  // unique_ptrs is set, and core is non-null from there on.
  online::SessionCore* core = nullptr;
  if (host) {
    hostSession = std::make_unique<online::OnlineHost>(net, online::OnlineMatchFactory(), o);
    hostSession->Open(keys());
    core = hostSession.get();
    std::printf("listening %s:%u\n", engine::net::AddressText(net.LocalEndpoint().address).c_str(),
                net.LocalEndpoint().port);
  } else {
    clientSession = std::make_unique<online::OnlineClient>(net, net.Connect(hostAt), online::OnlineMatchFactory(), o);
    core = clientSession.get();
  }
  const int players = static_cast<int>(args.Int("--players", 2));

  // The times passed to the sessions are milliseconds since this moment, while the latency log
  // prints MonoUs values, which count from the steady clock's own epoch.
  const auto t0 = std::chrono::steady_clock::now();
  const auto deadline = t0 + std::chrono::duration<double>(timeout);
  auto nowMs = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  };
  ButtonBot bot(seed);
  // printed and decided are cursors: how many digests are already out and how many steps the bot
  // has already decided for. They keep either from being handled twice.
  int printed = 0, decided = 0, maxDepth = 0, rollbacks = 0, lastStalls = 0, updates = 0;
  bool stalled = false;
  int64_t lastReport = 0;
  // Counts updates by rollback depth, with one slot for each depth from 0 to the cap. The
  // percentile after the loop is read from it.
  std::array<int, online::PREDICTION_CAP + 1> depthCount{};
  uint8_t bits = 0, lastLogged = 0;
  int shownWanted = -1;  // the thrust state the latency log waits to see
  int64_t inputUs = 0;
  bool started = false;
  auto nextFrame = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < deadline && !core->End().ended) {
    const int64_t now = nowMs();
    // Start may return false. started then stays false and the next frame tries again.
    if (host && !started && hostSession->Players() >= players) {
      started = hostSession->Start(seed, now);
      if (started) std::printf("start players %d\n", hostSession->Players());
    }
    if (core->Phase() == online::SessionPhase::Running) {
      // A client does not start the match itself. It notices the running phase and announces its
      // role once, counted from 1 while slots count from 0.
      if (!host && !started) {
        started = true;
        std::printf("start role %d\n", core->OwnSlot() + 1);
      }
      // One decision per step the device has played, as a person reacting to what they see.
      int present = core->Match()->Present();
      // The cast holds because both sessions were built with OnlineMatchFactory.
      auto* shown = static_cast<online::OnlineMatch*>(core->Game());
      // If the device moved from step 40 to 43 since the last frame, the bot decides three times
      // on the same shown state and the last answer counts. If no step was played, bits stays as
      // it was.
      for (; decided < present; ++decided) bits = bot.Decide(shown->State().Find(core->OwnSlot() + 1));
      if (latencyLog && bits != lastLogged) {
        std::printf("input %d %d %" PRId64 "\n", core->OwnSlot() + 1, bits, MonoUs());
        // Only a thrust change starts a latency measurement. A new change before the last one was
        // shown replaces it and restarts the clock.
        if ((bits ^ lastLogged) & online::INPUT_THRUST) {
          shownWanted = bits & online::INPUT_THRUST;
          inputUs = MonoUs();
        }
        lastLogged = bits;
      }
      // Set before the update below, so that this frame's update already works with the new bits.
      core->SetOwnInput(bits);
    }
    if (host)
      hostSession->Update(now);
    else
      clientSession->Update(now);
    // Match() can be null before the match begins, so everything that reads it stays inside this
    // block.
    if (const online::Rollback* rb = core->Match()) {
      maxDepth = std::max(maxDepth, core->Stats().lastDepth);
      // Counts updates that rolled back, not the steps they replayed: one update of depth 4 adds
      // 1.
      rollbacks += core->Stats().lastDepth > 0 ? 1 : 0;
      if (latencyLog && now - lastReport >= 1000) {
        lastReport = now;
        std::printf("readout rtt %d delay %d depth %d present %d confirmed %d\n", core->Stats().rttMs,
                    core->Stats().inputDelay, core->Stats().lastDepth, rb->Present(), rb->ConfirmedEnd());
      }
      if (core->Phase() == online::SessionPhase::Running) {
        // Depths above the cap share the last slot, which keeps the index inside the array.
        ++depthCount[std::min(core->Stats().lastDepth, online::PREDICTION_CAP)];
        ++updates;
      }
      if (!host) {
        // After a stall (the prediction cap, an outage): the moment the device is back at the
        // host's pace, for the catch-up time.
        const bool behind = rb->Present() < clientSession->Target() - 2;
        // Needs both a new stall since the last frame and a gap of more than two steps: with a
        // target of 100, step 97 is behind and 98 is not. "resumed" is then printed once, when the
        // gap has closed.
        if (core->Stats().stalls > lastStalls && behind) {
          stalled = true;
        } else if (stalled && !behind) {
          std::printf("resumed %" PRId64 " %d\n", MonoUs(), rb->Present());
          stalled = false;
        }
        lastStalls = core->Stats().stalls;
      }
      // Up to the step that ended the match: rows the host confirmed past it change nothing and
      // not every device holds them.
      const auto& d = rb->FinalDigests();
      // OverAt is negative while the match goes on. With OverAt 900 and 905 digests, printing
      // stops at 900; with 898 digests, it stops there and later frames print the rest.
      const int upTo = rb->OverAt() >= 0 ? std::min(rb->OverAt(), static_cast<int>(d.size())) : static_cast<int>(d.size());
      for (; printed < upTo; ++printed) std::printf("digest %d %016" PRIx64 "\n", printed + 1, d[printed]);
      if (latencyLog && shownWanted >= 0) {
        auto* m = static_cast<online::OnlineMatch*>(core->Game());
        const RoleState* r = m->State().Find(core->OwnSlot() + 1);
        if (r && int(r->fireGo) == shownWanted) {
          // Drawn by this frame: the frame's present follows its update.
          std::printf("shown %d %d %" PRId64 " %" PRId64 "\n", core->OwnSlot() + 1, shownWanted,
                      static_cast<int64_t>(rb->Present()), static_cast<int64_t>(MonoUs() - inputUs));
          shownWanted = -1;
        }
      }
    }
    // Advancing the planned time rather than the current one keeps small oversleeps from adding
    // up.
    nextFrame += std::chrono::microseconds(16667);
    auto t = std::chrono::steady_clock::now();
    // After a long frame the schedule restarts from now; otherwise the loop would rush through the
    // missed frames without sleeping.
    if (nextFrame < t) nextFrame = t;
    std::this_thread::sleep_until(nextFrame);
  }
  const online::SessionEnd& end = core->End();
  // Tests the session's end, not the clock, so a match that ended just at the deadline still
  // counts as ended.
  if (!end.ended) {
    std::fprintf(stderr, "%s\n", started ? "the match did not end in time" : "the match did not start");
    if (host) hostSession->Leave(nowMs());
    else if (clientSession) clientSession->Leave(nowMs());
    return 1;
  }
  const online::SessionStats& st = core->Stats();
  // The depth 99 of 100 updates stayed within.
  int p99 = 0;
  // With 1000 updates the limit is 990. Counts of 900, 80 and 15 for depths 0, 1 and 2 add up to
  // 900, 980 and 995, so the result is 2. With no updates it is 0.
  for (int seen = 0; p99 <= online::PREDICTION_CAP && (seen += depthCount[p99]) < updates * 99 / 100;) ++p99;
  std::printf("stats rtt %d delay %d depthp99 %d maxdepth %d rollbacks %d stalls %d bad %" PRIu64 "\n", st.rttMs,
              st.inputDelay, p99, maxDepth, rollbacks, st.stalls, st.badDatagrams);
  if (core->Match() && !replayFile.empty()) {
    // The replay is also written after a desync or a lost host, with the last argument false to
    // mark it unfinished. A failed write is reported but does not change the exit code.
    Replay r = online::OnlineReplay(core->Setup(), core->ConfirmedRows(), end.reason == online::EndReason::END_OVER);
    std::ofstream f(replayFile, std::ios::binary | std::ios::trunc);
    f << r.Encode();
    if (!f) std::fprintf(stderr, "could not write the replay to %s\n", replayFile.c_str());
  }
  switch (end.reason) {
    case online::EndReason::END_OVER: {
      auto* m = static_cast<online::OnlineMatch*>(core->Game());
      std::printf("standings");
      const MatchState& s = m->State();
      // Read from the end, so the role lost last comes first: a list of 3, 1, 2 prints as 2 1 3.
      for (int i = s.lostCount - 1; i >= 0; --i) std::printf(" %d", s.lost[i]);
      std::printf("\nfinal %d %016" PRIx64 "\n", end.finalStep, end.finalDigest);
      // A host stays a moment: a client whose last CONFIRM was lost asks again.
      if (host) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (std::chrono::steady_clock::now() < until) {
          hostSession->Update(nowMs());
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
      }
      return 0;
    }
    case online::EndReason::END_DESYNC:
      std::printf("desync %d\n", end.desyncStep);
      std::fprintf(stderr, "%s\n", end.message.c_str());
      return 1;
    case online::EndReason::END_HOST_LEFT:
      std::printf("left: %s\n", end.message.c_str());
      std::fprintf(stderr, "%s\n", end.message.c_str());
      // A refused device never got into the match, so it counts as a failure, not as a host that
      // left.
      return end.refused ? 1 : 3;
  }
  return 1;
}

std::vector<app::Option> DeviceOptions(bool host) {
  std::vector<app::Option> v;
  // Builds the check for an address option. withPort is captured by value because the returned
  // function outlives this call. It uses the parser RunDevice uses, so text accepted here also
  // parses there, and an empty result means valid.
  auto addressCheck = [](bool withPort) {
    return [withPort](const std::string& a) {
      engine::net::Endpoint e;
      return ParseAddress(withPort ? a : a + ":1", e) ? std::string()
                                                      : "expects an IPv4 address such as 192.0.2.10" +
                                                            std::string(withPort ? ":17790" : "") + ", got '" + a + "'";
    };
  };
  if (host) {
    v.push_back(app::IntOption("--players", "N", 2, 6, "start the match once N devices are seated (default 2)"));
    v.push_back(app::IntOption("--port", "P", 1, 65535, "UDP port to take joins on (default 17790)"));
    v.push_back(app::TextOption("--bind", "A", "local address to bind (default: every address)", addressCheck(false)));
  } else {
    v.push_back(app::TextOption("--address", "A:P", "join the host at this address and port", addressCheck(true)));
  }
  // The upper limit is the largest 32-bit value, so RunDevice's cast to uint32_t loses nothing.
  v.push_back(app::IntOption("--seed", "S", 0, 4294967295LL, "seed of the input bot's pattern (the host's also draws the match)"));
  v.push_back(app::RealOption("--timeout", "SEC", 1, 86400, "give up after SEC seconds (default 120)"));
  v.push_back(app::FlagOption("--latency-log", "print when the own button changes and when the own state first shows it"));
  v.push_back(app::TextOption("--replay", "FILE", "write the match's replay (from the confirmed inputs) to FILE", app::CheckOutputFile));
  return v;
}

app::CommandRegistrar hostCmd({
    "online-host",
    "headless online host device (rollback) with an input bot; prints a digest per confirmed step and the standings",
    DeviceOptions(true),
    "  whirlbump online-host --players 3 --port 17790 --replay host.wbreplay\n",
    [](const app::Args& a) { return RunDevice(a, true); },
    "", 0, 0, true, {},
});
// The last function ties the command to --address: it returns an error text when the option is
// absent and an empty string otherwise.
app::CommandRegistrar joinCmd({
    "online-join",
    "headless online device (rollback) with an input bot joining --address; exits 3 when the host leaves",
    DeviceOptions(false),
    "  whirlbump online-join --address 127.0.0.1:17790 --timeout 60\n",
    [](const app::Args& a) { return RunDevice(a, false); },
    "", 0, 0, true,
    [](const app::Args& a) { return a.Has("--address") ? std::string() : std::string("online-join needs --address A:P"); },
});

}  // namespace
