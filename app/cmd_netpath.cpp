// "whirlbump online-path": connects this device to one other over ICE (host, STUN, TURN
// candidates, a router port when one can be mapped), seals every datagram, plays a lockstep
// exchange of a few seconds over the path and prints the path taken, the time to connect and
// the final digest of the match the exchanged frames give. Device 1 hosts (makes the frames);
// device 2 sends its presses and plays them. Descriptions (ICE candidates) and key-exchange
// public keys go through the lobby (a room made by device 1, joined by code by device 2, which
// also hands out the relay's credentials), or as files in a shared folder.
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
#include <utility>

#include "app/Commands.h"
#include "app/MatchRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/crypto/Sodium.h"
#include "engine/net/Ice.h"
#include "engine/net/PortMap.h"
#include "match/GameLogic.h"
#include "online/LobbyClient.h"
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

// "turn:198.51.100.2:3478?transport=udp" or "stun:198.51.100.2:3478" -> address and port.
bool ServerOfUri(const std::string& uri, std::string& ip, int& port) {
  const auto colon = uri.find(':');
  if (colon == std::string::npos) return false;
  std::string rest = uri.substr(colon + 1);
  rest = rest.substr(0, rest.find('?'));
  return SplitHostPort(rest, ip, port);
}

constexpr int PATH_PROTOCOL = 1;

// Restarts offer the relay again only when the match is on it already: direct first, as at the start.
bool PathIs(std::mutex& lock, const std::string& name, const char* what) {
  std::lock_guard<std::mutex> g(lock);
  return name == what;
}

// A description to the other device through the lobby; says why when the lobby refuses.
bool SignalOrSay(online::LobbyClient& lobby, int seat, const char* kind, const std::string& sdp) {
  const nlohmann::json data = sdp.empty() ? nlohmann::json::object() : nlohmann::json{{"sdp", sdp}};
  online::LobbyError e = lobby.Signal(seat, kind, data);
  // A kept-alive connection the server or a router dropped fails once; a new one goes through.
  if (e == online::LobbyError::Unreachable) e = lobby.Signal(seat, kind, data);
  if (e == online::LobbyError::None) return true;
  Say("lobby refused %s: %s (%s)\n", kind, online::LobbyErrorName(e), lobby.LastMessage().c_str());
  return false;
}

// After the connection, the lobby stays the way to start the checks over: a thread reads its
// messages so the exchange never waits on a poll.
class RestartMail {
 public:
  RestartMail(online::LobbyClient& lobby, int peer) : _lobby(lobby), _peer(peer), _thread([this] { Run(); }) {}
  ~RestartMail() {
    _stop = true;
    _thread.join();
  }
  // The messages of kinds ice_* (relay, restart, answer, ask) that came since the last call.
  std::vector<online::LobbyMessage> Take() {
    std::lock_guard<std::mutex> g(_lock);
    return std::exchange(_mail, {});
  }

 private:
  void Run() {
    while (!_stop) {
      std::vector<online::LobbyMessage> got;
      if (_lobby.Poll(500, &got) != online::LobbyError::None) std::this_thread::sleep_for(std::chrono::milliseconds(200));
      std::lock_guard<std::mutex> g(_lock);
      for (auto& m : got)
        if (m.from == _peer && m.kind.rfind("ice_", 0) == 0) _mail.push_back(m);
    }
  }
  online::LobbyClient& _lobby;
  int _peer;
  std::atomic<bool> _stop{false};
  std::mutex _lock;
  std::vector<online::LobbyMessage> _mail;
  std::thread _thread;
};

