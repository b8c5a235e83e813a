// The reliable datagram stream: exactly-once in-order delivery through a lossy network and through
// outages, re-sending with backoff, gap requests, acknowledgements, single sending, the bounds of
// every store and bad datagrams.
#include <gtest/gtest.h>

#include <map>
#include <set>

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
    Run(2000);
    ASSERT_EQ(gotB.size(), 150u);
    ASSERT_EQ(gotA.size(), 150u);
    for (int i = 0; i < 150; ++i) {
      EXPECT_EQ(gotB[i].value, i);
      EXPECT_EQ(gotA[i].value, 1000 + i);
      EXPECT_EQ(gotB[i].from, epA);
    }
  }
}

TEST_F(StreamPair, UnacknowledgedMessageIsResentWithGrowingGapsUntilThePeerIsGone) {
  // B has shown it hears A (it acknowledged a first message); then the network goes dead.
  auto first = Numbered(4);
  a.sendMessageBuffer(epB, first);
  Run(5);
  std::vector<int64_t> times;
  net->SetTap([&](const lan::TestNetwork::Datagram& d) {
    if (d.to == epB) times.push_back(now);
    return false;  // nothing arrives
  });
  std::vector<lan::IPEndPoint> gone;
  a.SubscribePeerGone([&](const lan::IPEndPoint& ep) { gone.push_back(ep); });
  auto m = Numbered(5);
  a.sendMessageBuffer(epB, m);
  Run(9000);
  ASSERT_GE(times.size(), 12u);  // far more than the eleven copies that used to be all
  // Quick re-sends first (B answered within a ms: sooner than 10 ms), then gaps that only grow
  // and stop at 400 ms.
  EXPECT_LT(times[1] - times[0], 10);
  for (size_t i = 2; i < times.size(); ++i) {
    EXPECT_GE(times[i] - times[i - 1], times[i - 1] - times[i - 2]);
    EXPECT_LE(times[i] - times[i - 1], 400);
  }
  EXPECT_LE(times.size(), 40u);
  EXPECT_TRUE(gone.empty());
  {
    std::lock_guard<std::recursive_mutex> g(a.lock());
    ASSERT_EQ(a.sendStore()->storedCount(), 1u);
  }
  // Ten seconds without a word from B: B is gone, once, and nothing is kept or sent for it.
  Run(1200);
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0], epB);
  size_t sent = times.size();
  Run(2000);
  EXPECT_EQ(times.size(), sent);
  std::lock_guard<std::recursive_mutex> g(a.lock());
  EXPECT_EQ(a.sendStore()->storedCount(), 0u);
  EXPECT_FALSE(a.knowsPeer(epB));
}

TEST_F(StreamPair, FirstArrivalIsHandedOnOnceAndEveryCopyAcknowledgedAFewTimes) {
  // B spoke to A first (as a forged source would), but its acks never reach A: A re-sends four
  // copies in all to a peer that never showed it hears, then only when asked. B hands one on and
  // acks each copy, and an ack goes out three times at most: a datagram received never costs
  // more than that.
  int acks = 0, copies = 0;
  auto hello = Numbered(7);
  b.sendMessageBuffer(epA, hello);
  net->SetTap([&](const lan::TestNetwork::Datagram& d) {
    if (d.to == epA) {
      acks += TypeOf(MessageBuffer(d.data)) == MsgType::SET_HIT_MSG;
      return TypeOf(MessageBuffer(d.data)) != MsgType::SET_HIT_MSG;
    }
    copies += TypeOf(MessageBuffer(d.data)) == MsgType::CS_ACTION;
    return true;
  });
  Run(2);
  ASSERT_EQ(gotA.size(), 1u);
  acks = 0;
  auto m = Numbered(1);
  a.sendMessageBuffer(epB, m);
  Run(600);
  EXPECT_EQ(gotB.size(), 1u);
  EXPECT_EQ(copies, 4);
  EXPECT_EQ(acks, copies * 3);
}

