// Host and client handlers: seats and every refusal, start, inputs, frame messages, the server
// list, join replies, frame staleness, and the client's checks of who is speaking.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "LanTestKit.h"
#include "tests/match/MatchFixture.h"
#include "engine/core/Settings.h"
#include "lan/FpsCounter.h"
#include "lan/LocalClientLogic.h"
#include "lan/LocalServerLogic.h"
#include "match/Role.h"

using namespace lantest;

namespace {

constexpr int kHostKey = 150000001;

// A host in manual mode at 10.0.0.1:17789, and raw peers playing clients.
class HostFixture : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    host = std::make_unique<LocalServerLogic>();
    host->SetHostKey(kHostKey);
    // No hosting device's key: the first joiner takes the host player's seat (the race with the
    // hosting device is tested apart).
    host->SetHostPlayerKey(0);
    ASSERT_TRUE(host->isWork());
  }
  void TearDown() override {
    host.reset();
    NetFixture::TearDown();
  }
  // Runs the host's stream worker once (arrivals and dispatch).
  void Pump() { host->stream()->Pump(now += 10); }
  std::unique_ptr<RawPeer> Peer(int i) { return std::make_unique<RawPeer>(*net, 0x0A000010u + i, 17787); }
  // Sends a reliable message from a raw peer with its own next id.
  void Send(RawPeer& p, MessageBuffer m) {
    m.setId(ids[p.ep().ToString()]++);
    p.Send(hostEp, m);
  }
  void Join(RawPeer& p, int key, const std::string& name = "p") {
    MessageBuffer m(MsgType::CS_JOIN);
    m.WriteInt(key);
    m.WriteString(name);
    Send(p, m);
    Pump();
  }
  void Start(RawPeer& p, int key) {
    MessageBuffer m(MsgType::CS_START);
    m.WriteInt(key);
    Send(p, m);
    Pump();
  }
  void Action(RawPeer& p, int key, int slot, KeyAction a) {
    MessageBuffer m(MsgType::CS_ACTION);
    m.WriteInt(key);
    m.WriteByte(slot);
    m.WriteKeyAction(a);
    Send(p, m);
    Pump();
  }
  // What the host sent this peer, acknowledgements left out.
  // What the host sent this peer, one copy per sequence id, acknowledgements left out.
  std::vector<MessageBuffer> Got(RawPeer& p) {
    std::vector<MessageBuffer> out;
    auto& seen = seenIds[p.ep().ToString()];
    for (auto& m : p.Drain())
      if (TypeOf(m) != MsgType::SET_HIT_MSG && seen.insert(m.getId()).second) out.push_back(m);
    return out;
  }
  std::map<std::string, std::set<int>> seenIds;
  std::vector<MessageBuffer> OfType(RawPeer& p, MsgType t) {
    auto all = Got(p);
    std::vector<MessageBuffer> out;
    for (auto& m : all)
      if (TypeOf(m) == t) out.push_back(m);
    return out;
  }

  lan::IPEndPoint hostEp{kHostAddr, 17789};
  std::unique_ptr<LocalServerLogic> host;
  std::map<std::string, int> ids;
  int64_t now = 0;
};

}  // namespace

TEST_F(HostFixture, FirstJoinerBecomesHostPlayerAndOthersAreTold) {
  auto a = Peer(1), b = Peer(2);
  Join(*a, 111);
  auto r = OfType(*a, MsgType::SC_JOIN);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(CodeOf(r[0]), ErrorCode::GOOD);
  auto body = Body(r[0]);
  EXPECT_EQ(body.ReadInt(), kHostKey);
  EXPECT_EQ(body.ReadByte(), 0);
  EXPECT_EQ(body.ReadByte(), 1);  // host player
  EXPECT_EQ(host->hostPlayerKey(), 111);

  Join(*b, 222, "bee");
  auto rb = OfType(*b, MsgType::SC_JOIN);
  ASSERT_EQ(rb.size(), 1u);
  auto bb = Body(rb[0]);
  bb.ReadInt();
  EXPECT_EQ(bb.ReadByte(), 1);
  EXPECT_EQ(bb.ReadByte(), 0);
  auto toA = Got(*a);
  // A hears the new list and the other join.
  bool sawList = false, sawOther = false;
  for (auto& m : toA) {
    auto bd = Body(m);
    EXPECT_EQ(bd.ReadInt(), kHostKey);
    if (TypeOf(m) == MsgType::SC_UPDATE_PLAYER_LIST && Body(m).Size() > 20) {
      sawList = true;
      ASSERT_EQ(bd.ReadInt(), 2);
      EXPECT_EQ(bd.ReadByte(), 0);
      EXPECT_EQ(bd.ReadString(), "p");
      EXPECT_EQ(bd.ReadByte(), 1);
      EXPECT_EQ(bd.ReadString(), "bee");
    }
    if (TypeOf(m) == MsgType::SC_OTHER_JOIN) {
      sawOther = true;
      EXPECT_EQ(bd.ReadByte(), 1);
    }
  }
  EXPECT_TRUE(sawList);
  EXPECT_TRUE(sawOther);
}

