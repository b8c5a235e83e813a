// The fake network's delivery: each datagram gets its arrival time when sent and is handed out
// once the test clock has reached it, earliest first.
#include "online/FakeNetwork.h"

#include <algorithm>

namespace online {

// A device's end of the fake network. Receive never waits: the test clock moves, not time.
class FakeCarrier final : public DatagramTransport {
 public:
  FakeCarrier(FakeNetwork& net, uint32_t self) : _net(net), _self(self) {}
  bool Send(uint32_t to, const uint8_t* data, size_t size) override {
    if (size > MAX_DATAGRAM) return false;
    _net.Send(_self, to, data, size);
    return true;
  }
  bool Receive(std::vector<uint8_t>& data, uint32_t& from, int) override { return _net.Receive(_self, data, from); }
  void Wake() override {}

 private:
  FakeNetwork& _net;
  uint32_t _self;
};

std::unique_ptr<DatagramTransport> FakeNetwork::Open(uint32_t self) {
  _inbox[self];
  return std::make_unique<FakeCarrier>(*this, self);
}

void FakeNetwork::SetCut(uint32_t device, bool cut) { _cut[device] = cut; }

void FakeNetwork::Send(uint32_t from, uint32_t to, const uint8_t* data, size_t size) {
  ++_totals.sent;
  _totals.bytesSent += size;
  _wireFrom[from] += size + 28;
  _wireTo[to] += size + 28;
  auto it = _towards.find(to);
  const Conditions& c = it != _towards.end() ? it->second : _default;
  std::uniform_real_distribution<double> unit(0, 1);
  // Every draw happens for every datagram, in the same order, so a change of one probability
  // does not reshuffle the others' outcomes.
  double lossDraw = unit(_rng), reorderDraw = unit(_rng), dupDraw = unit(_rng);
  int jitter = c.jitterMs > 0 ? std::uniform_int_distribution<int>(-c.jitterMs, c.jitterMs)(_rng) : 0;
  int extra = std::uniform_int_distribution<int>(1, 3)(_rng);
  auto box = _inbox.find(to);
  if (box == _inbox.end() || _cut[from] || _cut[to] || lossDraw < c.loss) {
    ++_totals.lost;
    return;
  }
  int64_t at = _now + std::max(0, c.delayMs + jitter);
  if (reorderDraw < c.reorder) at += int64_t(extra) * std::max(c.delayMs, 5);
  std::vector<uint8_t> bytes(data, data + size);
  box->second.push_back(Pending{at, _order++, from, bytes});
  if (dupDraw < c.duplicate) box->second.push_back(Pending{at + extra * 7, _order++, from, std::move(bytes)});
}

bool FakeNetwork::Receive(uint32_t self, std::vector<uint8_t>& data, uint32_t& from) {
  auto box = _inbox.find(self);
  if (box == _inbox.end()) return false;
  auto& q = box->second;
  auto best = q.end();
  for (auto it = q.begin(); it != q.end(); ++it)
    if (it->at <= _now && (best == q.end() || std::tie(it->at, it->order) < std::tie(best->at, best->order))) best = it;
  if (best == q.end()) return false;
  data = std::move(best->data);
  from = best->from;
  q.erase(best);
  ++_totals.delivered;
  return true;
}

uint64_t FakeNetwork::WireBytesFrom(uint32_t device) const {
  auto it = _wireFrom.find(device);
  return it == _wireFrom.end() ? 0 : it->second;
}

uint64_t FakeNetwork::WireBytesTo(uint32_t device) const {
  auto it = _wireTo.find(device);
  return it == _wireTo.end() ? 0 : it->second;
}

}  // namespace online
