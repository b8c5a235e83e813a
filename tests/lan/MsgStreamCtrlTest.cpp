// The reliable datagram stream: exactly-once in-order delivery through a lossy network, the
// transmission limit, acknowledgements, single sending and bad datagrams.
#include <gtest/gtest.h>

#include <map>

#include "LanTestKit.h"

using namespace lantest;

namespace {

struct Got {
  MsgType type;
  int value;
  lan::IPEndPoint from;
};

// Two manual streams; the test moves time by hand.
class StreamPair : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    UseAddress(kHostAddr);
    a.initManual(17789, "A#");
    UseAddress(kClientAddr);
    b.initManual(17787, "B#");
    a.SubscribeNetMsgCmd([this](MsgType t, ErrorCode, MessageBuffer& m, const lan::IPEndPoint& ep) {
      gotA.push_back({t, m.Remaining() >= 4 ? m.ReadInt() : -999, ep});
    });
    b.SubscribeNetMsgCmd([this](MsgType t, ErrorCode, MessageBuffer& m, const lan::IPEndPoint& ep) {
      gotB.push_back({t, m.Remaining() >= 4 ? m.ReadInt() : -999, ep});
    });
  }
  void Run(int ms) {
    for (int i = 0; i < ms; ++i) {
      ++now;
      a.Pump(now);
      b.Pump(now);
    }
  }
  lan::IPEndPoint epA{kHostAddr, 17789}, epB{kClientAddr, 17787};
  MsgStreamCtrl a, b;
  std::vector<Got> gotA, gotB;
  int64_t now = 0;
};

MessageBuffer Numbered(int v) {
  MessageBuffer m(MsgType::CS_ACTION);
  m.WriteInt(v);
  return m;
}

// A raw reliable message with a chosen id.
std::vector<uint8_t> Raw(int id, MsgType t, int value) {
  MessageBuffer m(t);
  m.WriteInt(value);
  m.setId(id);
  return m.Bytes();
}

}  // namespace

TEST_F(StreamPair, LossyNetworkDeliversEveryMessageOnceInOrderBothWays) {
  struct Case {
    double drop, dup, reorder;
  };
  for (Case c : {Case{0.3, 0, 0}, Case{0, 0.5, 0}, Case{0, 0, 0.5}, Case{0.25, 0.2, 0.3}}) {
    SCOPED_TRACE(testing::Message() << "drop " << c.drop << " dup " << c.dup << " reorder " << c.reorder);
    // Fresh streams per case: ids start again at 0.
    a.close();
    b.close();
    gotA.clear();
    gotB.clear();
    UseAddress(kHostAddr);
    a.initManual(17789, "A#");
    UseAddress(kClientAddr);
    b.initManual(17787, "B#");
    net->SetPolicy({c.drop, c.dup, c.reorder, 42});
    for (int i = 0; i < 150; ++i) {
      auto m1 = Numbered(i);
      a.sendMessageBuffer(epB, m1);
      auto m2 = Numbered(1000 + i);
      b.sendMessageBuffer(epA, m2);
      Run(3);
    }
    Run(400);
    ASSERT_EQ(gotB.size(), 150u);
    ASSERT_EQ(gotA.size(), 150u);
    for (int i = 0; i < 150; ++i) {
      EXPECT_EQ(gotB[i].value, i);
      EXPECT_EQ(gotA[i].value, 1000 + i);
      EXPECT_EQ(gotB[i].from, epA);
    }
  }
}

TEST_F(StreamPair, AMessageGoesOutAtMostElevenTimesAndStaysStored) {
  int toB = 0;
  net->SetTap([&](const lan::TestNetwork::Datagram& d) {
    if (d.to == epB) ++toB;
    return false;  // nothing arrives
  });
  auto m = Numbered(5);
  a.sendMessageBuffer(epB, m);
  Run(500);
  EXPECT_EQ(toB, 11);
  std::lock_guard<std::recursive_mutex> g(a.lock());
  auto* peer = a.sendStore()->peer(epB.ToString());
  ASSERT_NE(peer, nullptr);
  ASSERT_EQ(peer->packageList.size(), 1u);
  EXPECT_EQ(peer->packageList[0].sendCount, 0);
}