TEST_F(HostFixture, RefusalCodes) {
  std::vector<std::unique_ptr<RawPeer>> p;
  for (int i = 0; i < 8; ++i) p.push_back(Peer(i));
  // CS_START with one player: PLAYER_LOW.
  Join(*p[0], 1000);
  Got(*p[0]);
  Start(*p[0], 1000);
  auto low = OfType(*p[0], MsgType::SC_START);
  ASSERT_EQ(low.size(), 1u);
  EXPECT_EQ(CodeOf(low[0]), ErrorCode::PLAYER_LOW);
  for (int i = 1; i < 6; ++i) Join(*p[i], 1000 + i);
  // A seventh distinct key: PLAYER_FULL.
  Join(*p[6], 1006);
  auto full = OfType(*p[6], MsgType::SC_JOIN);
  ASSERT_EQ(full.size(), 1u);
  EXPECT_EQ(CodeOf(full[0]), ErrorCode::PLAYER_FULL);
  EXPECT_EQ(full[0].Size(), 10);  // head and host key only
  // A known key from a new address: REJOIN with its old slot, endpoint updated, others told.
  for (auto& q : p) Got(*q);
  Join(*p[7], 1003);
  auto re = OfType(*p[7], MsgType::SC_JOIN);
  ASSERT_EQ(re.size(), 1u);
  EXPECT_EQ(CodeOf(re[0]), ErrorCode::REJOIN);
  auto rb = Body(re[0]);
  rb.ReadInt();
  EXPECT_EQ(rb.ReadByte(), 3);
  EXPECT_EQ(host->player(3)->udpEndPoint, p[7]->ep());
  EXPECT_EQ(OfType(*p[0], MsgType::SC_OTHER_JOIN).size(), 1u);
  // CS_START from someone other than the host player: no answer.
  Start(*p[1], 1001);
  EXPECT_TRUE(OfType(*p[1], MsgType::SC_START).empty());
  EXPECT_EQ(host->state(), LogicServerState::WaitPlayer);
  // The host player starts; a second start is an ERROR; joins are now NOT_WAIT_PLAYER.
  Start(*p[0], 1000);
  EXPECT_EQ(host->state(), LogicServerState::Runing);
  EXPECT_TRUE(OfType(*p[0], MsgType::SC_START).empty());  // the frame thread's first act answers
  Start(*p[0], 1000);
  auto err = OfType(*p[0], MsgType::SC_START);
  ASSERT_EQ(err.size(), 1u);
  EXPECT_EQ(CodeOf(err[0]), ErrorCode::ERROR);
  Join(*p[6], 1006);
  auto late = OfType(*p[6], MsgType::SC_JOIN);
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(CodeOf(late[0]), ErrorCode::NOT_WAIT_PLAYER);
}

TEST_F(HostFixture, FramesCarryTheNewestFiveAndInputsLandInTheirSubStep) {
  auto a = Peer(1), b = Peer(2);
  Join(*a, 111);
  Join(*b, 222);
  Action(*a, 111, 0, KeyAction::FIRE_GO);  // before the start: dropped
  Start(*a, 111);
  host->SendStart();
  Got(*a);
  // Sub-step 0 of frame 0: two inputs of one player, the later one stays.
  Action(*a, 111, 0, KeyAction::FIRE_GO);
  Action(*a, 111, 0, KeyAction::REDIR);
  // Wrong key, empty slot, out-of-range slot: dropped.
  Action(*b, 999, 1, KeyAction::FIRE_GO);
  Action(*b, 222, 4, KeyAction::FIRE_GO);
  Action(*b, 222, 200, KeyAction::FIRE_GO);
  host->Tick();
  Action(*b, 222, 1, KeyAction::FIRE_STOP);  // sub-step 1
  std::vector<std::vector<int>> idsPerMsg;
  std::vector<int> numbers;
  for (int t = 1; t < 3 * 7; ++t) host->Tick();
  Pump();
  for (auto& m : OfType(*a, MsgType::SC_LOGIC_FRAME)) {
    auto bd = Body(m);
    EXPECT_EQ(bd.ReadInt(), kHostKey);
    numbers.push_back(bd.ReadInt());
    int n = bd.ReadInt();
    std::vector<int> ids;
    for (int i = 0; i < n; ++i) ids.push_back(bd.ReadLogicFrame().id);
    EXPECT_FALSE(bd.CanRead());
    idsPerMsg.push_back(ids);
  }
  // Retransmissions repeat messages: keep the first copy of each number.
  std::vector<std::vector<int>> firstCopies(8);
  for (size_t i = 0; i < numbers.size(); ++i)
    if (numbers[i] >= 1 && numbers[i] <= 7 && firstCopies[numbers[i]].empty()) firstCopies[numbers[i]] = idsPerMsg[i];
  EXPECT_EQ(firstCopies[1], (std::vector<int>{0}));
  EXPECT_EQ(firstCopies[5], (std::vector<int>{4, 3, 2, 1, 0}));
  EXPECT_EQ(firstCopies[6], (std::vector<int>{5, 4, 3, 2, 1}));
  auto frames = host->closedFrames();
  ASSERT_GE(frames.size(), 1u);
  LogicFrame want;
  want.Set(0, 0, KeyAction::REDIR);
  want.Set(1, 1, KeyAction::FIRE_STOP);
  EXPECT_EQ(frames[0], want);
}

