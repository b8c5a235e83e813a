// The fake network's delivery: each datagram gets its arrival time when sent and is handed out
// once the test clock has reached it, earliest first.
#include "online/FakeNetwork.h"

#include <algorithm>

namespace online {

class FakeCarrier final : public Datagrams {
 public:
  FakeCarrier(FakeNetwork& net, Endpoint self) : _net(net), _self(self) {}
  bool Send(const Endpoint& to, const uint8_t* data, size_t size) override {
    _net.Send(_self, to, data, size);
    return true;
  }
  bool Receive(std::vector<uint8_t>& data, Endpoint& from) override { return _net.Receive(_self, data, from); }

 private:
  FakeNetwork& _net;
  Endpoint _self;
};

std::unique_ptr<Datagrams> FakeNetwork::Open(const Endpoint& self) {
  _inbox[Key(self)];
  return std::make_unique<FakeCarrier>(*this, self);
}

void FakeNetwork::SetCut(const Endpoint& e, bool cut) { _cut[Key(e)] = cut; }

void FakeNetwork::Send(const Endpoint& from, const Endpoint& to, const uint8_t* data, size_t size) {
  ++_totals.sent;
  _totals.bytesSent += size;
  _wireFrom[Key(from)] += size + 28;
  _wireTo[Key(to)] += size + 28;
  auto it = _towards.find(Key(to));
  const Conditions& c = it != _towards.end() ? it->second : _default;
  std::uniform_real_distribution<double> unit(0, 1);
  // Every draw happens for every datagram, in the same order, so a change of one probability
  // does not reshuffle the others' outcomes.
  double lossDraw = unit(_rng), reorderDraw = unit(_rng), dupDraw = unit(_rng);
  int jitter = c.jitterMs > 0 ? std::uniform_int_distribution<int>(-c.jitterMs, c.jitterMs)(_rng) : 0;
  int extra = std::uniform_int_distribution<int>(1, 3)(_rng);
  auto box = _inbox.find(Key(to));
  if (box == _inbox.end() || _cut[Key(from)] || _cut[Key(to)] || lossDraw < c.loss) {
    ++_totals.lost;
    return;
  }
  int64_t at = _now + std::max(0, c.delayMs + jitter);
  if (reorderDraw < c.reorder) at += int64_t(extra) * std::max(c.delayMs, 5);
  std::vector<uint8_t> bytes(data, data + size);
  box->second.push_back(Pending{at, _order++, from, bytes});
  if (dupDraw < c.duplicate) box->second.push_back(Pending{at + extra * 7, _order++, from, std::move(bytes)});
}

bool FakeNetwork::Receive(const Endpoint& self, std::vector<uint8_t>& data, Endpoint& from) {
  auto box = _inbox.find(Key(self));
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

uint64_t FakeNetwork::WireBytesFrom(const Endpoint& e) const {
  auto it = _wireFrom.find(Key(e));
  return it == _wireFrom.end() ? 0 : it->second;
}

uint64_t FakeNetwork::WireBytesTo(const Endpoint& e) const {
  auto it = _wireTo.find(Key(e));
  return it == _wireTo.end() ? 0 : it->second;
}

}  // namespace online
