// One ICE connection to one other device, over the system's ICE library: host, server-reflexive
// (STUN) and relayed (TURN) candidates, connectivity checks (consent checks when asked), and
// datagrams over the pair it selects. The library runs on a main context of its own on a named thread ("wb-ice"),
// so nothing here waits on the game's loop or blocks it.
//
// The two devices swap descriptions (credentials and candidates, a few lines of text) through
// any channel (the lobby; a file in tests). Checks try every pair at once in priority order,
// host pairs first, then server-reflexive ones (hole punching), relayed ones last, so a direct
// pair wins whenever one works, and a relayed pair that won first gives way to a direct one that
// succeeds later.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::net {

struct IceOptions {
  bool controlling = false;  // the hosting device; the other side is controlled
  std::string stunHost;      // numeric IPv4 address; empty: no server-reflexive candidates
  int stunPort = 3478;
  std::string turnHost;      // numeric IPv4 address; empty: no relay
  int turnPort = 3478;
  std::string turnUser, turnPassword;  // time-limited credentials from the lobby
  // RFC 7675 consent checks on the selected pair. Off by default: this library revokes sending
  // on a pair whose consent check went unanswered during an outage of a few seconds and never
  // grants it again without an ICE restart, which needs the lobby to carry new credentials.
  // Liveness comes from the match's own acknowledgements meanwhile.
  bool consentFreshness = false;
  // Only relayed candidates (tests of the relay, and players who hide their address).
  bool relayOnly = false;
  // Numeric addresses to gather host candidates on; empty: the IPv4 address of every interface
  // that is up, loopback left out.
  std::vector<std::string> localAddresses;
};

enum class IceState { New, Gathering, Checking, Connected, Failed, Closed };
const char* IceStateName(IceState s);

// Candidate kinds, as the description names them.
enum class IceKind { Host, ServerReflexive, PeerReflexive, Relayed };
const char* IceKindName(IceKind k);

struct IcePath {
  std::string local, remote;  // "ip:port"
  IceKind localKind = IceKind::Host, remoteKind = IceKind::Host;
  // "direct" (host to host, a mapped router port included), "punched" (a reflexive address on
  // either side) or "relayed" (through the TURN server).
  std::string Name() const;
};

class IceAgent {
 public:
  explicit IceAgent(const IceOptions& options);
  ~IceAgent();
  IceAgent(const IceAgent&) = delete;
  IceAgent& operator=(const IceAgent&) = delete;

  // Starts gathering candidates. False (with `error`) when the library refuses.
  bool Start(std::string& error);
  // Waits at most timeoutMs for gathering to finish (a STUN or TURN server that does not answer
  // ends it by the library's own timeout). True when it finished.
  bool WaitGathered(int timeoutMs);
  // The port of this agent's first IPv4 host candidate (0 before gathering), for port mapping.
  int HostPort() const;
  std::string HostAddress() const;
  // Adds a router mapping as an extra host candidate of the description.
  void SetMappedAddress(const std::string& ip, int port);
  // This device's description for the other one: credentials and every candidate gathered;
  // without the relayed one when `withRelay` is false (direct first: a relayed pair that
  // succeeds first is kept by the library even when a direct one works a moment later).
  std::string LocalDescription(bool withRelay = true) const;
  // Counts by kind of the gathered candidates, e.g. "host 1, srflx 1, relay 1, mapped 0".
  std::string CandidateSummary() const;
  // The other device's description: checks start. Again with more candidates (its relayed
  // one) adds them. False (with `error`) when it is not one.
  bool SetRemoteDescription(const std::string& description, std::string& error);

  // Starts the checks over with new credentials (both devices do, the other on reading the
  // new description): the way back after the router gave this device a new port, or after a
  // long silence. The gathered candidates stay.
  bool Restart();

  IceState State() const;
  // The pair datagrams go over now. False before one is selected.
  bool SelectedPath(IcePath& path) const;
  // Called on the ICE thread whenever the selected pair changes (the first one included).
  void OnPathChanged(std::function<void(const IcePath&)> cb);
  // Called on the ICE thread for each datagram from the other device (not for checks).
  void OnReceive(std::function<void(const uint8_t* data, size_t size)> cb);
  // Sends one datagram over the selected pair; false when there is none or the send failed.
  bool Send(const uint8_t* data, size_t size);

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine::net