TEST_F(HostFixture, PingIsEchoedToTheSeatOnlyAndNeverMovesIt) {
  auto a = Peer(1), a2 = Peer(9);
  Join(*a, 111);
  host->GameOver();
  auto ping = [&](RawPeer& p) {
    MessageBuffer m(MsgType::UDP_PING);
    m.WriteInt(111);
    m.WriteLong(4242);
    Send(p, m);
    Pump();
  };
  // The key from another address: no echo, the seat stays where it is.
  ping(*a2);
  EXPECT_TRUE(OfType(*a2, MsgType::UDP_PING).empty());
  EXPECT_EQ(host->player(0)->udpEndPoint, a->ep());
  // From the seat itself, even after the match: echoed.
  ping(*a);
  auto echo = OfType(*a, MsgType::UDP_PING);
  ASSERT_EQ(echo.size(), 1u);
  auto bd = Body(echo[0]);
  EXPECT_EQ(bd.ReadInt(), 111);
  EXPECT_EQ(bd.ReadLong(), 4242);
}

// Someone who read a player's key off the wire cannot play, start or take the seat from another
// address once the match runs; undefined action values are not stored.
TEST_F(HostFixture, AKeyFromAnotherAddressOrAnUndefinedActionChangesNothing) {
  auto a = Peer(1), b = Peer(2), thief = Peer(7);
  Join(*a, 111);
  Join(*b, 222);
  Start(*thief, 111);
  EXPECT_EQ(host->state(), LogicServerState::WaitPlayer);
  Start(*a, 111);
  ASSERT_EQ(host->state(), LogicServerState::Runing);
  Action(*thief, 222, 1, KeyAction::FIRE_GO);
  Action(*b, 222, 1, static_cast<KeyAction>(7));
  Action(*a, 111, 0, static_cast<KeyAction>(0));
  Join(*thief, 222);  // the lobby is closed: no seat moves
  EXPECT_EQ(host->player(1)->udpEndPoint, b->ep());
  for (int t = 0; t < 3; ++t) host->Tick();
  auto frames = host->closedFrames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], LogicFrame{});
}

// The hosting device joins over loopback a moment after its host opens; joins from others that
// come first wait for it, so it is always slot 0 with the start button.
TEST_F(HostFixture, JoinsBeforeTheHostingDeviceWaitForItsSeat) {
  constexpr int kDevice = 150000077;
  host->SetHostPlayerKey(kDevice);
  std::vector<std::unique_ptr<RawPeer>> early;
  for (int i = 0; i < 3; ++i) {
    early.push_back(Peer(i + 1));
    for (int k = 0; k < 3; ++k) Join(*early.back(), 300 + i);  // a loop of joins
  }
  EXPECT_EQ(host->GetPlayerCount(), 0);
  for (auto& p : early) EXPECT_TRUE(OfType(*p, MsgType::SC_JOIN).empty());
  auto device = std::make_unique<RawPeer>(*net, 0x7F000001, 17787);
  Join(*device, kDevice);
  auto r = OfType(*device, MsgType::SC_JOIN);
  ASSERT_EQ(r.size(), 1u);
  auto bd = Body(r[0]);
  bd.ReadInt();
  EXPECT_EQ(bd.ReadByte(), 0);
  EXPECT_EQ(bd.ReadByte(), 1);
  EXPECT_EQ(host->hostPlayerKey(), kDevice);
  // Then the waiting ones, one seat each, none of them host player.
  EXPECT_EQ(host->GetPlayerCount(), 4);
  for (auto& p : early) {
    auto j = OfType(*p, MsgType::SC_JOIN);
    ASSERT_EQ(j.size(), 1u);
    auto b = Body(j[0]);
    b.ReadInt();
    b.ReadByte();
    EXPECT_EQ(b.ReadByte(), 0);
  }
}

TEST_F(HostFixture, JoinsAreRateLimitedPerAddressAndOneAddressTakesOneSeat) {
  auto guesser = Peer(5);
  int answers = 0, seated = 0;
  for (int k = 0; k < 40; ++k) {
    Join(*guesser, 400 + k);
    for (auto& m : OfType(*guesser, MsgType::SC_JOIN)) {
      ++answers;
      seated += CodeOf(m) == ErrorCode::GOOD;
    }
  }
  EXPECT_EQ(answers, LocalServerLogic::kJoinsPerWindow);
  EXPECT_EQ(seated, 1);
  EXPECT_EQ(host->GetPlayerCount(), 1);
  // Another address is not held back by it.
  auto other = Peer(6);
  Join(*other, 999);
  EXPECT_EQ(OfType(*other, MsgType::SC_JOIN).size(), 1u);
}

