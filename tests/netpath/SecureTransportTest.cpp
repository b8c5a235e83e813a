// The secure transport between devices: authentic datagrams arrive, anything else is dropped,
// and a device's address moves only on an authentic datagram from the new one.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/crypto/SecureChannel.h"
#include "online/SecureTransport.h"

using namespace engine::crypto;
using online::SecureTransport;

namespace {

// A switchboard of addresses in memory: what one end sends to an address lands in the queue of
// the socket that holds it, stamped with the sender's current address (which tests change to
// play a router that gave out a new port).
struct Board;
struct MemSocket final : online::PathSocket {
  Board* board;
  std::string address;
  std::deque<std::pair<std::string, std::vector<uint8_t>>> inbox;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> sent;  // what left, for replays
  MemSocket(Board* b, std::string a) : board(b), address(std::move(a)) {}
  bool SendTo(const std::string& to, const uint8_t* data, size_t size) override;
  bool Receive(std::vector<uint8_t>& data, std::string& from, int) override {
    if (inbox.empty()) return false;
    from = inbox.front().first;
    data = inbox.front().second;
    inbox.pop_front();
    return true;
  }
  void Wake() override {}
};
struct Board {
  std::map<std::string, MemSocket*> at;
  void Inject(const std::string& to, const std::string& from, std::vector<uint8_t> d) {
    at.at(to)->inbox.emplace_back(from, std::move(d));
  }
};
bool MemSocket::SendTo(const std::string& to, const uint8_t* data, size_t size) {
  sent.emplace_back(to, std::vector<uint8_t>(data, data + size));
  auto it = board->at.find(to);
  if (it != board->at.end()) it->second->inbox.emplace_back(address, sent.back().second);
  return true;
}

struct TwoDevices {
  Board board;
  MemSocket sa{&board, "203.0.113.5:4000"}, sb{&board, "198.51.100.9:5000"};
  int64_t now = 0;
  KxKeyPair ka = NewKxKeyPair(), kb = NewKxKeyPair();
  SecureTransport a{sa, 1, [this] { return now; }}, b{sb, 2, [this] { return now; }};
  TwoDevices() {
    board.at[sa.address] = &sa;
    board.at[sb.address] = &sb;
    a.AddPeer(2, *DeriveSessionKeys(ka, kb.publicKey), sb.address);
    b.AddPeer(1, *DeriveSessionKeys(kb, ka.publicKey), sa.address);
  }
  // Device 1's router gives it a new public port.
  void MoveA(const std::string& to) {
    board.at.erase(sa.address);
    sa.address = to;
    board.at[to] = &sa;
  }
};

std::vector<uint8_t> Msg(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

TEST(SecureTransport, CarriesDatagramsBothWaysAndRefusesUnknownDevicesAndOversizedOnes) {
  TwoDevices t;
  auto m = Msg("frame 7");
  ASSERT_TRUE(t.a.Send(2, m.data(), m.size()));
  std::vector<uint8_t> got;
  uint32_t from = 0;
  ASSERT_TRUE(t.b.Receive(got, from, 0));
  EXPECT_EQ(from, 1u);
  EXPECT_EQ(got, m);
  // On the wire nothing of the payload shows.
  const auto& wire = t.sa.sent.back().second;
  EXPECT_EQ(std::search(wire.begin(), wire.end(), m.begin(), m.end()), wire.end());

  ASSERT_TRUE(t.b.Send(1, m.data(), m.size()));
  ASSERT_TRUE(t.a.Receive(got, from, 0));
  EXPECT_EQ(from, 2u);
  EXPECT_FALSE(t.a.Send(3, m.data(), m.size())) << "no such device";
  std::vector<uint8_t> big(online::MAX_DATAGRAM + 1);
  EXPECT_FALSE(t.a.Send(2, big.data(), big.size()));
  EXPECT_FALSE(t.b.Receive(got, from, 0));
}

TEST(SecureTransport, ADeviceMovesOnlyOnAnAuthenticDatagramFromItsNewAddress) {
  TwoDevices t;
  std::vector<uint8_t> got;
  uint32_t from = 0;
  auto m = Msg("press");
  ASSERT_TRUE(t.a.Send(2, m.data(), m.size()));
  ASSERT_TRUE(t.b.Receive(got, from, 0));
  const auto first = t.sa.sent.back().second;

  // From a new address: a replay of a real datagram, garbage, a forged one claiming device 1,
  // and a datagram sealed with another match's keys. None may redirect device 2's replies.
  const std::string attacker = "192.0.2.66:6666";
  KxKeyPair mallory = NewKxKeyPair();
  online::SecureTransport foreign(t.sa, 1);
  foreign.AddPeer(2, *DeriveSessionKeys(mallory, t.kb.publicKey), t.sb.address);
  t.board.Inject(t.sb.address, attacker, first);
  t.board.Inject(t.sb.address, attacker, std::vector<uint8_t>(40, 0xB7));
  auto forged = first;
  forged[SECURE_HEADER_BYTES + 1] ^= 0x10;
  forged[5] = 0x40;  // a fresh counter, so only the tag can tell
  t.board.Inject(t.sb.address, attacker, forged);
  // Its counters past the ones device 2 has seen, so only the tag can tell.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(foreign.Send(2, m.data(), m.size()));
  t.sb.inbox.erase(t.sb.inbox.end() - 3, t.sb.inbox.end() - 1);
  t.sb.inbox.back().first = attacker;
  EXPECT_FALSE(t.b.Receive(got, from, 0));
  EXPECT_EQ(t.b.AddressOf(1), "203.0.113.5:4000");
  EXPECT_EQ(t.b.Moves(), 0u);
  EXPECT_EQ(t.b.Drops().Total(SecureVerdict::Replayed), 1u);
  EXPECT_EQ(t.b.Drops().Total(SecureVerdict::Forged), 2u);
  EXPECT_EQ(t.b.Drops().TotalDropped(), 4u);

  // The router gives device 1 a new port: its next real datagram moves it, and replies follow.
  t.MoveA("203.0.113.5:29371");
  ASSERT_TRUE(t.a.Send(2, m.data(), m.size()));
  ASSERT_TRUE(t.b.Receive(got, from, 0));
  EXPECT_EQ(t.b.AddressOf(1), "203.0.113.5:29371");
  EXPECT_EQ(t.b.Moves(), 1u);
  auto reply = Msg("ack");
  ASSERT_TRUE(t.b.Send(1, reply.data(), reply.size()));
  ASSERT_TRUE(t.a.Receive(got, from, 0));
  EXPECT_EQ(got, reply);
  // The old address replayed now (a copy still in flight) changes nothing back.
  t.board.Inject(t.sb.address, "203.0.113.5:4000", first);
  EXPECT_FALSE(t.b.Receive(got, from, 0));
  EXPECT_EQ(t.b.AddressOf(1), "203.0.113.5:29371");
}
