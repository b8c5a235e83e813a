// An in-process datagram network on a test clock for tests and benchmarks: per-direction delay,
// jitter, loss, reordering and duplication, all drawn from one seed so a run repeats exactly.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "online/Datagrams.h"

namespace online {

class FakeNetwork {
 public:
  struct Conditions {
    int delayMs = 0;     // one way
    int jitterMs = 0;    // uniform +- around the delay
    double loss = 0;     // probability a datagram is lost
    double reorder = 0;  // probability it is held back an extra 1..3 delays (overtaken)
    double duplicate = 0;  // probability it arrives a second time, later
  };
  explicit FakeNetwork(uint32_t seed = 1) : _rng(seed) {}

  // Conditions of everything sent to `to` (default for every endpoint without its own).
  void SetDefault(const Conditions& c) { _default = c; }
  void SetTowards(const Endpoint& to, const Conditions& c) { _towards[Key(to)] = c; }
  // While cut, everything to and from the endpoint is lost (an outage of one device).
  void SetCut(const Endpoint& e, bool cut);

  // A carrier bound at `self`; the network must outlive it.
  std::unique_ptr<Datagrams> Open(const Endpoint& self);

  void SetNow(int64_t ms) { _now = ms; }
  int64_t Now() const { return _now; }

  struct Counters {
    uint64_t sent = 0, delivered = 0, lost = 0, bytesSent = 0;
  };
  Counters Totals() const { return _totals; }
  // Bytes sent by and to one endpoint, UDP and IPv4 heads included (28 bytes a datagram).
  uint64_t WireBytesFrom(const Endpoint& e) const;
  uint64_t WireBytesTo(const Endpoint& e) const;

 private:
  friend class FakeCarrier;
  struct Pending {
    int64_t at;
    uint64_t order;
    Endpoint from;
    std::vector<uint8_t> data;
  };
  static uint64_t Key(const Endpoint& e) { return (uint64_t(e.address) << 16) | e.port; }
  void Send(const Endpoint& from, const Endpoint& to, const uint8_t* data, size_t size);
  bool Receive(const Endpoint& self, std::vector<uint8_t>& data, Endpoint& from);

  std::mt19937 _rng;
  Conditions _default;
  std::map<uint64_t, Conditions> _towards;
  std::map<uint64_t, bool> _cut;
  std::map<uint64_t, std::vector<Pending>> _inbox;  // by receiver
  std::map<uint64_t, uint64_t> _wireFrom, _wireTo;
  uint64_t _order = 0;
  int64_t _now = 0;
  Counters _totals;
};

}  // namespace online