TEST_F(HostFixture, WaitingHostAnnouncesItsKeyAndName) {
  engine::Settings::Instance().Set("lan.announceTarget", "10.0.0.99");
  RawPeer listener(*net, 0x0A000063, 17787);
  LanLinks::hooks().deviceModelName = [] { return std::string("box"); };
  host->Announce();
  auto got = listener.Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].getId(), -1);
  EXPECT_EQ(TypeOf(got[0]), MsgType::CS_SERVER_ADDRESS);
  auto bd = Body(got[0]);
  EXPECT_EQ(bd.ReadInt(), kHostKey);
  engine::Settings::Instance().Reset();
}

// ---- client ----

namespace {

class ClientFixture : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    UseAddress(kClientAddr);
    client = std::make_unique<LocalClientLogic>();
    client->Init();
    ASSERT_TRUE(client->isWork());
    auto& h = LanLinks::hooks();
    h.updateServerList = [this] { ++refreshes; };
    feed->setPlayerId = [this](int id) { calls.push_back("player " + std::to_string(id)); };
    feed->addRole = [this](int id, const std::string& l) {
      calls.push_back("role " + std::to_string(id) + (l.empty() ? "" : " " + l));
    };
    h.playerNames = [this](const std::vector<std::pair<int, std::string>>& names) {
      std::string c = "names";
      for (auto& [id, name] : names) c += " " + std::to_string(id) + "=" + name;
      calls.push_back(c);
    };
    h.openControls = [this](bool s) { calls.push_back(std::string("controls ") + (s ? "start" : "nostart")); };
    feed->startGame = [this] { calls.push_back("start"); };
    h.popupText = [this](const std::string& k) { calls.push_back("popup " + k); };
    feed->addLogicFrames = [this](const std::vector<LogicFrame>& f) { batches.push_back(f); };
    h.majorEvent = [this](const std::string& e) { calls.push_back("event " + e); };
    host = std::make_unique<RawPeer>(*net, kHostAddr, 17789);
  }
  void TearDown() override {
    client.reset();
    NetFixture::TearDown();
  }
  // Feeds a message to the client's stream as if it came from `from`, runs it and the main queue.
  void Deliver(MessageBuffer m, const lan::IPEndPoint& from, bool reliable = true) {
    m.setId(reliable ? ids[from.ToString()]++ : -1);
    client->stream()->OnDatagram(m.Bytes().data(), m.Bytes().size(), from);
    client->stream()->Pass(now += 10);
    engine::MainThreadQueue::Instance().RunFrame(1e9);
  }
  void Announce(const lan::IPEndPoint& from, int key, const std::string& name) {
    MessageBuffer m(MsgType::CS_SERVER_ADDRESS);
    m.WriteInt(key);
    m.WriteString(name);
    Deliver(m, from, false);
  }
  MessageBuffer Join(int key, int slot, int hostPlayer, ErrorCode c = ErrorCode::GOOD) {
    MessageBuffer m(MsgType::SC_JOIN, c);
    m.WriteInt(key);
    m.WriteByte(slot);
    m.WriteByte(hostPlayer);
    return m;
  }
  MessageBuffer Frames(int key, int number, std::vector<int> frameIds) {
    MessageBuffer m(MsgType::SC_LOGIC_FRAME);
    m.WriteInt(key);
    m.WriteInt(number);
    m.WriteInt(static_cast<int>(frameIds.size()));
    for (int id : frameIds) {
      LogicFrame f;
      f.id = id;
      m.WriteLogicFrame(f);
    }
    return m;
  }
  std::vector<MessageBuffer> SentToHost() {
    std::vector<MessageBuffer> out;
    for (auto& m : host->Drain())
      if (TypeOf(m) != MsgType::SET_HIT_MSG) out.push_back(m);
    return out;
  }

  std::unique_ptr<LocalClientLogic> client;
  std::unique_ptr<RawPeer> host;
  lan::IPEndPoint hostEp{kHostAddr, 17789};
  std::map<std::string, int> ids;
  std::vector<std::string> calls;
  std::vector<std::vector<LogicFrame>> batches;
  int refreshes = 0;
  int64_t now = 0;
};

}  // namespace

TEST_F(ClientFixture, AnnouncementsKeepOneEntryPerSender) {
  for (int i = 0; i < 10; ++i) Announce(hostEp, kHostKey, "box");
  EXPECT_EQ(client->ServerListCopy().size(), 1u);
  EXPECT_EQ(refreshes, 1);
  Announce(hostEp, kHostKey + 1, "box2");  // a restarted host: new key, same entry, no refresh
  auto list = client->ServerListCopy();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].hostKey, kHostKey + 1);
  EXPECT_EQ(list[0].hostId, "10.0.0.1:17789");
  EXPECT_EQ(list[0].hostName, "box2");
  EXPECT_EQ(refreshes, 1);
}