// What holds up play at the peer (an input, a frame message) goes out again 2 ms after a lost first
// copy, where anything else waits for the re-send gap; an acknowledged one is not copied. The gap
// follows the quickest recent answer: one slow answer (a busy moment) does not slow the re-sends.
TEST_F(StreamPair, UrgentMessagesAreCopiedSoonAndOneSlowAnswerDoesNotSlowReSends) {
  // One slow answer first: B does not look at its socket for 8 ms.
  auto slow = Numbered(1);
  a.sendMessageBuffer(epB, slow);
  for (int i = 0; i < 8; ++i) a.Pump(++now);
  Run(3);
  auto quick = Numbered(2);
  a.sendMessageBuffer(epB, quick);
  Run(3);
  ASSERT_EQ(gotB.size(), 2u);

  struct Case {
    bool urgent, firstLost;
    int copies;        // transmissions of the message
    int64_t arrivesBy;  // ms after the send; B's answers took 2 ms (one pump each way)
  } cases[] = {{true, false, 1, 1}, {true, true, 2, 2}, {false, true, 2, 2 * 2 + 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "urgent " << c.urgent << " first lost " << c.firstLost);
    int copies = 0;
    net->SetTap([&](const lan::TestNetwork::Datagram& d) {
      if (d.to != epB || TypeOf(MessageBuffer(d.data)) != MsgType::CS_ACTION) return true;
      return ++copies > 1 || !c.firstLost;
    });
    const size_t before = gotB.size();
    const int64_t sent = now;
    auto m = Numbered(3);
    a.sendMessageBuffer(epB, m, c.urgent);
    int64_t arrived = -1;
    for (int i = 0; i < 30; ++i) {
      if (arrived < 0 && gotB.size() > before) arrived = now - sent;
      Run(1);
    }
    ASSERT_EQ(gotB.size(), before + 1);
    EXPECT_EQ(copies, c.copies);
    EXPECT_EQ(arrived, c.arrivesBy);
  }
}

