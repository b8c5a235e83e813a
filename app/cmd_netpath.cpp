// "whirlbump online-path": connects this device to one other over ICE (host, STUN, TURN
// candidates, a router port when one can be mapped), seals every datagram, plays a lockstep
// exchange of a few seconds over the path and prints the path taken, the time to connect and
// the final digest of the match the exchanged frames give. Device 1 hosts (makes the frames);
// device 2 sends its presses and plays them. Descriptions (ICE candidates and the key-exchange
// public key) are swapped as files in a shared folder, or through the lobby by join code.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/Commands.h"
#include "app/MatchRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/crypto/Sodium.h"
#include "engine/net/Ice.h"
#include "engine/net/PortMap.h"
#include "match/GameLogic.h"
#include "online/LobbySwap.h"
#include "online/SecureTransport.h"
#include "online/TransportIce.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Message kinds of the exchange, the first byte of every payload.
constexpr uint8_t PATH_FRAMES = 1;  // host -> device: [inputs acknowledged u32][first id u32][n u8][n x 18 bytes]
constexpr uint8_t PATH_INPUTS = 2;  // device -> host: [frames held u32][first seq u32][n u16][n x action]
constexpr uint8_t PATH_END = 3;     // host -> device: every frame was acknowledged
constexpr int FRAMES_PER_DATAGRAM = 40;
constexpr int INPUTS_PER_DATAGRAM = 400;
constexpr int TICK_MS = 20;  // one logic step; the host closes a frame every three

std::mutex g_print;
template <class... A> void Say(const char* fmt, A... a) {
  std::lock_guard<std::mutex> g(g_print);
  if constexpr (sizeof...(a) == 0)
    std::fputs(fmt, stdout);
  else
    std::printf(fmt, a...);
  std::fflush(stdout);
}

void PutU32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint32_t GetU32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// The presses of a role at one logic step: a fixed pattern of the seed, so a run can be repeated.
KeyAction Press(uint32_t seed, int role, uint32_t step) {
  uint32_t h = (step + 1) * 2654435761u ^ (seed + static_cast<uint32_t>(role)) * 40503u;
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  if (h % 19 == 0) return KeyAction::FIRE_GO;
  if (h % 19 == 7) return KeyAction::FIRE_STOP;
  if (h % 53 == 3) return KeyAction::REDIR;
  return KeyAction::NULL_;
}

bool SplitHostPort(const std::string& text, std::string& ip, int& port) {
  const auto colon = text.rfind(':');
  ip = text.substr(0, colon);
  port = 3478;
  if (colon != std::string::npos) {
    try {
      size_t used = 0;
      port = std::stoi(text.substr(colon + 1), &used);
      if (used != text.size() - colon - 1 || port < 1 || port > 65535) return false;
    } catch (...) {
      return false;
    }
  }
  unsigned a, b, c, d;
  char tail;
  return std::sscanf(ip.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) == 4 && a < 256 && b < 256 && c < 256 &&
         d < 256;
}

std::string CheckServer(const std::string& v) {
  std::string ip;
  int port = 0;
  return SplitHostPort(v, ip, port) ? "" : "expects a numeric IPv4 address with an optional :PORT, got '" + v + "'";
}

// A description file: "id N", "key HEX", then the ICE lines. Written whole, then renamed, so
// the other device never reads half of one.
bool WriteDescription(const fs::path& dir, int id, const std::string& key, const std::string& ice) {
  const fs::path tmp = dir / ("device-" + std::to_string(id) + ".tmp");
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << "id " << id << "\nkey " << key << "\n" << ice;
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(tmp, dir / ("device-" + std::to_string(id) + ".txt"), ec);
  return !ec;
}

bool ReadDescription(const fs::path& file, int wantId, std::string& key, std::string& ice, std::string& error) {
  std::ifstream in(file);
  if (!in) return false;
  std::string idLine, keyLine;
  std::getline(in, idLine);
  std::getline(in, keyLine);
  std::stringstream rest;
  rest << in.rdbuf();
  if (idLine != "id " + std::to_string(wantId) || keyLine.rfind("key ", 0) != 0) {
    error = "not a description of device " + std::to_string(wantId);
    return false;
  }
  key = keyLine.substr(4);
  ice = rest.str();
  if (ice.size() > 64 * 1024) {
    error = "the description is too long";
    return false;
  }
  return true;
}

int64_t MsSince(Clock::time_point t0) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
}