TEST_F(ClientFixture, SelectServerJoinsOnlyListedHosts) {
  client->SelectServer("10.0.0.1:17789");
  EXPECT_TRUE(SentToHost().empty());
  EXPECT_FALSE(client->hasChosenHost());
  EXPECT_EQ(calls, std::vector<std::string>{"event Wifi Game Address Valid"});
  Announce(hostEp, kHostKey, "box");
  client->SelectServer("10.0.0.1:17789");
  auto sent = SentToHost();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(TypeOf(sent[0]), MsgType::CS_JOIN);
  auto bd = Body(sent[0]);
  EXPECT_EQ(bd.ReadInt(), client->clientKey());
  EXPECT_EQ(client->chosenHostKey(), kHostKey);
}

TEST_F(ClientFixture, JoinRepliesFromTheChosenHostOnly) {
  Announce(hostEp, kHostKey, "box");
  client->SelectServer("10.0.0.1:17789");
  calls.clear();
  Deliver(Join(kHostKey + 5, 0, 1), hostEp);                        // another host's key
  Deliver(Join(kHostKey, 0, 1), {0x0A0000AA, 17789});                // right key, wrong sender
  Deliver(Join(kHostKey, 0, 1, ErrorCode::PLAYER_FULL), hostEp);    // refusal: ignored
  EXPECT_TRUE(calls.empty());
  Deliver(Join(kHostKey, 0, 1), hostEp);
  EXPECT_EQ(calls, (std::vector<std::string>{"player 1", "role 1 本机", "controls start"}));
  calls.clear();
  Deliver(Join(kHostKey, 2, 0, ErrorCode::REJOIN), hostEp);
  EXPECT_EQ(calls, (std::vector<std::string>{"player 3", "role 3 本机", "controls nostart"}));
  // Slot 0 is player 1: its inputs go out as slot 0.
  SentToHost();
  client->c2sKeyAction(1, KeyAction::REDIR);
  auto sent = SentToHost();
  ASSERT_EQ(sent.size(), 1u);
  auto bd = Body(sent[0]);
  EXPECT_EQ(bd.ReadInt(), client->clientKey());
  EXPECT_EQ(bd.ReadByte(), 0);
  EXPECT_EQ(bd.ReadByte(), 3);
}

TEST_F(ClientFixture, OtherJoinsListsAndStartFromTheChosenHost) {
  Announce(hostEp, kHostKey, "box");
  client->SelectServer("10.0.0.1:17789");
  calls.clear();
  MessageBuffer other(MsgType::SC_OTHER_JOIN);
  other.WriteInt(kHostKey);
  other.WriteByte(4);
  Deliver(other, hostEp);
  MessageBuffer list(MsgType::SC_UPDATE_PLAYER_LIST);
  list.WriteInt(kHostKey);
  list.WriteInt(2);
  list.WriteByte(0);
  list.WriteString("a");
  list.WriteByte(4);
  list.WriteString("b");
  Deliver(list, hostEp);
  MessageBuffer start(MsgType::SC_START, ErrorCode::PLAYER_LOW);  // result codes are not examined
  start.WriteInt(kHostKey);
  Deliver(start, hostEp);
  // The list names each seat by the name its device joined with.
  EXPECT_EQ(calls, (std::vector<std::string>{"role 5", "names 1=a 5=b", "role 1", "role 5", "start", "popup popup.06"}));
}

// The last joiner hears its seat, the player list and the start in one go when a lost reply is
// sent again. The real match session must still start with every seat, in the order every other
// device plays them, however late the main thread runs the role additions.
TEST_F(ClientFixture, SeatsAndStartInOneBurstStartTheMatchWithEverySeatInPlayingOrder) {
  engine::TestClock clock;
  SetUpTestMatchSession(clock);
  GameLogic& gl = GameLogic::Instance();
  gl.manualLogic = true;
  gl.CreateAsLanClient();
  LanLinks::ResetForTests();
  feed.reset();  // the real match session takes its calls

  Announce(hostEp, kHostKey, "box");
  client->SelectServer("10.0.0.1:17789");
  MessageBuffer list(MsgType::SC_UPDATE_PLAYER_LIST);
  list.WriteInt(kHostKey);
  list.WriteInt(3);
  for (int slot = 0; slot < 3; ++slot) {
    list.WriteByte(slot);
    list.WriteString("p");
  }
  MessageBuffer start(MsgType::SC_START);
  start.WriteInt(kHostKey);
  for (MessageBuffer m : {Join(kHostKey, 2, 0), list, start}) {
    m.setId(ids[hostEp.ToString()]++);
    client->stream()->OnDatagram(m.Bytes().data(), m.Bytes().size(), hostEp);
  }
  client->stream()->Pass(now += 10);
  EXPECT_FALSE(gl.startGame) << "started before the seats were in the match";
  engine::MainThreadQueue::Instance().RunFrame(1e9);

  ASSERT_TRUE(gl.startGame);
  std::vector<int> order;
  for (const Role* r : gl._roleList) order.push_back(r->_id);
  EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(gl.getPlayerId(), 3);

  // Left before the queued start ran: the next LAN game is not started by it.
  gl.Clear();
  client->Clean();
  Announce(hostEp, kHostKey, "box");
  client->SelectServer("10.0.0.1:17789");
  start.setId(ids[hostEp.ToString()]++);
  client->stream()->OnDatagram(start.Bytes().data(), start.Bytes().size(), hostEp);
  client->stream()->Pass(now += 10);
  engine::MainThreadQueue::Instance().RunFrame(1e9);
  EXPECT_FALSE(gl.startGame);
  TearDownTestMatchSession();
}

