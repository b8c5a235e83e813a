// An in-process datagram network on a test clock for tests and benchmarks: per-direction delay,
// jitter, loss, reordering and duplication, all drawn from one seed so a run repeats exactly.
// Devices are known by id, as above the secure layer.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "online/Transport.h"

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

  // Conditions of everything sent to `to` (default for every device without its own).
  void SetDefault(const Conditions& c) { _default = c; }
  void SetTowards(uint32_t to, const Conditions& c) { _towards[to] = c; }
  // While cut, everything to and from the device is lost (an outage of one device).
  void SetCut(uint32_t device, bool cut);

  // The transport of device `self`; the network must outlive it.
  std::unique_ptr<DatagramTransport> Open(uint32_t self);

  void SetNow(int64_t ms) { _now = ms; }
  int64_t Now() const { return _now; }

  struct Counters {
    uint64_t sent = 0, delivered = 0, lost = 0, bytesSent = 0;
  };
  Counters Totals() const { return _totals; }
  // Bytes sent by and to one device, UDP and IPv4 heads included (28 bytes a datagram).
  uint64_t WireBytesFrom(uint32_t device) const;
  uint64_t WireBytesTo(uint32_t device) const;

 private:
  friend class FakeCarrier;
  struct Pending {
    int64_t at;
    uint64_t order;
    uint32_t from;
    std::vector<uint8_t> data;
  };
  void Send(uint32_t from, uint32_t to, const uint8_t* data, size_t size);
  bool Receive(uint32_t self, std::vector<uint8_t>& data, uint32_t& from);

  std::mt19937 _rng;
  Conditions _default;
  std::map<uint32_t, Conditions> _towards;
  std::map<uint32_t, bool> _cut;
  std::map<uint32_t, std::vector<Pending>> _inbox;  // by receiver
  std::map<uint32_t, uint64_t> _wireFrom, _wireTo;
  uint64_t _order = 0;
  int64_t _now = 0;
  Counters _totals;
};

}  // namespace online
