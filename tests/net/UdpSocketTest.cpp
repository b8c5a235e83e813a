// The system's UDP sockets on loopback: datagrams both ways with their sender, the bounded wait,
// the wake-up from another thread, and a taken port refused with a message.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/net/UdpSocket.h"

using namespace engine::net;

namespace {

constexpr uint32_t kLoopback = 0x7F000001u;

std::unique_ptr<DatagramSocket> OpenLoopback(uint16_t port = 0) {
  std::string error;
  auto s = OpenUdpSocket({kLoopback, port, false}, error);
  EXPECT_TRUE(s) << error;
  return s;
}

TEST(UdpSocket, DatagramsGoBothWaysWholeAndNameTheirSender) {
  auto a = OpenLoopback(), b = OpenLoopback();
  ASSERT_TRUE(a && b);
  Endpoint ea = a->LocalEndpoint(), eb = b->LocalEndpoint();
  EXPECT_EQ(ea.address, kLoopback);
  EXPECT_NE(ea.port, 0);
  EXPECT_NE(ea.port, eb.port);

  std::string error;
  std::vector<uint8_t> big(1400);
  // The factor 7 is odd, so the byte pattern repeats only every 256 bytes (i = 37 gives 259,
  // stored as 3), and a shifted or cut datagram fails the comparison.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  ASSERT_TRUE(a->SendTo(eb, big.data(), big.size(), error)) << error;
  const uint8_t empty = 0;
  ASSERT_TRUE(b->SendTo(ea, &empty, 0, error)) << error;

  std::vector<uint8_t> got;
  Endpoint from;
  ASSERT_TRUE(b->Receive(got, from, 2000));
  EXPECT_EQ(got, big);
  EXPECT_EQ(from, ea);
  // Filled beforehand, so the empty result below proves that Receive cleared the old bytes.
  got = {1, 2, 3};
  ASSERT_TRUE(a->Receive(got, from, 2000));
  EXPECT_TRUE(got.empty());  // a datagram of no bytes is still one datagram
  EXPECT_EQ(from, eb);
}

TEST(UdpSocket, ReceiveWaitsNoLongerThanAskedAndAWakeEndsTheWaitEarly) {
  auto a = OpenLoopback();
  ASSERT_TRUE(a);
  std::vector<uint8_t> got;
  Endpoint from;
  EXPECT_FALSE(a->Receive(got, from, 0));
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(a->Receive(got, from, 50));
  // Five milliseconds of slack under the 50 asked for, for timer rounding.
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(45));

  std::thread waker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    a->Wake();
  });
  t0 = std::chrono::steady_clock::now();
  // The wait asked for is 20 s and the limit below is 10 s, so only the wake can make this pass.
  EXPECT_FALSE(a->Receive(got, from, 20000));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
  waker.join();

  // After a wake the socket still receives.
  auto b = OpenLoopback();
  std::string error;
  const uint8_t byte = 42;
  ASSERT_TRUE(b->SendTo(a->LocalEndpoint(), &byte, 1, error)) << error;
  bool came = false;
  // A receive may return false without a datagram, so one miss is not a failure: up to 20 tries of
  // 100 ms, about 2 s in all.
  for (int i = 0; i < 20 && !came; ++i) came = a->Receive(got, from, 100);
  ASSERT_TRUE(came);
  EXPECT_EQ(got, std::vector<uint8_t>{42});
}

TEST(UdpSocket, ATakenPortAndABadAddressAreRefusedWithAMessage) {
  auto a = OpenLoopback();
  ASSERT_TRUE(a);
  std::string error;
  EXPECT_FALSE(OpenUdpSocket({kLoopback, a->LocalEndpoint().port, false}, error));
  EXPECT_NE(error.find("bind 127.0.0.1:" + std::to_string(a->LocalEndpoint().port)), std::string::npos) << error;
  error.clear();
  // 192.0.2.1 belongs to no interface here.
  EXPECT_FALSE(OpenUdpSocket({0xC0000201u, 0, false}, error));
  // rfind from position 0 matches only at the start, so this is a prefix test; the system's own
  // reason may follow.
  EXPECT_EQ(error.rfind("bind 192.0.2.1:0: ", 0), 0u) << error;
}

}  // namespace