TEST_F(ClientFixture, StaleFrameMessagesAreDroppedWholeAndCleanStartsAgain) {
  Announce(hostEp, kHostKey, "box");
  client->SelectServer("10.0.0.1:17789");
  for (int n = 1; n <= 7; ++n) Deliver(Frames(kHostKey, n, {n - 1}), hostEp);
  EXPECT_EQ(client->preFrameDataId(), 7);
  batches.clear();
  Deliver(Frames(kHostKey, 7, {6}), hostEp);
  Deliver(Frames(kHostKey, 3, {2}), hostEp);
  EXPECT_TRUE(batches.empty());
  Deliver(Frames(kHostKey, 8, {7, 6, 5}), hostEp);  // accepted though two frames are known
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].size(), 3u);
  EXPECT_EQ(batches[0][0].id, 7);
  client->Clean();
  EXPECT_TRUE(client->ServerListCopy().empty());
  Announce(hostEp, kHostKey, "box");
  client->SelectServer("10.0.0.1:17789");
  batches.clear();
  Deliver(Frames(kHostKey, 1, {0}), hostEp);
  EXPECT_EQ(batches.size(), 1u);
}

TEST_F(ClientFixture, JoinByAddressLearnsTheKeyFromTheFirstReply) {
  EXPECT_FALSE(client->SelectServerByAddress("not an address"));
  ASSERT_TRUE(client->SelectServerByAddress("10.0.0.1"));
  EXPECT_EQ(client->chosenEndPoint(), hostEp);
  auto sent = SentToHost();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(TypeOf(sent[0]), MsgType::CS_JOIN);
  calls.clear();
  Deliver(Join(kHostKey, 1, 0), {0x0A0000AA, 17789});  // not from that endpoint: no key learned
  EXPECT_EQ(client->chosenHostKey(), 0);
  Deliver(Join(kHostKey, 1, 0), hostEp);
  EXPECT_EQ(client->chosenHostKey(), kHostKey);
  EXPECT_EQ(calls, (std::vector<std::string>{"player 2", "role 2 本机", "controls nostart"}));
}

TEST_F(ClientFixture, SendsWithoutAChosenHostAreReportedAndGoNowhere) {
  LogCatcher log;
  client->StartGame();
  client->c2sKeyAction(1, KeyAction::FIRE_GO);
  EXPECT_TRUE(SentToHost().empty());
  EXPECT_EQ(log.count("no host chosen"), 2u);
}

TEST_F(ClientFixture, LocalServerIsJoinedOverLoopbackWithTheClientsOwnKey) {
  feed->deviceHostKey = [] { return kHostKey; };
  client->SelectLocalServer();
  EXPECT_EQ(client->chosenEndPoint(), lan::IPEndPoint::Loopback(17789));
  EXPECT_EQ(client->chosenHostKey(), kHostKey);
  // The announced host key never doubles as this device's player key.
  EXPECT_NE(client->clientKey(), kHostKey);
  EXPECT_GE(client->clientKey(), 100000000);
  EXPECT_LT(client->clientKey(), 200000000);
}

// A host bound to one address is not on loopback: the device's own client joins it there.
TEST_F(ClientFixture, LocalServerBoundToOneAddressIsJoinedAtThatAddress) {
  feed->deviceHostKey = [] { return kHostKey; };
  auto& s = engine::Settings::Instance();
  struct Case {
    const char* bind;
    lan::IPEndPoint want;
  };
  for (const Case& c : {Case{"10.0.0.2", {kClientAddr, 17789}}, Case{"127.0.0.1", lan::IPEndPoint::Loopback(17789)},
                        Case{"0.0.0.0", lan::IPEndPoint::Loopback(17789)}}) {
    s.Set("lan.bindAddress", c.bind);
    client->SelectLocalServer();
    EXPECT_EQ(client->chosenEndPoint(), c.want) << c.bind;
  }
  s.Set("lan.bindAddress", "0.0.0.0");
}