TEST_F(StreamPair, FirstArrivalIsHandedOnOnceAndEveryCopyAcknowledged) {
  // Acks from B never reach A, so A sends all 11 copies; B hands one on and acks each copy.
  int acks = 0;
  net->SetTap([&](const lan::TestNetwork::Datagram& d) {
    if (d.to == epA) {
      ++acks;
      return false;
    }
    return true;
  });
  auto m = Numbered(1);
  a.sendMessageBuffer(epB, m);
  Run(300);
  EXPECT_EQ(gotB.size(), 1u);
  // Each ack is itself a reliable message of B (11 transmissions each, never acknowledged).
  EXPECT_EQ(acks, 11 * 11);
}

TEST_F(StreamPair, AcknowledgedMessageLeavesTheSendersStore) {
  auto m = Numbered(2);
  a.sendMessageBuffer(epB, m);
  Run(5);
  std::lock_guard<std::recursive_mutex> g(a.lock());
  EXPECT_EQ(a.sendStore()->storedCount(), 0u);
}

TEST_F(StreamPair, GapHoldsBackLaterIdsUntilFilled) {
  lan::IPEndPoint peer{0x0A000009, 5000};
  for (int id : {0, 2}) {
    auto raw = Raw(id, MsgType::CS_JOIN, id);
    b.OnDatagram(raw.data(), raw.size(), peer);
  }
  b.Pass(++now);
  ASSERT_EQ(gotB.size(), 1u);
  auto raw1 = Raw(1, MsgType::CS_JOIN, 1);
  b.OnDatagram(raw1.data(), raw1.size(), peer);
  b.Pass(++now);
  ASSERT_EQ(gotB.size(), 3u);
  EXPECT_EQ(gotB[1].value, 1);
  EXPECT_EQ(gotB[2].value, 2);
  // A late copy of a delivered id is acknowledged again and not handed on again.
  b.OnDatagram(raw1.data(), raw1.size(), peer);
  b.Pass(++now);
  EXPECT_EQ(gotB.size(), 3u);
  std::lock_guard<std::recursive_mutex> g(b.lock());
  EXPECT_EQ(b.sendStore()->peer(peer.ToString())->packageList.size(), 4u);  // acks of 0, 2, 1, 1
}

TEST_F(StreamPair, LostIdStopsDeliveryButLaterMessagesAreStillAcknowledged) {
  lan::IPEndPoint peer{0x0A000009, 5000};
  for (int id : {0, 2, 3}) {
    auto raw = Raw(id, MsgType::CS_JOIN, id);
    b.OnDatagram(raw.data(), raw.size(), peer);
  }
  // An acknowledgement from that peer behind the gap is held back with the rest.
  MessageBuffer ack(MsgType::SET_HIT_MSG);
  ack.WriteInt(0);
  ack.setId(4);
  b.OnDatagram(ack.Bytes().data(), ack.Bytes().size(), peer);
  for (int i = 0; i < 20; ++i) b.Pass(now += 10);
  EXPECT_EQ(gotB.size(), 1u);
  std::lock_guard<std::recursive_mutex> g(b.lock());
  auto* sent = b.sendStore()->peer(peer.ToString());
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->packageList.size(), 3u);  // acks for 0, 2, 3; none for the ack
  for (auto& p : sent->packageList) EXPECT_EQ(p.sendCount, 0);
}

TEST_F(StreamPair, SingleSentMessageIsHandedOnAtArrivalWithoutStateOrAck) {
  int toA = 0;
  net->SetTap([&](const lan::TestNetwork::Datagram& d) {
    toA += d.to == epA;
    return true;
  });
  auto m = Numbered(77);
  a.sendTo(epB, m);
  EXPECT_EQ(m.getId(), -1);
  std::vector<uint8_t> d;
  lan::IPEndPoint from;
  // Arrival path only: no pass is run.
  {
    std::lock_guard<std::recursive_mutex> g(b.lock());
  }
  b.Pump(++now);
  ASSERT_EQ(gotB.size(), 1u);
  EXPECT_EQ(gotB[0].value, 77);
  Run(100);
  EXPECT_EQ(toA, 0);
  std::lock_guard<std::recursive_mutex> g(b.lock());
  EXPECT_EQ(b.recvStore()->peer(epA.ToString()), nullptr);
}

