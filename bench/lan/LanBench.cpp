// Costs of the LAN protocol: encoding and parsing a frame message, one reliable message through a
// stream pair, and the traffic of a simulated match (bytes per second per player, on virtual time
// over the in-memory network).
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "lan/LanLinks.h"
#include "lan/LocalClientLogic.h"
#include "lan/LocalServerLogic.h"
#include "lan/MatchFeed.h"
#include "lan/MessageBuffer.h"
#include "lan/MsgStreamCtrl.h"
#include "lan/TestNetwork.h"

namespace {

// Three ints go first, the third being the number of frames that follow; the parse benchmark reads
// that count back to know how many frames to take. Changing the layout here means changing the
// reads there.
MessageBuffer FrameMessage() {
  MessageBuffer mb(MsgType::SC_LOGIC_FRAME);
  mb.WriteInt(123456789);
  mb.WriteInt(77);
  mb.WriteInt(5);
  // Ids run down from 100 to 96, and the second argument of Set cycles 0, 1, 2, 0, 1.
  for (int i = 0; i < 5; ++i) {
    LogicFrame f;
    f.id = 100 - i;
    f.Set(i, i % 3, KeyAction::FIRE_GO);
    mb.WriteLogicFrame(f);
  }
  return mb;
}

void BM_FrameMessageEncode(benchmark::State& st) {
  for (auto _ : st) {
    auto mb = FrameMessage();
    benchmark::DoNotOptimize(mb.Bytes().data());
  }
}
BENCHMARK(BM_FrameMessageEncode);

void BM_FrameMessageParse(benchmark::State& st) {
  // Built once outside the timed loop, so only parsing is measured.
  auto bytes = FrameMessage().Array();
  for (auto _ : st) {
    MessageBuffer mb(bytes.data(), bytes.size());
    // Reads must follow the order of the writes, starting just past the header.
    mb.MoveCursor(MessageBuffer::HeadSize);
    mb.ReadInt();
    mb.ReadInt();
    int n = mb.ReadInt();
    int sum = 0;
    for (int i = 0; i < n; ++i) sum += mb.ReadLogicFrame().id;
    // The sum is 100 + 99 + 98 + 97 + 96 = 490; handing it over keeps the compiler from dropping
    // the reads.
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_FrameMessageParse);

// Declared first in each benchmark, so it is destroyed last, once the streams are gone. The log
// echo stays off afterwards.
struct Quiet {
  Quiet() {
    engine::Log::SetEcho(false);
    MsgStreamCtrl::SetManualForTests(true);
  }
  ~Quiet() {
    lan::SetSocketFactory(nullptr);
    MsgStreamCtrl::SetManualForTests(false);
    LanLinks::ResetForTests();
  }
};

// One reliable message from A to B, delivered and acknowledged (the ack handed on at A).
void BM_ReliableRoundTrip(benchmark::State& st) {
  Quiet q;
  auto net = lan::TestNetwork::Create();
  MsgStreamCtrl a, b;
  // The factory is shared by the process, so each end's address is installed just before that end
  // is set up.
  lan::SetSocketFactory(net->FactoryAt(0x0A000001));
  a.initManual(17789, "A#");
  lan::SetSocketFactory(net->FactoryAt(0x0A000002));
  b.initManual(17787, "B#");
  int got = 0;
  b.SubscribeNetMsgCmd([&](MsgType, ErrorCode, MessageBuffer&, const lan::IPEndPoint&) { ++got; });
  int64_t now = 0;
  lan::IPEndPoint epB{0x0A000002, 17787};
  for (auto _ : st) {
    MessageBuffer m(MsgType::CS_ACTION);
    m.WriteInt(1);
    a.sendMessageBuffer(epB, m);
    // B goes first so that its ack is there for A in the same pass. The time passed in stays 0
    // throughout.
    b.Pump(now);
    a.Pump(now);
  }
  st.counters["delivered"] = got;
}
BENCHMARK(BM_ReliableRoundTrip)->Iterations(20000);

// The match session the clients feed, standing in for as long as it lives: it takes nothing.
struct NoMatch : MatchFeed {
  NoMatch() { matchfeed::SetForTests(this); }
  ~NoMatch() override { matchfeed::SetForTests(nullptr); }
  void SetPlayerId(int) override {}
  void AddRole(int, const std::string&) override {}
  void StartGame() override {}
  void AddLogicFrames(const std::vector<LogicFrame>&) override {}
  int NowFrame() override { return 0; }
  int DeviceHostKey() override { return 0; }
};

// A match of `players` devices for 10 s of virtual time: the host ticks every 20 ms, every
// stream is pumped every millisecond, and each player presses about twice a second.
void BM_MatchTrafficPerPlayer(benchmark::State& st) {
  const int players = static_cast<int>(st.range(0));
  Quiet q;
  double hostBps = 0, clientBps = 0;
  for (auto _ : st) {
    auto net = lan::TestNetwork::Create();
    auto& h = LanLinks::hooks();
    NoMatch feed;  // frames and the start go nowhere
    h.popupText = [](const std::string&) {};
    h.majorEvent = [](const std::string&) {};
    lan::SetSocketFactory(net->FactoryAt(0x0A000001));
    LocalServerLogic host;
    host.SetHostKey(150000000);
    host.SetHostPlayerKey(150000000);
    std::vector<std::unique_ptr<LocalClientLogic>> clients;
    for (int i = 0; i < players; ++i) {
      lan::SetSocketFactory(net->FactoryAt(0x0A000010u + i));
      clients.push_back(std::make_unique<LocalClientLogic>());
      clients.back()->SetClientKeyForTests(110000000 + i);
      clients.back()->Init();
      clients.back()->SelectServerByAddress("10.0.0.1:17789");
    }
    int64_t now = 0;
    auto pumpAll = [&](int ms) {
      for (int i = 0; i < ms; ++i) {
        ++now;
        host.stream()->Pump(now);
        for (auto& c : clients) c->stream()->Pump(now);
      }
    };
    pumpAll(50);
    clients[0]->StartGame();
    pumpAll(20);
    host.SendStart();
    const uint64_t h0 = host.stream()->bytesSent();
    std::vector<uint64_t> c0;
    for (auto& c : clients) c0.push_back(c->stream()->bytesSent());
    for (int tick = 0; tick < 500; ++tick) {
      host.Tick();
      if (tick % 25 == 0)
        for (auto& c : clients) c->c2sKeyAction(static_cast<int>(&c - &clients[0]) + 1, tick % 50 ? KeyAction::FIRE_GO : KeyAction::FIRE_STOP);
      pumpAll(20);
    }
    hostBps = (host.stream()->bytesSent() - h0) / 10.0 / players;
    double sum = 0;
    for (size_t i = 0; i < clients.size(); ++i) sum += clients[i]->stream()->bytesSent() - c0[i];
    clientBps = sum / 10.0 / players;
    engine::MainThreadQueue::Instance().Clear();
  }
  st.counters["host_Bps_per_player"] = hostBps;
  st.counters["client_Bps"] = clientBps;
}
BENCHMARK(BM_MatchTrafficPerPlayer)->Arg(3)->Arg(6)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