// The echo of the client's own ping gives the round trip; a stamp that cannot be one of its
// own (ahead of its clock, or negative, which would overflow the difference) is dropped.
TEST_F(ClientFixture, PingEchoPublishesTheRoundTripAndDropsForeignStamps) {
  ASSERT_TRUE(client->SelectServerByAddress("10.0.0.1"));
  FpsCounter::ResetForTests();
  client->udpPing();
  auto sent = SentToHost();
  ASSERT_FALSE(sent.empty());
  MessageBuffer ping = sent.back();
  ASSERT_EQ(TypeOf(ping), MsgType::UDP_PING);
  Deliver(ping, hostEp);
  EXPECT_GE(FpsCounter::udpPing, 0);
  EXPECT_LT(FpsCounter::udpPing, 10000);
  for (int64_t stamp : {INT64_MIN, int64_t{-1}, INT64_MAX, int64_t{1} << 40}) {
    FpsCounter::udpPing = -7;
    MessageBuffer echo(MsgType::UDP_PING);
    echo.WriteInt(client->clientKey());
    echo.WriteLong(stamp);
    Deliver(echo, hostEp);
    EXPECT_EQ(FpsCounter::udpPing, -7) << stamp;
  }
}

// Every message either side handles, cut at every length: dropped with a log line, nothing
// crashes, and the stream still hands on the next message.
TEST_F(ClientFixture, EveryMessageTruncatedAtEveryLengthIsDropped) {
  Announce(hostEp, kHostKey, "box");
  client->SelectServer("10.0.0.1:17789");
  LocalServerLogic server;  // at 10.0.0.2:17789 beside the client
  server.SetHostKey(kHostKey);
  std::vector<MessageBuffer> full = {Join(kHostKey, 0, 1), Frames(kHostKey, 1, {0, 1})};
  MessageBuffer list(MsgType::SC_UPDATE_PLAYER_LIST);
  list.WriteInt(kHostKey);
  list.WriteInt(1);
  list.WriteByte(0);
  list.WriteString("name");
  full.push_back(list);
  MessageBuffer other(MsgType::SC_OTHER_JOIN);
  other.WriteInt(kHostKey);
  other.WriteByte(1);
  full.push_back(other);
  MessageBuffer ping(MsgType::UDP_PING);
  ping.WriteInt(1);
  ping.WriteLong(2);
  full.push_back(ping);
  MessageBuffer cj(MsgType::CS_JOIN);
  cj.WriteInt(5);
  cj.WriteString("x");
  full.push_back(cj);
  MessageBuffer ann(MsgType::CS_SERVER_ADDRESS);
  ann.WriteInt(kHostKey);
  ann.WriteString("box");
  full.push_back(ann);
  // Huge counts and unknown types.
  MessageBuffer hugeList(MsgType::SC_UPDATE_PLAYER_LIST);
  hugeList.WriteInt(kHostKey);
  hugeList.WriteInt(0x7FFFFFFF);
  MessageBuffer hugeFrames(MsgType::SC_LOGIC_FRAME);
  hugeFrames.WriteInt(kHostKey);
  hugeFrames.WriteInt(100);
  hugeFrames.WriteInt(0x40000000);
  MessageBuffer hugeName(MsgType::CS_JOIN);
  hugeName.WriteInt(5);
  hugeName.WriteInt(0x7FFFFFFF);
  LogCatcher log;
  size_t expected = 0;
  auto feedBoth = [&](const std::vector<uint8_t>& bytes) {
    MessageBuffer m(bytes);
    Deliver(m, hostEp);
    MessageBuffer s(bytes);
    s.setId(ids["srv"]++);
    server.stream()->OnDatagram(s.Bytes().data(), s.Bytes().size(), {kClientAddr, 17787});
    server.stream()->Pass(now);
  };
  for (auto& m : full)
    for (int len = MessageBuffer::HeadSize; len < m.Size(); ++len) {
      std::vector<uint8_t> cut(m.Bytes().begin(), m.Bytes().begin() + len);
      feedBoth(cut);
    }
  for (auto* m : {&hugeList, &hugeFrames, &hugeName}) feedBoth(m->Bytes());
  for (int t : {0, 2, 7, 12, 16, 99, 255}) {
    MessageBuffer u(static_cast<MsgType>(t));
    u.WriteInt(kHostKey);
    feedBoth(u.Bytes());
  }
  expected = client->stream()->droppedDatagrams() + server.stream()->droppedDatagrams();
  EXPECT_GT(expected, 20u);
  // Counted, and told in a line or two per stream rather than one each.
  EXPECT_LE(log.lines().size(), 4u);
  for (auto& l : log.lines()) EXPECT_TRUE(l.find("LocalClientLogic#") == 0 || l.find("LocalServerLogic#") == 0) << l;
  // Both still work.
  // Each failing handler abandoned the rest of its pass; later passes work the backlog off.
  batches.clear();
  Deliver(Frames(kHostKey, 1, {0}), hostEp);  // the huge-count message left no trace
  for (int i = 0; i < 200 && batches.empty(); ++i) client->stream()->Pass(now += 10);
  EXPECT_EQ(batches.size(), 1u);
}

