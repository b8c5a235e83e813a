// An in-memory datagram network for tests, fuzzers and benchmarks: sockets bound to made-up
// addresses, with seeded loss, duplication and reordering, and a tap on every datagram.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

#include "lan/DatagramSocket.h"

namespace lan {

class TestNetwork : public std::enable_shared_from_this<TestNetwork> {
 public:
  struct Policy {
    double drop = 0;       // probability a datagram is lost
    double duplicate = 0;  // probability it arrives twice
    double reorder = 0;    // probability it is held back behind the next one to the same socket
    uint32_t seed = 1;
  };
  struct Datagram {
    IPEndPoint from, to;
    std::vector<uint8_t> data;
  };

  static std::shared_ptr<TestNetwork> Create() { return std::shared_ptr<TestNetwork>(new TestNetwork()); }
  void SetPolicy(const Policy& p);
  // Sees every datagram sent (before loss); returning false drops it.
  void SetTap(std::function<bool(const Datagram&)> tap);

  // A socket at address:port; null with `error` when that port is taken there.
  std::unique_ptr<DatagramSocket> Open(uint32_t address, int port, std::string& error);
  // A factory that opens sockets at `address` (for lan::SetSocketFactory).
  SocketFactory FactoryAt(uint32_t address);

  uint64_t sent() const;
  uint64_t delivered() const;

 private:
  TestNetwork() = default;
  struct Port {
    std::deque<Datagram> inbox;
    std::optional<Datagram> held;
    std::condition_variable cv;
  };
  friend class TestSocket;
  void Send(const Datagram& d);
  void DeliverLocked(const Datagram& d);
  bool Receive(const IPEndPoint& self, Datagram& out, int timeoutMs);
  void Close(const IPEndPoint& self);

  mutable std::mutex _lock;
  Policy _policy;
  std::mt19937 _rng{1};
  std::function<bool(const Datagram&)> _tap;
  std::map<uint64_t, std::shared_ptr<Port>> _ports;
  uint64_t _sent = 0, _delivered = 0;
};

}  // namespace lan
