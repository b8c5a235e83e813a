// The in-memory test network.
#include "lan/TestNetwork.h"

#include <chrono>

namespace lan {
namespace {
// The address sits above the low 16 bits and the port fills them, so address 0x0A000001 with port
// 0x1388 gives 0x0A0000011388. Broadcast delivery reads the port back out of those low bits.
uint64_t Key(const IPEndPoint& ep) { return (static_cast<uint64_t>(ep.address) << 16) | ep.port; }
}  // namespace

class TestSocket final : public DatagramSocket {
 public:
  // The shared pointer keeps the network alive while a socket exists, so the destructor can still
  // give its address back.
  TestSocket(std::shared_ptr<TestNetwork> net, IPEndPoint self) : _net(std::move(net)), _self(self) {}
  ~TestSocket() override { _net->Close(_self); }
  // Reports success even when the tap or the loss policy discards the datagram, since a UDP sender
  // does not learn of loss either.
  bool SendTo(const IPEndPoint& to, const uint8_t* data, size_t size, std::string&) override {
    _net->Send({_self, to, std::vector<uint8_t>(data, data + size)});
    return true;
  }
  bool Receive(std::vector<uint8_t>& data, IPEndPoint& from, int timeoutMs) override {
    TestNetwork::Datagram d;
    if (!_net->Receive(_self, d, timeoutMs)) return false;
    data = std::move(d.data);
    from = d.from;
    return true;
  }
  IPEndPoint LocalEndPoint() const override { return _self; }

 private:
  std::shared_ptr<TestNetwork> _net;
  IPEndPoint _self;
};

void TestNetwork::SetPolicy(const Policy& p) {
  std::lock_guard<std::mutex> g(_lock);
  _policy = p;
  // Reseeding on each call restarts the random sequence: the same seed and the same order of sends
  // lose, double and reorder the same datagrams.
  _rng.seed(p.seed);
}

void TestNetwork::SetTap(std::function<bool(const Datagram&)> tap) {
  std::lock_guard<std::mutex> g(_lock);
  _tap = std::move(tap);
}

std::unique_ptr<DatagramSocket> TestNetwork::Open(uint32_t address, int port, std::string& error) {
  std::lock_guard<std::mutex> g(_lock);
  IPEndPoint self{address, static_cast<uint16_t>(port)};
  if (_ports.count(Key(self))) {
    error = "address in use: " + self.ToString();
    return nullptr;
  }
  _ports[Key(self)] = std::make_shared<Port>();
  return std::make_unique<TestSocket>(shared_from_this(), self);
}

SocketFactory TestNetwork::FactoryAt(uint32_t address) {
  // A weak pointer, so a factory left installed does not keep the network alive; opening through
  // it afterwards fails with an error.
  std::weak_ptr<TestNetwork> weak = shared_from_this();
  return [weak, address](int port, std::string& error) -> std::unique_ptr<DatagramSocket> {
    auto net = weak.lock();
    if (!net) {
      error = "test network gone";
      return nullptr;
    }
    return net->Open(address, port, error);
  };
}

void TestNetwork::Close(const IPEndPoint& self) {
  std::lock_guard<std::mutex> g(_lock);
  _ports.erase(Key(self));
}

// The caller holds _lock, which guards the inboxes, the held datagrams and the random generator.
void TestNetwork::DeliverLocked(const Datagram& d) {
  auto deliverTo = [&](Port& p) {
    std::uniform_real_distribution<double> u(0, 1);
    // At most one datagram is held per socket. If A is held and B comes next, B skips the draw and
    // the inbox receives B, then A.
    if (_policy.reorder > 0 && !p.held && u(_rng) < _policy.reorder) {
      p.held = d;  // goes out behind the next datagram
      return;
    }
    p.inbox.push_back(d);
    if (p.held) {
      p.inbox.push_back(*p.held);
      p.held.reset();
    }
    ++_delivered;
    p.cv.notify_all();
  };
  if (d.to.address == 0xFFFFFFFFu) {
    // A broadcast reaches every open socket on that port, whatever its address, including the
    // sender's own if it is bound there.
    for (auto& [k, p] : _ports)
      if ((k & 0xFFFF) == d.to.port) deliverTo(*p);
    return;
  }
  auto it = _ports.find(Key(d.to));
  if (it != _ports.end()) deliverTo(*it->second);
}

void TestNetwork::Send(const Datagram& d) {
  std::lock_guard<std::mutex> g(_lock);
  ++_sent;
  // The tap runs with _lock held, and that mutex is not recursive: a tap that sends or opens a
  // socket on this network would deadlock.
  if (_tap && !_tap(d)) return;
  std::uniform_real_distribution<double> u(0, 1);
  if (_policy.drop > 0 && u(_rng) < _policy.drop) return;
  DeliverLocked(d);
  // The copy takes its own reorder draw. If the first was held back, the copy releases it and both
  // arrive.
  if (_policy.duplicate > 0 && u(_rng) < _policy.duplicate) DeliverLocked(d);
}

bool TestNetwork::Receive(const IPEndPoint& self, Datagram& out, int timeoutMs) {
  std::unique_lock<std::mutex> g(_lock);
  auto it = _ports.find(Key(self));
  if (it == _ports.end()) return false;
  // This copy keeps the inbox and its condition variable alive if the socket is closed while the
  // wait below has released the lock.
  auto port = it->second;
  if (port->inbox.empty() && timeoutMs > 0)
    port->cv.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] { return !port->inbox.empty(); });
  if (port->inbox.empty()) {
    // A held datagram with nothing behind it would wait forever; let it go after a wait.
    if (port->held && timeoutMs == 0) return false;
    return false;
  }
  out = std::move(port->inbox.front());
  port->inbox.pop_front();
  return true;
}

uint64_t TestNetwork::sent() const {
  std::lock_guard<std::mutex> g(_lock);
  return _sent;
}
uint64_t TestNetwork::delivered() const {
  std::lock_guard<std::mutex> g(_lock);
  return _delivered;
}

}  // namespace lan