int RunPath(const app::Args& a) {
  app::CommonStartup(a, true);
  engine::EngineOptions eo;
  eo.headless = true;
  engine::Engine::Instance().Configure(eo);
  const auto t0 = Clock::now();
  const int id = static_cast<int>(a.Int("--id", 1));
  const bool host = id == 1;
  const int peer = host ? 2 : 1;
  const int frameCount = static_cast<int>(a.Int("--frames", 150));
  const uint32_t seed = static_cast<uint32_t>(a.Int("--seed", 1));
  const auto deadline = t0 + std::chrono::milliseconds(static_cast<int64_t>(a.Real("--timeout", 60) * 1000));
  const int connectLimitMs = static_cast<int>(a.Real("--connect-timeout", 20) * 1000);
  const fs::path dir = a.Text("--swap");

  if (!engine::crypto::SodiumReady()) {
    std::fprintf(stderr, "online-path: the crypto library cannot start\n");
    return 1;
  }
  const engine::crypto::KxKeyPair keys = engine::crypto::NewKxKeyPair();

  // Through the lobby: the room first, so its STUN and relay (with credentials) serve below.
  std::unique_ptr<online::LobbyDescriptionSwap> lobby;
  if (a.Has("--lobby")) {
    lobby = std::make_unique<online::LobbyDescriptionSwap>(a.Text("--lobby"), a.Text("--lobby-ca"));
    const online::LobbyError e = lobby->Open(host, a.Text("--code"), engine::crypto::PublicKeyToHex(keys.publicKey));
    if (e != online::LobbyError::None) {
      std::printf("lobby: %s\n", online::LobbyErrorName(e));
      std::fprintf(stderr, "online-path: lobby: %s %s\n", online::LobbyErrorName(e), lobby->LastMessage().c_str());
      return 1;
    }
    if (host) Say("code %s\n", lobby->Code().c_str());
  }

  engine::net::IceOptions io;
  io.controlling = host;
  int port = 0;
  if (a.Has("--stun")) SplitHostPort(a.Text("--stun"), io.stunHost, io.stunPort);
  if (a.Has("--turn")) {
    SplitHostPort(a.Text("--turn"), io.turnHost, io.turnPort);
    io.turnUser = a.Text("--turn-user");
    io.turnPassword = a.Text("--turn-password");
  }
  if (lobby) {
    const online::LobbyIce ice = lobby->Ice();
    if (!a.Has("--stun") && !ice.stunUris.empty()) online::ParseIceUri(ice.stunUris[0], &io.stunHost, &io.stunPort);
    if (!a.Has("--turn") && !ice.turnUris.empty() && online::ParseIceUri(ice.turnUris[0], &io.turnHost, &io.turnPort)) {
      io.turnUser = ice.turnUsername;
      io.turnPassword = ice.turnPassword;
    }
  }
  io.relayOnly = a.Has("--relay-only");
  io.consentFreshness = a.Has("--consent");
  (void)port;
  auto agentOwned = std::make_unique<engine::net::IceAgent>(io);
  engine::net::IceAgent& agent = *agentOwned;
  std::atomic<int> pathChanges{0};
  std::mutex pathLock;
  std::string pathName;
  agent.OnPathChanged([&](const engine::net::IcePath& p) {
    {
      std::lock_guard<std::mutex> g(pathLock);
      pathName = p.Name();
    }
    ++pathChanges;
    Say("path %s local %s (%s) remote %s (%s) at %" PRId64 " ms\n", p.Name().c_str(), p.local.c_str(),
        engine::net::IceKindName(p.localKind), p.remote.c_str(), engine::net::IceKindName(p.remoteKind), MsSince(t0));
  });
  std::string error;
  if (!agent.Start(error)) {
    std::fprintf(stderr, "online-path: %s\n", error.c_str());
    return 1;
  }
  if (!agent.WaitGathered(10000)) Say("gathering still going after 10 s: describing what there is\n");
  engine::net::PortMap portMap;
  if (a.Has("--map-port")) {
    const auto m = portMap.Map(agent.HostAddress(), agent.HostPort(), static_cast<int>(a.Int("--map-wait-ms", 2000)));
    Say("portmap %s%s%s %s:%d %s\n", m.found ? "found" : "none", m.method.empty() ? "" : " by ", m.method.c_str(),
        m.externalIp.c_str(), m.externalPort, m.mapped ? "mapped" : ("refused: " + m.detail).c_str());
    if (m.mapped) agent.SetMappedAddress(m.externalIp, m.externalPort);
  }
  Say("gathered %s in %" PRId64 " ms\n", agent.CandidateSummary().c_str(), MsSince(t0));
  std::string theirKey, theirIce;
  if (lobby) {
    const int leftMs = static_cast<int>(std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
    const online::LobbyError e = lobby->Swap(agent.LocalDescription(), leftMs, &theirKey, &theirIce);
    if (e != online::LobbyError::None) {
      std::fprintf(stderr, "online-path: lobby: %s\n", online::LobbyErrorName(e));
      return 3;
    }
  } else if (!WriteDescription(dir, id, engine::crypto::PublicKeyToHex(keys.publicKey), agent.LocalDescription())) {
    std::fprintf(stderr, "online-path: cannot write the description into %s\n", dir.c_str());
    return 1;
  }

  // The other device's description.
  const fs::path theirs = dir / ("device-" + std::to_string(peer) + ".txt");
  while (!lobby && !ReadDescription(theirs, peer, theirKey, theirIce, error)) {
    if (!error.empty() || Clock::now() > deadline) {
      std::fprintf(stderr, "online-path: %s\n", error.empty() ? "the other device's description never came" : error.c_str());
      return 3;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const auto theirPublic = engine::crypto::PublicKeyFromHex(theirKey);
  const auto session = theirPublic ? engine::crypto::DeriveSessionKeys(keys, *theirPublic) : std::nullopt;
  if (!session) {
    std::fprintf(stderr, "online-path: the other device's key is not usable\n");
    return 3;
  }
  if (!agent.SetRemoteDescription(theirIce, error)) {
    std::fprintf(stderr, "online-path: %s\n", error.c_str());
    return 3;
  }
  const auto checksFrom = Clock::now();

  online::IceTransport paths;
  paths.Add(std::to_string(peer), std::move(agentOwned));
  online::SecureTransport secure(paths, static_cast<uint32_t>(id));
  secure.AddPeer(static_cast<uint32_t>(peer), *session, std::to_string(peer));

  // Connected, or no path within the limit.
  while (agent.State() != engine::net::IceState::Connected) {
    if (agent.State() == engine::net::IceState::Failed || MsSince(checksFrom) > connectLimitMs || Clock::now() > deadline) {
      Say("no path after %" PRId64 " ms (%s)\n", MsSince(checksFrom), engine::net::IceStateName(agent.State()));
      return 3;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  {
    std::lock_guard<std::mutex> g(pathLock);
    Say("connected %s in %" PRId64 " ms (%" PRId64 " ms since start)\n", pathName.c_str(), MsSince(checksFrom), MsSince(t0));
  }
  // Both sides have what they need: the room has done its part.
  if (lobby) lobby->Close();

  // The exchange.
  std::vector<LogicFrame> frames;           // host: made; device: received, in id order
  std::vector<uint8_t> pendingInputs;       // host: the device's presses not yet put in a frame
  std::vector<uint8_t> myInputs;            // device: every press made, by sequence number
  uint32_t inputsHeld = 0;                  // host: presses received in order
  uint32_t inputsAcked = 0;                 // device: presses the host acknowledged
  uint32_t framesAcked = 0;                 // host: frames the device holds
  bool ended = false;
  int64_t lastNewMs = -1, longestSilenceMs = 0;
  uint32_t tick = 0;
  uint64_t sendFailures = 0;
  auto nextTick = Clock::now();
  Clock::time_point endSince{};
  std::vector<uint8_t> in;
  uint32_t from = 0;
  while (Clock::now() < deadline) {
    const int wait = static_cast<int>(std::max<int64_t>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(nextTick - Clock::now()).count()));
    if (secure.Receive(in, from, wait) && from == static_cast<uint32_t>(peer) && !in.empty()) {
      bool fresh = false;
      if (!host && in[0] == PATH_FRAMES && in.size() >= 10) {
        inputsAcked = std::max(inputsAcked, GetU32(&in[1]));
        const uint32_t first = GetU32(&in[5]);
        const size_t n = in[9];
        for (size_t i = 0; i < n && 10 + (i + 1) * 18 <= in.size(); ++i) {
          if (first + i != frames.size()) continue;
          LogicFrame f;
          f.id = static_cast<int>(first + i);
          std::memcpy(f.actions, &in[10 + i * 18], 18);
          frames.push_back(f);
          fresh = true;
        }
      } else if (!host && in[0] == PATH_END) {
        ended = true;
      } else if (host && in[0] == PATH_INPUTS && in.size() >= 11) {
        framesAcked = std::max(framesAcked, GetU32(&in[1]));
        const uint32_t first = GetU32(&in[5]);
        const size_t n = in[9] | in[10] << 8;
        for (size_t i = 0; i < n && 11 + i < in.size(); ++i) {
          if (first + i != inputsHeld) continue;
          pendingInputs.push_back(in[11 + i]);
          ++inputsHeld;
          fresh = true;
        }
        fresh = true;  // the device speaks every step: any of its datagrams ends a silence
      }
      if (fresh) {
        const int64_t now = MsSince(t0);
        if (lastNewMs >= 0) longestSilenceMs = std::max(longestSilenceMs, now - lastNewMs);
        lastNewMs = now;
      }
    }
    if (Clock::now() < nextTick) continue;
    nextTick += std::chrono::milliseconds(TICK_MS);
    if (nextTick < Clock::now()) nextTick = Clock::now();  // a stalled process does not burst
    ++tick;
    std::vector<uint8_t> out;
    if (host) {
      if (tick % 3 == 0 && frames.size() < static_cast<size_t>(frameCount)) {
        LogicFrame f;
        f.id = static_cast<int>(frames.size());
        for (int s = 0; s < LogicFrame::kSubSteps; ++s) {
          f.Set(0, s, Press(seed, 1, static_cast<uint32_t>(f.id * 3 + s)));
          if (!pendingInputs.empty()) {
            f.actions[1][s] = pendingInputs.front();
            pendingInputs.erase(pendingInputs.begin());
          }
        }
        frames.push_back(f);
      }
      // Done when the device holds every frame, or when it has been quiet for 3 s after the
      // last one was made (it left with everything, and its last acknowledgements were lost).
      const bool quiet = lastNewMs >= 0 && MsSince(t0) - lastNewMs > 3000;
      if (frames.size() == static_cast<size_t>(frameCount) && (framesAcked >= frames.size() || quiet)) {
        if (endSince == Clock::time_point{}) endSince = Clock::now();
        out = {PATH_END};
        if (!secure.Send(static_cast<uint32_t>(peer), out.data(), out.size())) ++sendFailures;
        if (Clock::now() - endSince > std::chrono::milliseconds(300)) break;
        continue;
      }
      out.push_back(PATH_FRAMES);
      PutU32(out, inputsHeld);
      PutU32(out, framesAcked);
      const size_t n = std::min<size_t>(FRAMES_PER_DATAGRAM, frames.size() - std::min<size_t>(framesAcked, frames.size()));
      out.push_back(static_cast<uint8_t>(n));
      for (size_t i = 0; i < n; ++i) {
        const LogicFrame& f = frames[framesAcked + i];
        out.insert(out.end(), &f.actions[0][0], &f.actions[0][0] + 18);
      }
    } else {
      if (frames.size() >= static_cast<size_t>(frameCount)) {
        if (endSince == Clock::time_point{}) endSince = Clock::now();
        if (ended || Clock::now() - endSince > std::chrono::seconds(3)) break;
      } else {
        const KeyAction p = Press(seed, 2, tick);
        if (p != KeyAction::NULL_) myInputs.push_back(static_cast<uint8_t>(p));
      }
      out.push_back(PATH_INPUTS);
      PutU32(out, static_cast<uint32_t>(frames.size()));
      PutU32(out, inputsAcked);
      const size_t n = std::min<size_t>(INPUTS_PER_DATAGRAM, myInputs.size() - inputsAcked);
      out.push_back(static_cast<uint8_t>(n));
      out.push_back(static_cast<uint8_t>(n >> 8));
      out.insert(out.end(), myInputs.begin() + inputsAcked, myInputs.begin() + inputsAcked + n);
    }
    if (!secure.Send(static_cast<uint32_t>(peer), out.data(), out.size())) ++sendFailures;
    if (tick % 100 == 0)  // every 2 s: where the exchange stands, for the logs of a stuck run
      Say("status at %" PRId64 " ms: frames %zu acked %u inputs %zu held %u ice %s send-failures %" PRIu64
          " dropped %" PRIu64 "\n",
          MsSince(t0), frames.size(), framesAcked, myInputs.size(), inputsHeld,
          engine::net::IceStateName(agent.State()), sendFailures, secure.Drops().TotalDropped());
  }
  const auto& drops = secure.Drops();
  using engine::crypto::SecureVerdict;
  Say("secure accepted-moves %" PRIu64 " dropped %" PRIu64 " (forged %" PRIu64 ", replayed %" PRIu64 ", too old %" PRIu64
      ", malformed %" PRIu64 ", wrong sender %" PRIu64 ")\n",
      secure.Moves(), drops.TotalDropped(), drops.Total(SecureVerdict::Forged), drops.Total(SecureVerdict::Replayed),
      drops.Total(SecureVerdict::TooOld), drops.Total(SecureVerdict::Malformed), drops.Total(SecureVerdict::WrongSender));
  {
    std::lock_guard<std::mutex> g(pathLock);
    Say("frames %zu of %d longest-silence %" PRId64 " ms path-changes %d final-path %s\n", frames.size(), frameCount,
        longestSilenceMs, pathChanges.load(), pathName.c_str());
  }
  if (frames.size() < static_cast<size_t>(frameCount)) {
    Say("exchange incomplete\n");
    return 3;
  }

  MatchRunner::Options opt;
  opt.mode = MatchRunner::Mode::Net;
  opt.roles = {1, 2};
  opt.playerId = id;
  opt.frames = frames;
  opt.maxSteps = frameCount * LogicFrame::kSubSteps;
  const MatchRunner::Result r = MatchRunner::Run(opt);
  Say("steps %d (%s)\ndigest %s\n", r.steps, r.stopReason.c_str(), r.finalDigest.c_str());
  return 0;
}

app::CommandRegistrar reg({
    "online-path",
    "connects to one other device over ICE (descriptions swapped in a folder), plays a sealed lockstep exchange, "
    "prints the path, the time to connect and the final digest",
    {
        app::IntOption("--id", "N", 1, 2, "this device: 1 makes the frames (controlling), 2 joins"),
        app::TextOption("--swap", "DIR", "folder the two devices share for their descriptions",
                        [](const std::string& v) {
                          return fs::is_directory(v) ? std::string() : "expects an existing folder, got '" + v + "'";
                        }),
        app::TextOption("--lobby", "URL", "swap the descriptions through this lobby instead of a folder (device 1 prints the code)"),
        app::TextOption("--lobby-ca", "FILE", "trust this certificate for the lobby", app::CheckReadableFile),
        app::TextOption("--code", "CODE", "device 2: the join code device 1 printed"),
        app::TextOption("--stun", "IP[:PORT]", "STUN server for the server-reflexive candidate", CheckServer),
        app::TextOption("--turn", "IP[:PORT]", "TURN server for the relayed candidate", CheckServer),
        app::TextOption("--turn-user", "NAME", "TURN user name (time-limited: EXPIRY:NAME)"),
        app::TextOption("--turn-password", "KEY", "TURN password for that name"),
        app::FlagOption("--consent", "RFC 7675 consent checks on the chosen pair"),
        app::FlagOption("--relay-only", "offer and use only the relayed candidate"),
        app::FlagOption("--map-port", "ask the router for a port mapping (UPnP IGD, then NAT-PMP)"),
        app::IntOption("--map-wait-ms", "MS", 100, 10000, "how long to wait for the router's answer (default 2000)"),
        app::IntOption("--frames", "N", 1, 100000, "frames of three steps to exchange (default 150)"),
        app::IntOption("--seed", "S", 0, 4294967295LL, "seed of the presses"),
        app::RealOption("--connect-timeout", "SEC", 1, 600, "no path after SEC seconds of checks: exit 3 (default 20)"),
        app::RealOption("--timeout", "SEC", 1, 86400, "give up after SEC seconds in all (default 60)"),
    },
    "  whirlbump online-path --id 1 --swap /tmp/swap --stun 198.51.100.2:3478\n"
    "  whirlbump online-path --id 2 --swap /tmp/swap --turn 198.51.100.2 --turn-user 1767225600:p2 --turn-password KEY\n"
    "  whirlbump online-path --id 1 --lobby https://lobby.example.org\n"
    "  whirlbump online-path --id 2 --lobby https://lobby.example.org --code K7Q-X2M\n",
    RunPath,
    "",
    0,
    0,
    true,
    [](const app::Args& a) {
      if (a.Has("--lobby")) return a.Int("--id", 1) == 2 && !a.Has("--code") ? std::string("device 2 needs --code CODE") : std::string();
      return a.Has("--swap") ? std::string() : std::string("--swap DIR or --lobby URL is needed");
    },
});

}  // namespace