// Forged host messages (the host's address, the host's key) leave no trace: single-sent ones are
// not the host's word, and a frame message that does not continue the frames this device has, or
// carries more than five, changes nothing; the real host's next message is taken as usual.
TEST_F(ClientFixture, ForgedFrameMessagesAreDroppedBeforeAnythingIsKept) {
  Announce(hostEp, kHostKey, "box");
  client->SelectServer("10.0.0.1:17789");
  for (int n = 1; n <= 4; ++n) Deliver(Frames(kHostKey, n, {n - 1}), hostEp);
  batches.clear();
  std::vector<int> many;
  for (int id = 1999; id >= 0; --id) many.push_back(id);
  struct Case {
    const char* what;
    MessageBuffer msg;
    bool reliable;
  };
  std::vector<Case> cases = {
      {"single-sent continuation", Frames(kHostKey, 5, {4}), false},
      {"frames 0 to 1999", Frames(kHostKey, 2000, many), true},
      {"number 0x7fffffff", Frames(kHostKey, 0x7FFFFFFF, {4}), true},
      {"far ahead", Frames(kHostKey, 41, {40, 39}), true},
      {"no frames", Frames(kHostKey, 5, {}), true},
      {"ids not one apart", Frames(kHostKey, 6, {5, 3}), true},
      {"number not one past the newest", Frames(kHostKey, 9, {4}), true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Deliver(c.msg, hostEp, c.reliable);
    EXPECT_TRUE(batches.empty());
    EXPECT_EQ(client->preFrameDataId(), 4);
    EXPECT_EQ(client->newestFrameId(), 3);
  }
  Deliver(Frames(kHostKey, 5, {4, 3, 2, 1, 0}), hostEp);
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(client->newestFrameId(), 4);
}

TEST_F(ClientFixture, ServerListIsCappedAndForgetsHostsThatStopAnnouncing) {
  for (uint32_t i = 0; i < 40; ++i) Announce({0x0A000100u + i, 17789}, kHostKey + static_cast<int>(i), "box");
  auto list = client->ServerListCopy();
  ASSERT_EQ(list.size(), LocalClientLogic::kMaxServers);
  EXPECT_EQ(list.front().hostId, "10.0.1.0:17789");  // the first ones stay; newcomers wait
  client->ExpireServers(list.front().lastSeenMs + LocalClientLogic::kServerExpiryMs);
  EXPECT_EQ(client->ServerListCopy().size(), LocalClientLogic::kMaxServers);
  client->ExpireServers(list.back().lastSeenMs + LocalClientLogic::kServerExpiryMs + 1);
  EXPECT_TRUE(client->ServerListCopy().empty());
  Announce({0x0A000199u, 17789}, kHostKey, "box");
  EXPECT_EQ(client->ServerListCopy().size(), 1u);
}

TEST_F(ClientFixture, AChosenHostThatFallsSilentIsLeftOnce) {
  int left = 0;
  LanLinks::hooks().hostLeft = [&] { ++left; };
  Announce(hostEp, kHostKey, "box");
  client->SelectServer("10.0.0.1:17789");
  Deliver(Join(kHostKey, 1, 0), hostEp);
  // Another peer going silent is not the host.
  Deliver(Frames(kHostKey, 1, {0}), {0x0A000055, 17789});
  for (int i = 0; i < 99; ++i) Deliver(Frames(kHostKey, i + 2, {i + 1}), hostEp);
  EXPECT_EQ(left, 0);
  client->stream()->Pass(now += 10000);
  engine::MainThreadQueue::Instance().RunFrame(1e9);
  EXPECT_EQ(left, 1);
  EXPECT_FALSE(client->hasChosenHost());
  client->stream()->Pass(now += 20000);
  engine::MainThreadQueue::Instance().RunFrame(1e9);
  EXPECT_EQ(left, 1);
}

TEST_F(HostFixture, ASilentClientsSeatPlaysOnWithoutInputAndCanComeBackInTheLobby) {
  auto a = Peer(1), b = Peer(2);
  Join(*a, 111);
  Join(*b, 222);
  // A keeps talking, B does not, for ten seconds.
  for (int i = 0; i < 1010; ++i) {
    MessageBuffer m(MsgType::UDP_PING);
    m.WriteInt(111);
    m.WriteLong(1);
    Send(*a, m);
    Pump();
  }
  ASSERT_TRUE(host->player(1).has_value());
  EXPECT_FALSE(host->player(1)->hasEndPoint);
  EXPECT_TRUE(host->player(1)->departed);
  EXPECT_TRUE(host->player(0)->hasEndPoint);
  EXPECT_EQ(host->GetPlayerCount(), 2);  // the role stays
  // Nothing more goes to B.
  b->Drain();
  host->Tick();
  host->Tick();
  host->Tick();
  Pump();
  EXPECT_TRUE(b->Drain().empty());
  // Back in the lobby with its key: its old seat.
  Join(*b, 222);
  auto re = OfType(*b, MsgType::SC_JOIN);
  ASSERT_EQ(re.size(), 1u);
  EXPECT_EQ(CodeOf(re[0]), ErrorCode::REJOIN);
  EXPECT_TRUE(host->player(1)->hasEndPoint);
}