// A peer this side chose to talk to and never heard (a client's host that lost its join) is tried
// until it is gone, not parked: nothing else would ever make the join go out again.
TEST_F(StreamPair, APeerNeverHeardIsTriedUntilGone) {
  int copies = 0;
  net->SetTap([&](const lan::TestNetwork::Datagram& d) {
    copies += d.to == epB;
    return false;
  });
  auto m = Numbered(1);
  a.sendMessageBuffer(epB, m);
  Run(5000);
  EXPECT_GT(copies, 12);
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

TEST_F(StreamPair, AGapIsAskedForWithGrowingGapsAndFlowResumesWhenFilled) {
  RawPeer peer(*net, 0x0A000009, 5000);
  for (int id : {0, 2, 3}) {
    auto raw = Raw(id, MsgType::CS_JOIN, id);
    b.OnDatagram(raw.data(), raw.size(), peer.ep());
  }
  // An acknowledgement from that peer behind the gap acts at once: B's own message 0 to the peer
  // leaves B's store although the peer's sequence is stuck at 1.
  auto out = Numbered(9);
  b.sendMessageBuffer(peer.ep(), out);
  int ackId = 0;
  {
    std::lock_guard<std::recursive_mutex> g(b.lock());
    for (auto& p : b.sendStore()->peer(peer.ep().ToString())->packageList)
      if (!p.control) ackId = p.id;
  }
  MessageBuffer ack(MsgType::SET_HIT_MSG);
  ack.WriteInt(ackId);
  ack.setId(4);
  b.OnDatagram(ack.Bytes().data(), ack.Bytes().size(), peer.ep());
  std::vector<int64_t> asked;
  std::set<int> requests;  // each request goes out a few times under one id
  for (int i = 0; i < 700; ++i) {
    b.Pass(++now);
    for (auto& m : peer.Drain())
      if (TypeOf(m) == MsgType::GET_LOST_MSG && (requests.insert(m.getId()).second)) {
        EXPECT_EQ(Body(m).ReadInt(), 1);
        asked.push_back(now);
      }
  }
  EXPECT_EQ(gotB.size(), 1u);
  ASSERT_GE(asked.size(), 4u);
  EXPECT_LE(asked[0], 5);  // within a few ms of the gap showing
  for (size_t i = 2; i < asked.size(); ++i) EXPECT_GE(asked[i] - asked[i - 1], asked[i - 1] - asked[i - 2] - 1);
  {
    std::lock_guard<std::recursive_mutex> g(b.lock());
    for (auto& p : b.sendStore()->peer(peer.ep().ToString())->packageList) EXPECT_TRUE(p.control);
  }
  auto raw1 = Raw(1, MsgType::CS_JOIN, 1);
  b.OnDatagram(raw1.data(), raw1.size(), peer.ep());
  b.Pass(++now);
  ASSERT_EQ(gotB.size(), 4u);  // 1, 2, 3; the ack keeps its place without being handed on
  EXPECT_EQ(gotB[1].value, 1);
  EXPECT_EQ(gotB[3].value, 3);
  peer.Drain();
  for (int i = 0; i < 500; ++i) b.Pass(++now);
  for (auto& m : peer.Drain()) EXPECT_NE(TypeOf(m), MsgType::GET_LOST_MSG);
}

// Whole outages of both directions in the middle of a stream of messages each way: everything
// arrives once and in order soon after the network is back.
TEST_F(StreamPair, OutagesOfAnyLengthEndInFullDelivery) {
  for (int outage : {60, 120, 300, 1000, 3000}) {
    SCOPED_TRACE(testing::Message() << outage << " ms");
    a.close();
    b.close();
    gotA.clear();
    gotB.clear();
    UseAddress(kHostAddr);
    a.initManual(17789, "A#");
    UseAddress(kClientAddr);
    b.initManual(17787, "B#");
    int64_t downFrom = now + 200, downTo = now + 200 + outage;
    net->SetTap([&](const lan::TestNetwork::Datagram&) { return now < downFrom || now >= downTo; });
    int sent = 0;
    for (int t = 0; t < 400 + outage; ++t) {
      if (t % 20 == 0) {
        auto m1 = Numbered(sent);
        a.sendMessageBuffer(epB, m1);
        auto m2 = Numbered(1000 + sent);
        b.sendMessageBuffer(epA, m2);
        ++sent;
      }
      Run(1);
    }
    Run(450);  // the longest gap between re-sends and a little more
    ASSERT_EQ(gotB.size(), size_t(sent));
    ASSERT_EQ(gotA.size(), size_t(sent));
    for (int i = 0; i < sent; ++i) {
      EXPECT_EQ(gotB[i].value, i);
      EXPECT_EQ(gotA[i].value, 1000 + i);
    }
    std::lock_guard<std::recursive_mutex> g(a.lock());
    for (auto& p : a.sendStore()->peer(epB.ToString())->packageList) EXPECT_TRUE(p.control);
  }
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
  std::lock_guard<std::recursive_mutex> g(a.lock());
  a.sendStore()->removePeer(peers[0].ToString());  // only the newest message matters below
  a.sendStore()->removePeer(peers[2].ToString());
  auto m = Numbered(1);
  // Ids go on from where each peer's list stands: 0 again for the two just emptied.
  ids.clear();
  for (auto& p : peers) a.sendMessageBuffer(p, m);
  for (int i = 0; i < 200; ++i) a.Pass(++now);
  for (auto& p : peers) {
    auto& got = ids[p.ToString()];
    ASSERT_GE(got.size(), 3u);
    for (int x : got) EXPECT_EQ(x, got[0]) << p.ToString();
  }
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

TEST_F(StreamPair, GetLostMsgSendsAStoredMessageAtOnceOrAStandInForOneGone) {
  RawPeer peer(*net, 0x0A000009, 5000);
  std::vector<std::pair<int64_t, MessageBuffer>> got;
  auto drain = [&] {
    for (auto& m : peer.Drain()) got.emplace_back(now, m);
  };
  auto m = Numbered(1);
  a.sendMessageBuffer(peer.ep(), m);  // id 0, waits for its ack
  // A message from the peer makes A send it an ack (id 1); its three copies are spent by 30 ms.
  auto in = Raw(0, MsgType::CS_ACTION, 3);
  a.OnDatagram(in.data(), in.size(), peer.ep());
  for (int i = 0; i < 300; ++i) {
    a.Pass(++now);
    drain();
  }
  auto request = [&](int id, int seq) {
    MessageBuffer lost(MsgType::GET_LOST_MSG);
    lost.WriteInt(id);
    lost.setId(seq);
    a.OnDatagram(lost.Bytes().data(), lost.Bytes().size(), peer.ep());
  };
  struct Case {
    int id;
    bool answered;
    MsgType type;  // of the answer
  };
  int seq = 1;
  for (Case c : {Case{0, true, MsgType::CS_ACTION}, Case{1, true, MsgType::SET_HIT_MSG}, Case{77, false, MsgType::SET_HIT_MSG}}) {
    SCOPED_TRACE(c.id);
    got.clear();
    // A burst of the same request is one transmission, not one each.
    for (int k = 0; k < 20; ++k) request(c.id, seq++);
    a.Pass(++now);
    drain();
    int answers = 0;
    for (auto& [t, mb] : got)
      if (mb.getId() == c.id) {
        ++answers;
        EXPECT_EQ(TypeOf(mb), c.type);
        // The stand-in acknowledges nothing that exists.
        if (c.type == MsgType::SET_HIT_MSG) { EXPECT_EQ(Body(mb).ReadInt(), -1); }
      }
    EXPECT_EQ(answers, c.answered ? 1 : 0);
  }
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

TEST_F(NetFixture, MalformedDatagramsAreDroppedCountedOnceASecondAndTheStreamGoesOn) {
  LogCatcher log;
  MsgStreamCtrl s;
  s.initManual(17787, "S#");
  std::vector<int> got;
  s.SubscribeNetMsgCmd([&](MsgType, ErrorCode, MessageBuffer& m, const lan::IPEndPoint&) { got.push_back(m.ReadInt()); });
  lan::IPEndPoint peer{0x0A000005, 17789};
  std::vector<std::vector<uint8_t>> bad = {{}, {1, 2, 3}, {0, 0, 0, 0, 10}, {0xFF, 0xFF, 0xFF, 0xFF}};
  for (int round = 0; round < 100; ++round)
    for (auto& d : bad) s.OnDatagram(d.data(), d.size(), peer);
  // One line at once, the rest counted into one line a second later, no stack traces.
  EXPECT_EQ(log.count("dropped a datagram"), 1u);
  EXPECT_EQ(s.droppedDatagrams(), 400u);
  auto good = Raw(0, MsgType::CS_ACTION, 5);
  s.OnDatagram(good.data(), good.size(), peer);
  s.Pass(1);
  EXPECT_EQ(got, std::vector<int>{5});
  s.Pass(1001);
  EXPECT_EQ(log.count("dropped 399 datagrams"), 1u);
  EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(NetFixture, HandlerErrorsAreCountedAndLaterMessagesStillFlow) {
  LogCatcher log;
  MsgStreamCtrl s;
  s.initManual(17787, "S#");
  std::vector<int> got;
  s.SubscribeNetMsgCmd([&](MsgType t, ErrorCode, MessageBuffer& m, const lan::IPEndPoint&) {
    int v = m.ReadInt();
    if (t == MsgType::CS_START) return got.push_back(v);
    got.push_back(m.ReadInt());  // the body has one int only: throws
  });
  lan::IPEndPoint peer{0x0A000005, 17789};
  for (int id : {0, 1}) {
    auto raw = Raw(id, MsgType::CS_ACTION, id);
    s.OnDatagram(raw.data(), raw.size(), peer);
  }
  auto fine = Raw(2, MsgType::CS_START, 42);
  s.OnDatagram(fine.data(), fine.size(), peer);
  s.Pass(1);
  EXPECT_EQ(log.count("handler failed"), 1u);
  EXPECT_EQ(s.droppedDatagrams(), 2u);
  EXPECT_EQ(got, std::vector<int>{42});
  std::lock_guard<std::recursive_mutex> g(s.lock());
  EXPECT_EQ(s.recvStore()->peer(peer.ToString())->lastId, 3);
}

// The bounds: the window ahead of the next id, the bytes held behind a gap, the peer table.
TEST_F(NetFixture, StoresStayBoundedUnderJunk) {
  MsgStreamCtrl s;
  StreamLimits lim;
  lim.peers = 8;
  s.SetLimits(lim);
  s.initManual(17787, "S#");
  lan::IPEndPoint peer{0x0A000005, 17789};
  int64_t now = 0;
  // A gap flood: id 0 never comes; big datagrams at every id within and past the window.
  std::vector<uint8_t> big(1400, 0);
  for (int id = 1; id < 5000; ++id) {
    MessageBuffer m(MsgType::CS_ACTION);
    m.WriteBytes(big);
    m.setId(id % 600 + 1);
    s.OnDatagram(m.Bytes().data(), m.Bytes().size(), peer);
    if (id % 50 == 0) s.Pass(++now);
  }
  {
    std::lock_guard<std::recursive_mutex> g(s.lock());
    auto* held = s.recvStore()->peer(peer.ToString());
    ASSERT_NE(held, nullptr);
    EXPECT_LE(held->heldBytes, lim.heldBytesPerPeer);
    for (auto& [id, p] : held->packageList) EXPECT_LT(id, lim.recvWindow);
    // Acks are spent and forgotten: the send store does not grow with what was received.
    for (int i = 0; i < 100; ++i) s.Pass(now += 10);
    EXPECT_LT(s.sendStore()->storedCount(), 20u);  // only the latest requests for the gap
  }
  // Strangers from many addresses: the table keeps its size, and a peer that acknowledged
  // something is never the one pushed out.
  MsgStreamCtrl t;
  t.SetLimits(lim);
  t.initManual(17788, "T#");
  lan::IPEndPoint friendEp{0x0A000077, 17787};
  auto m = Numbered(1);
  t.sendMessageBuffer(friendEp, m);
  MessageBuffer ack(MsgType::SET_HIT_MSG);
  ack.WriteInt(0);
  ack.setId(0);
  t.OnDatagram(ack.Bytes().data(), ack.Bytes().size(), friendEp);
  for (uint32_t i = 0; i < 500; ++i) {
    auto raw = Raw(0, MsgType::CS_JOIN, 1);
    t.OnDatagram(raw.data(), raw.size(), {0x0B000000 + i, 4000});
    t.Pass(now += 1);
  }
  EXPECT_LE(t.peerCount(), lim.peers);
  EXPECT_TRUE(t.knowsPeer(friendEp));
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