TEST_F(StreamPair, OneMessageToThreePeersKeepsEachPeersId) {
  std::vector<lan::IPEndPoint> peers = {{0x0A000011, 1}, {0x0A000012, 1}, {0x0A000013, 1}};
  std::map<std::string, std::vector<int>> ids;
  net->SetTap([&](const lan::TestNetwork::Datagram& d) {
    ids[d.to.ToString()].push_back(MessageBuffer(d.data).getId());
    return false;
  });
  auto filler = Numbered(0);
  for (int i = 0; i < 4; ++i) a.sendMessageBuffer(peers[0], filler);
  for (int i = 0; i < 9; ++i) a.sendMessageBuffer(peers[2], filler);
  ids.clear();
  auto m = Numbered(1);
  for (auto& p : peers) a.sendMessageBuffer(p, m);
  Run(200);
  // Only the newest message's transmissions matter: 11 each with the peer's own id.
  auto count = [&](const lan::IPEndPoint& p, int id) {
    int n = 0;
    for (int x : ids[p.ToString()]) n += x == id;
    return n;
  };
  EXPECT_EQ(count(peers[0], 4), 11);
  EXPECT_EQ(count(peers[1], 0), 11);
  EXPECT_EQ(count(peers[2], 9), 11);
}

TEST_F(StreamPair, AcknowledgementsForUnknownPeersOrIdsChangeNothing) {
  auto m = Numbered(1);
  net->SetTap([](const lan::TestNetwork::Datagram&) { return false; });
  a.sendMessageBuffer(epB, m);
  for (auto [peer, id] : std::vector<std::pair<lan::IPEndPoint, int>>{{{0x0A0000FE, 9}, 0}, {epB, 55}}) {
    MessageBuffer ack(MsgType::SET_HIT_MSG);
    ack.WriteInt(id);
    ack.setId(0);
    a.OnDatagram(ack.Bytes().data(), ack.Bytes().size(), peer);
  }
  a.Pass(++now);
  std::lock_guard<std::recursive_mutex> g(a.lock());
  EXPECT_EQ(a.sendStore()->peer(epB.ToString())->packageList.size(), 1u);
}

TEST_F(StreamPair, GetLostMsgRearmsAnExhaustedMessage) {
  int toB = 0;
  net->SetTap([&](const lan::TestNetwork::Datagram& d) {
    toB += d.to == epB;
    return false;
  });
  auto m = Numbered(1);
  a.sendMessageBuffer(epB, m);
  Run(300);
  EXPECT_EQ(toB, 11);
  MessageBuffer lost(MsgType::GET_LOST_MSG);
  lost.WriteInt(0);
  lost.setId(0);
  a.OnDatagram(lost.Bytes().data(), lost.Bytes().size(), epB);
  toB = 0;
  Run(300);
  // The ack of GET_LOST_MSG went out at arrival; then its 10 re-sends and the message's 10.
  EXPECT_EQ(toB, 10 + 10);
}

TEST_F(StreamPair, RestartedPeerIsAcknowledgedButDroppedUntilPastOldIds) {
  for (int i = 0; i < 3; ++i) {
    auto m = Numbered(i);
    a.sendMessageBuffer(epB, m);
  }
  Run(100);
  ASSERT_EQ(gotB.size(), 3u);
  a.close();
  UseAddress(kHostAddr);
  a.initManual(17789, "A#");
  for (int i = 10; i < 14; ++i) {
    auto m = Numbered(i);
    a.sendMessageBuffer(epB, m);
  }
  Run(200);
  ASSERT_EQ(gotB.size(), 4u);
  EXPECT_EQ(gotB[3].value, 13);
  std::lock_guard<std::recursive_mutex> g(a.lock());
  EXPECT_EQ(a.sendStore()->storedCount(), 0u);  // all four were acknowledged
}

