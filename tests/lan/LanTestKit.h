// Shared fixtures of the LAN tests: an in-memory network installed as the socket factory, manual
// streams, and a log catcher.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "lan/LanLinks.h"
#include "lan/MatchFeed.h"
#include "lan/MsgStreamCtrl.h"
#include "lan/TestNetwork.h"

namespace lantest {

constexpr uint32_t kHostAddr = 0x0A000001;    // 10.0.0.1
constexpr uint32_t kClientAddr = 0x0A000002;  // 10.0.0.2

// Stands in for the match session the LAN code feeds, for as long as it lives: each call goes to
// its function when one is set, and does nothing otherwise.
struct FeedStandIn : MatchFeed {
  FeedStandIn() { matchfeed::SetForTests(this); }
  ~FeedStandIn() override { matchfeed::SetForTests(nullptr); }
  FeedStandIn(const FeedStandIn&) = delete;
  FeedStandIn& operator=(const FeedStandIn&) = delete;
  void SetPlayerId(int id) override {
    if (setPlayerId) setPlayerId(id);
  }
  void AddRole(int id, const std::string& label) override {
    if (addRole) addRole(id, label);
  }
  void StartGame() override {
    if (startGame) startGame();
  }
  void AddLogicFrames(const std::vector<LogicFrame>& f) override {
    if (addLogicFrames) addLogicFrames(f);
  }
  int NowFrame() override { return nowFrame ? nowFrame() : 0; }
  int DeviceHostKey() override { return deviceHostKey ? deviceHostKey() : 0; }
  std::function<void(int)> setPlayerId;
  std::function<void(int, const std::string&)> addRole;
  std::function<void()> startGame;
  std::function<void(const std::vector<LogicFrame>&)> addLogicFrames;
  std::function<int()> nowFrame;
  std::function<int()> deviceHostKey;
};

// Catches error lines of the platform log.
class LogCatcher {
 public:
  LogCatcher() {
    _id = engine::Log::Subscribe([this](const std::string& m, const std::string&, engine::LogType t) {
      if (t != engine::LogType::Error) return;
      std::lock_guard<std::mutex> g(_lock);
      _lines.push_back(m);
    });
  }
  ~LogCatcher() { engine::Log::Unsubscribe(_id); }
  std::vector<std::string> lines() {
    std::lock_guard<std::mutex> g(_lock);
    return _lines;
  }
  size_t count(const std::string& part) {
    size_t n = 0;
    for (auto& l : lines()) n += l.find(part) != std::string::npos;
    return n;
  }

 private:
  int _id;
  std::mutex _lock;
  std::vector<std::string> _lines;
};

// Every stream opened inside the fixture lives on a fresh test network, in manual mode.
class NetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    net = lan::TestNetwork::Create();
    MsgStreamCtrl::SetManualForTests(true);
    UseAddress(kHostAddr);
    LanLinks::ResetForTests();
    feed = std::make_unique<FeedStandIn>();
    engine::MainThreadQueue::Instance().Clear();
  }
  void TearDown() override {
    feed.reset();
    lan::SetSocketFactory(nullptr);
    MsgStreamCtrl::SetManualForTests(false);
    LanLinks::ResetForTests();
    engine::MainThreadQueue::Instance().Clear();
    engine::Log::SetEcho(true);
  }
  void UseAddress(uint32_t a) { lan::SetSocketFactory(net->FactoryAt(a)); }
  std::shared_ptr<lan::TestNetwork> net;
  // The match session the LAN code under test feeds.
  std::unique_ptr<FeedStandIn> feed;
};

// Receives raw datagrams at a made-up endpoint (a peer that is only a socket).
struct RawPeer {
  RawPeer(lan::TestNetwork& net, uint32_t addr, int port) {
    std::string err;
    sock = net.Open(addr, port, err);
  }
  std::vector<MessageBuffer> Drain() {
    std::vector<MessageBuffer> out;
    std::vector<uint8_t> d;
    lan::IPEndPoint from;
    while (sock->Receive(d, from, 0)) out.emplace_back(d);
    return out;
  }
  void Send(const lan::IPEndPoint& to, const MessageBuffer& mb) {
    std::string err;
    sock->SendTo(to, mb.Bytes().data(), mb.Bytes().size(), err);
  }
  lan::IPEndPoint ep() const { return sock->LocalEndPoint(); }
  std::unique_ptr<lan::DatagramSocket> sock;
};

inline MsgType TypeOf(const MessageBuffer& m) { return static_cast<MsgType>(m.Bytes()[4]); }
inline ErrorCode CodeOf(const MessageBuffer& m) { return static_cast<ErrorCode>(m.Bytes()[5]); }
// The body reader of a received message: cursor past the head.
inline MessageBuffer Body(const MessageBuffer& m) {
  MessageBuffer b(m.Bytes());
  b.MoveCursor(MessageBuffer::HeadSize);
  return b;
}

}  // namespace lantest
