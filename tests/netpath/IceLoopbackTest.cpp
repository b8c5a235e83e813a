// Two ICE agents of one process connect over loopback and carry sealed datagrams; a datagram
// from an address the checks never validated does not reach the secure layer at all.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/crypto/Sodium.h"
#include "engine/net/Ice.h"
#include "online/SecureTransport.h"
#include "online/TransportIce.h"

using engine::net::IceAgent;
using engine::net::IceOptions;
using engine::net::IceState;

namespace {

// Connects two agents in one process by handing each the other's description, then runs the secure
// transport over the path they chose. Each agent must finish gathering before its description is
// read, and both descriptions must be exchanged before either can connect. A plain socket plays
// the stranger whose datagrams must not come out of the receiver. The last test feeds unusable
// descriptions and checks the reason given.
std::unique_ptr<IceAgent> LoopbackAgent(bool controlling) {
  IceOptions o;
  o.controlling = controlling;
  o.localAddresses = {"127.0.0.1"};
  auto agent = std::make_unique<IceAgent>(o);
  std::string error;
  EXPECT_TRUE(agent->Start(error)) << error;
  EXPECT_TRUE(agent->WaitGathered(5000));
  return agent;
}

// Polls both agents every 10 ms, 500 times, so it gives up after about 5 s. Both must be connected
// in the same pass, since one side may get there earlier than the other.
bool WaitConnected(IceAgent& a, IceAgent& b) {
  for (int i = 0; i < 500; ++i) {
    if (a.State() == IceState::Connected && b.State() == IceState::Connected) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

TEST(IceLoopback, TwoAgentsConnectDirectlyAndCarrySealedDatagramsOnlyFromTheCheckedAddress) {
  auto a = LoopbackAgent(true), b = LoopbackAgent(false);
  const std::string da = a->LocalDescription(), db = b->LocalDescription();
  ASSERT_NE(da.find("typ host"), std::string::npos) << da;
  std::string error;
  ASSERT_TRUE(a->SetRemoteDescription(db, error)) << error;
  ASSERT_TRUE(b->SetRemoteDescription(da, error)) << error;
  ASSERT_TRUE(WaitConnected(*a, *b));
  engine::net::IcePath path;
  ASSERT_TRUE(a->SelectedPath(path));
  EXPECT_EQ(path.Name(), "direct");
  EXPECT_EQ(path.remote, "127.0.0.1:" + std::to_string(b->HostPort()));

  // Read now because b is moved into pb below and is null after that.
  const int bPort = b->HostPort();
  auto ka = engine::crypto::NewKxKeyPair(), kb = engine::crypto::NewKxKeyPair();
  online::IceTransport pa, pb;
  // The string is the address of the peer inside the transport: the same "2" is given to AddPeer
  // below, which ties the device number to this agent.
  pa.Add("2", std::move(a));
  pb.Add("1", std::move(b));
  online::SecureTransport sa(pa, 1), sb(pb, 2);
  // Each side combines its own key pair with the other's public key; the optional is dereferenced
  // unchecked, which relies on two fresh, distinct pairs.
  sa.AddPeer(2, *engine::crypto::DeriveSessionKeys(ka, kb.publicKey), "2");
  sb.AddPeer(1, *engine::crypto::DeriveSessionKeys(kb, ka.publicKey), "1");

  // A stranger on the same machine sends device 2's port something shaped like a datagram of
  // device 1, before and after the real one.
  const int s = socket(AF_INET, SOCK_DGRAM, 0);
  // The socket is never bound, so the system picks its port at the first sendto. That port differs
  // from the one a holds, which makes the sender an address the checks never saw.
  ASSERT_GE(s, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(bPort));
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  std::vector<uint8_t> fake(60, 0x11);
  fake[0] = engine::crypto::SECURE_MAGIC;
  // The second byte carries the sender's number, here device 1, so the header looks right and the
  // rest is filler.
  fake[1] = 1;
  sendto(s, fake.data(), fake.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  const std::string hello = "hello";
  ASSERT_TRUE(sa.Send(2, reinterpret_cast<const uint8_t*>(hello.data()), hello.size()));
  sendto(s, fake.data(), fake.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  close(s);

  std::vector<uint8_t> got;
  uint32_t from = 0;
  ASSERT_TRUE(sb.Receive(got, from, 2000));
  EXPECT_EQ(from, 1u);
  EXPECT_EQ(std::string(got.begin(), got.end()), hello);
  // The 200 ms leave time for the second fake, sent after the real datagram, to show up if it were
  // let through.
  EXPECT_FALSE(sb.Receive(got, from, 200)) << "the stranger's datagram came through";
  const std::string back = "ack";
  ASSERT_TRUE(sb.Send(1, reinterpret_cast<const uint8_t*>(back.data()), back.size()));
  ASSERT_TRUE(sa.Receive(got, from, 2000));
  EXPECT_EQ(std::string(got.begin(), got.end()), back);
}

TEST(IceLoopback, ADescriptionWithoutCredentialsOrCandidatesIsRefusedWithAReason) {
  auto a = LoopbackAgent(true);
  const std::string candidate = "a=candidate:1 1 UDP 2015363327 127.0.0.1 40000 typ host\n";
  const struct {
    std::string description;
    const char* says;
  } cases[] = {
      {"", "credentials"},
      {"garbage\n\x01\x02", "credentials"},
      {candidate, "credentials"},
      {"a=ice-ufrag:abcd\na=ice-pwd:0123456789abcdefghijkl\n", "no candidate"},
  };
  // The same agent takes all four in turn. The third has a valid candidate but no credentials, and
  // the fourth the reverse, so each missing half is reported by its own reason.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(a->SetRemoteDescription(c.description, error)) << c.description;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}