TEST_F(NetFixture, MalformedDatagramsAreDroppedWithALogLineAndTheStreamGoesOn) {
  LogCatcher log;
  MsgStreamCtrl s;
  s.initManual(17787, "S#");
  std::vector<int> got;
  s.SubscribeNetMsgCmd([&](MsgType, ErrorCode, MessageBuffer& m, const lan::IPEndPoint&) { got.push_back(m.ReadInt()); });
  lan::IPEndPoint peer{0x0A000005, 17789};
  std::vector<std::vector<uint8_t>> bad = {{}, {1, 2, 3}, {0, 0, 0, 0, 10}, {0xFF, 0xFF, 0xFF, 0xFF}};
  for (auto& d : bad) s.OnDatagram(d.data(), d.size(), peer);
  EXPECT_EQ(log.count("dropped a datagram"), bad.size());
  auto good = Raw(0, MsgType::CS_ACTION, 5);
  s.OnDatagram(good.data(), good.size(), peer);
  s.Pass(1);
  EXPECT_EQ(got, std::vector<int>{5});
}

TEST_F(NetFixture, HandlerErrorsAreReportedAndLaterMessagesStillFlow) {
  LogCatcher log;
  MsgStreamCtrl s;
  s.initManual(17787, "S#");
  std::vector<int> got;
  s.SubscribeNetMsgCmd([&](MsgType, ErrorCode, MessageBuffer& m, const lan::IPEndPoint&) {
    m.ReadInt();
    got.push_back(m.ReadInt());  // the body has one int only: throws
  });
  lan::IPEndPoint peer{0x0A000005, 17789};
  for (int id : {0, 1}) {
    auto raw = Raw(id, MsgType::CS_ACTION, id);
    s.OnDatagram(raw.data(), raw.size(), peer);
  }
  s.Pass(1);
  s.Pass(2);
  EXPECT_EQ(log.count("pass abandoned"), 2u);
  EXPECT_TRUE(got.empty());
  std::lock_guard<std::recursive_mutex> g(s.lock());
  EXPECT_EQ(s.recvStore()->peer(peer.ToString())->lastId, 2);
}

// Real sockets on loopback only: a second stream on a bound port stays idle.
TEST(MsgStreamCtrlUdp, InitOnABoundPortLeavesTheStreamIdle) {
  engine::Log::SetEcho(false);
  MsgStreamCtrl first, second;
  int port = 0;
  for (int p = 27000; p < 27100 && !first.isWork(); ++p) {
    first.init(p, "first#");
    port = p;
  }
  ASSERT_TRUE(first.isWork());
  second.init(port, "second#");
  EXPECT_FALSE(second.isWork());
  first.close();
  EXPECT_FALSE(first.isWork());
  engine::Log::SetEcho(true);
}

TEST(MsgStreamCtrlUdp, ThreadedStreamsTalkOverLoopback) {
  engine::Log::SetEcho(false);
  MsgStreamCtrl a, b;
  int pa = 0, pb = 0;
  for (int p = 27100; p < 27200 && !a.isWork(); ++p) a.init(pa = p, "a#");
  for (int p = pa + 1; p < 27300 && !b.isWork(); ++p) b.init(pb = p, "b#");
  ASSERT_TRUE(a.isWork() && b.isWork());
  std::mutex m;
  std::condition_variable cv;
  std::vector<int> got;
  b.SubscribeNetMsgCmd([&](MsgType, ErrorCode, MessageBuffer& mb, const lan::IPEndPoint&) {
    std::lock_guard<std::mutex> g(m);
    got.push_back(mb.ReadInt());
    cv.notify_all();
  });
  for (int i = 0; i < 50; ++i) {
    auto mb = Numbered(i);
    a.sendMessageBuffer(lan::IPEndPoint::Loopback(static_cast<uint16_t>(pb)), mb);
  }
  std::unique_lock<std::mutex> g(m);
  cv.wait_for(g, std::chrono::seconds(5), [&] { return got.size() >= 50; });
  ASSERT_EQ(got.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(got[i], i);
  g.unlock();
  a.close();
  b.close();
  engine::Log::SetEcho(true);
}