// Silence from the other device this long (ms) while the path is up starts the checks over.
constexpr int64_t RESTART_AFTER_SILENCE_MS = 1500;
constexpr int64_t RESTART_AT_MOST_EVERY_MS = 4000;
// No direct pair this long after the checks began: the relayed candidates are offered.
constexpr int64_t RELAY_AFTER_MS = 2000;  // the lobby's room version for this tool's exchange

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

  engine::net::IceOptions io;
  io.controlling = host;

  // The room first: it names the relay the agent needs from its start.
  std::unique_ptr<online::LobbyClient> lobby;
  const std::string myKey = engine::crypto::PublicKeyToHex(keys.publicKey);
  if (a.Has("--lobby")) {
    online::LobbyClient::Options lo;
    lo.caFile = a.Text("--lobby-ca");
    lobby = std::make_unique<online::LobbyClient>(a.Text("--lobby"), lo);
    const online::LobbyError e = host ? lobby->Host("device 1", myKey, PATH_PROTOCOL, 2)
                                      : lobby->Join(a.Text("--code"), "device 2", myKey, PATH_PROTOCOL);
    if (e != online::LobbyError::None) {
      std::fprintf(stderr, "online-path: the lobby refused: %s (%s)\n", online::LobbyErrorName(e),
                   lobby->LastMessage().c_str());
      return 3;
    }
    const online::LobbyRoom room = lobby->Room();
    if (host) {
      Say("code %s\n", room.display.c_str());
      if (a.Has("--code-file")) {
        const fs::path f = a.Text("--code-file");
        { std::ofstream(f.string() + ".tmp") << room.display << "\n"; }
        std::error_code ec;
        fs::rename(f.string() + ".tmp", f, ec);
      }
    }
    if (!room.ice.stunUris.empty()) ServerOfUri(room.ice.stunUris[0], io.stunHost, io.stunPort);
    if (!room.ice.turnUris.empty() && ServerOfUri(room.ice.turnUris[0], io.turnHost, io.turnPort)) {
      io.turnUser = room.ice.turnUsername;
      io.turnPassword = room.ice.turnPassword;
    }
  }
  if (a.Has("--stun")) SplitHostPort(a.Text("--stun"), io.stunHost, io.stunPort);
  if (a.Has("--turn")) {
    SplitHostPort(a.Text("--turn"), io.turnHost, io.turnPort);
    io.turnUser = a.Text("--turn-user");
    io.turnPassword = a.Text("--turn-password");
  }
  io.relayOnly = a.Has("--relay-only");
  io.consentFreshness = a.Has("--consent");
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
  Say("gathered %s in %" PRId64 " ms\nhost %s:%d\n", agent.CandidateSummary().c_str(), MsSince(t0),
      agent.HostAddress().c_str(), agent.HostPort());
  // The other device's description and key.
  std::string theirKey, theirIce;
  if (lobby) {
    // The host describes itself once the other device sits at seat 2; the joiner at once.
    bool sent = false;
    while (theirIce.empty()) {
      const online::LobbyRoom room = lobby->Room();
      if (!sent) {
        for (const auto& p : room.players)
          if (p.seat == peer) {
            theirKey = p.pubkey;
            sent = SignalOrSay(*lobby, peer, "ice", agent.LocalDescription(false));
          }
        if (!host && theirKey.empty()) theirKey = room.hostPubkey;
      }
      if (room.state == "closed" || Clock::now() > deadline) {
        std::fprintf(stderr, "online-path: %s\n", room.state == "closed" ? "the room closed" : "no description came through the lobby");
        return 3;
      }
      std::vector<online::LobbyMessage> got;
      const online::LobbyError e = lobby->Poll(500, &got);
      if (e != online::LobbyError::None && e != online::LobbyError::RateLimited) {
        std::fprintf(stderr, "online-path: the lobby: %s (%s)\n", online::LobbyErrorName(e), lobby->LastMessage().c_str());
        return 3;
      }
      for (const auto& m : got)
        if (m.kind == "ice" && m.from == peer && m.data.is_object() && m.data.value("sdp", nlohmann::json()).is_string())
          theirIce = m.data["sdp"].get<std::string>();
    }
    if (theirKey.empty())
      for (const auto& p : lobby->Room().players)
        if (p.seat == peer) theirKey = p.pubkey;
    for (int i = 0; i < 3 && !sent; ++i) sent = SignalOrSay(*lobby, peer, "ice", agent.LocalDescription(false));
  } else {
    if (!WriteDescription(dir, id, myKey, agent.LocalDescription())) {
      std::fprintf(stderr, "online-path: cannot write the description into %s\n", dir.c_str());
      return 1;
    }
    const fs::path theirs = dir / ("device-" + std::to_string(peer) + ".txt");
    while (!ReadDescription(theirs, peer, theirKey, theirIce, error)) {
      if (!error.empty() || Clock::now() > deadline) {
        std::fprintf(stderr, "online-path: %s\n", error.empty() ? "the other device's description never came" : error.c_str());
        return 3;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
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

  // Connected, or no path within the limit. Through the lobby, the relayed candidates follow
  // when no direct pair worked within 2 s (each device sends its own; the other adds them).
  std::unique_ptr<RestartMail> mail;
  if (lobby) mail = std::make_unique<RestartMail>(*lobby, peer);
  bool relayOffered = !lobby;
  while (agent.State() != engine::net::IceState::Connected) {
    if (!relayOffered && MsSince(checksFrom) >= RELAY_AFTER_MS) {
      relayOffered = true;
      SignalOrSay(*lobby, peer, "ice_relay", agent.LocalDescription(true));
      Say("relay offered at %" PRId64 " ms\n", MsSince(checksFrom));
    }
    if (mail)
      for (const auto& m : mail->Take())
        if (m.kind == "ice_relay" && m.data.is_object() && m.data.value("sdp", nlohmann::json()).is_string() &&
            !agent.SetRemoteDescription(m.data["sdp"].get<std::string>(), error))
          Say("relay candidates refused: %s\n", error.c_str());
    // A failed state is not the end yet: candidates that come later (the relay) start checks again.
    if ((relayOffered && !lobby && agent.State() == engine::net::IceState::Failed) || MsSince(checksFrom) > connectLimitMs ||
        Clock::now() > deadline) {
      Say("no path after %" PRId64 " ms (%s)\n", MsSince(checksFrom), engine::net::IceStateName(agent.State()));
      return 3;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (lobby && host) lobby->Start();
  {
    std::lock_guard<std::mutex> g(pathLock);
    Say("connected %s in %" PRId64 " ms (%" PRId64 " ms since start)\n", pathName.c_str(), MsSince(checksFrom), MsSince(t0));
  }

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
  int restarts = 0;
  bool answered = true;  // host: the last restart's answer came
  int64_t lastHeardMs = MsSince(t0), lastRestartMs = -RESTART_AT_MOST_EVERY_MS;
  auto nextTick = Clock::now();
  Clock::time_point endSince{};
  std::vector<uint8_t> in;
  uint32_t from = 0;
  while (Clock::now() < deadline) {
    const int wait = static_cast<int>(std::max<int64_t>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(nextTick - Clock::now()).count()));
    if (mail && !ended) {
      // The way back from a silence: the host starts the checks over and sends its new
      // description; the other device answers with its own (or asks the host to begin).
      const int64_t now = MsSince(t0);
      for (const auto& m : mail->Take()) {
        const std::string sdp = m.data.is_object() && m.data.value("sdp", nlohmann::json()).is_string()
                                    ? m.data["sdp"].get<std::string>() : "";
        if (m.kind == "ice_restart" && !host && !sdp.empty()) {
          agent.Restart();
          if (!agent.SetRemoteDescription(sdp, error)) Say("restart refused: %s\n", error.c_str());
          SignalOrSay(*lobby, peer, "ice_answer", agent.LocalDescription(PathIs(pathLock, pathName, "relayed")));
          Say("checks started over at %" PRId64 " ms (asked by the host)\n", now);
          ++restarts;
          lastRestartMs = now;
        } else if (m.kind == "ice_answer" && host && !sdp.empty()) {
          if (!agent.SetRemoteDescription(sdp, error)) Say("answer refused: %s\n", error.c_str());
          answered = true;
        } else if (m.kind == "ice_ask" && host && now - lastRestartMs > 1000) {
          // Asked, and not just restarted for the same silence: start over now.
          lastRestartMs = -RESTART_AT_MOST_EVERY_MS;
          lastHeardMs = std::min(lastHeardMs, now - RESTART_AFTER_SILENCE_MS - 1);
        }
      }
      // A restart the other device never answered (its link was down) leaves checks with
      // credentials it does not know: the old pair still carries the match, but no better one
      // can win. Once it speaks again, start over once more.
      const bool unanswered = host && restarts > 0 && !answered && now - lastRestartMs > 3000 &&
                              now - lastHeardMs < RESTART_AFTER_SILENCE_MS;
      if (unanswered || (now - lastHeardMs > RESTART_AFTER_SILENCE_MS && now - lastRestartMs > RESTART_AT_MOST_EVERY_MS)) {
        lastRestartMs = now;
        if (host) {
          agent.Restart();
          answered = false;
          SignalOrSay(*lobby, peer, "ice_restart", agent.LocalDescription(PathIs(pathLock, pathName, "relayed")));
          Say("checks started over at %" PRId64 " ms after %" PRId64 " ms of silence\n", now, now - lastHeardMs);
          ++restarts;
        } else {
          SignalOrSay(*lobby, peer, "ice_ask", "");
        }
      }
    }
    if (secure.Receive(in, from, wait) && from == static_cast<uint32_t>(peer) && !in.empty()) {
      lastHeardMs = MsSince(t0);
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
    Say("frames %zu of %d longest-silence %" PRId64 " ms path-changes %d final-path %s restarts %d\n", frames.size(),
        frameCount, longestSilenceMs, pathChanges.load(), pathName.c_str(), restarts);
  }
  mail.reset();
  if (lobby) lobby->Leave();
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
    "connects to one other device over ICE (through the lobby or a shared folder), plays a sealed lockstep exchange, "
    "prints the path, the time to connect and the final digest",
    {
        app::IntOption("--id", "N", 1, 2, "this device: 1 makes the frames (controlling), 2 joins"),
        app::TextOption("--swap", "DIR", "folder the two devices share for their descriptions",
                        [](const std::string& v) {
                          return fs::is_directory(v) ? std::string() : "expects an existing folder, got '" + v + "'";
                        }),
        app::TextOption("--lobby", "URL", "the lobby that carries descriptions, keys and relay credentials"),
        app::TextOption("--lobby-ca", "FILE", "a private lobby's certificate to trust", app::CheckReadableFile),
        app::TextOption("--code", "CODE", "device 2: the join code device 1 printed",
                        [](const std::string& v) {
                          return online::NormalizeLobbyCode(v).empty() ? "expects a code such as K7Q-X2M, got '" + v + "'"
                                                                       : std::string();
                        }),
        app::TextOption("--code-file", "FILE", "device 1: also write the join code into FILE", app::CheckOutputFile),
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
    "  whirlbump online-path --id 1 --lobby https://lobby.example:8443 --code-file /tmp/code\n"
    "  whirlbump online-path --id 2 --lobby https://lobby.example:8443 --code K7Q-X2M\n"
    "  whirlbump online-path --id 1 --swap /tmp/swap --stun 198.51.100.2:3478\n"
    "  whirlbump online-path --id 2 --swap /tmp/swap --turn 198.51.100.2 --turn-user 1767225600:p2 --turn-password KEY\n",
    RunPath,
    "",
    0,
    0,
    true,
    [](const app::Args& a) {
      if (a.Has("--swap") == a.Has("--lobby")) return std::string("one of --swap DIR and --lobby URL is needed");
      if (a.Has("--lobby") && a.Int("--id", 1) == 2 && !a.Has("--code")) return std::string("--code is needed to join");
      return std::string();
    },
});

}  // namespace
