// Six devices in one process over real UDP sockets on loopback: joined by address, they play a
// match to its end and agree on it; datagrams from an address that never joined change nothing.
#include <gtest/gtest.h>

#include "engine/net/UdpSocket.h"
#include "online/DirectTransport.h"
#include "online/OnlineSession.h"
#include "online/TestGame.h"

namespace {

std::unique_ptr<online::DirectTransport> OpenLoopback() {
  std::string error;
  auto s = engine::net::OpenUdpSocket({0x7F000001u, 0, false}, error);
  if (!s) return nullptr;
  return std::make_unique<online::DirectTransport>(std::move(s));
}

TEST(OnlineOverLoopback, SixDevicesJoinedByAddressEndOnTheSameDigest) {
  auto hostNet = OpenLoopback();
  if (!hostNet) GTEST_SKIP() << "no loopback socket";
  online::OnlineHost host(*hostNet, online::TestGameFactory(600), {});
  host.Open(0x5eed);
  std::vector<std::unique_ptr<online::DirectTransport>> nets;
  std::vector<std::unique_ptr<online::OnlineClient>> clients;
  for (int i = 0; i < 5; ++i) {
    nets.push_back(OpenLoopback());
    ASSERT_TRUE(nets.back());
    uint32_t hostId = nets.back()->Connect(hostNet->LocalEndpoint());
    online::SessionOptions o;
    o.name = "device " + std::to_string(i);
    clients.push_back(std::make_unique<online::OnlineClient>(*nets.back(), hostId, online::TestGameFactory(600), o));
  }
  // A stranger on another port throws junk and forged confirmations at the host and a client.
  auto stranger = OpenLoopback();
  ASSERT_TRUE(stranger);
  uint32_t toHost = stranger->Connect(hostNet->LocalEndpoint());
  uint32_t toClient = stranger->Connect(nets[0]->LocalEndpoint());

  // The clock is the test's: 1 ms a turn, every device updated every 16 turns; loopback delivers
  // in microseconds, so the real time taken is short.
  int64_t now = 0;
  auto turn = [&] {
    ++now;
    if (now % 16 == 0) {
      host.SetOwnInput((now / 400) % 2 ? online::INPUT_THRUST : 0);
      host.Update(now);
    }
    for (size_t i = 0; i < clients.size(); ++i)
      if ((now + int64_t(i) * 3) % 16 == 0) {
        clients[i]->SetOwnInput((now / (300 + 50 * int64_t(i))) % 2 ? online::INPUT_THRUST : 0);
        clients[i]->Update(now);
      }
    if (now % 50 == 0) {
      const uint8_t junk[] = {0x57, 0x42, online::PROTOCOL_VERSION, 6, 1, 2, 3};
      stranger->Send(toHost, junk, sizeof junk);
      stranger->Send(toClient, junk, sizeof junk);
    }
  };
  while (host.Players() < 6 && now < 10000) turn();
  ASSERT_EQ(host.Players(), 6);
  ASSERT_TRUE(host.Start(99, now));
  auto allEnded = [&] {
    if (!host.End().ended) return false;
    for (auto& c : clients)
      if (!c->End().ended) return false;
    return true;
  };
  while (!allEnded() && now < 60000) turn();
  ASSERT_TRUE(allEnded());
  EXPECT_EQ(host.End().reason, online::EndReason::END_OVER) << host.End().message;
  online::TestGame replay(host.Setup(), 600);
  for (const auto& row : host.ConfirmedRows()) replay.Step(row);
  EXPECT_EQ(host.End().finalDigest, replay.Digest());
  for (auto& c : clients) {
    EXPECT_EQ(c->End().reason, online::EndReason::END_OVER) << c->End().message;
    EXPECT_EQ(c->End().finalDigest, host.End().finalDigest);
  }
  EXPECT_GT(host.Stats().badDatagrams, 0u);
  EXPECT_GT(clients[0]->Stats().badDatagrams, 0u);
}

}  // namespace
