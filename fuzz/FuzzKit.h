// Set-up shared by the LAN fuzz targets: an in-memory network, manual streams, quiet logs, and
// only the device's identity behind the LAN port and its match feed (the match session and the
// front end are not there: those calls do nothing).
#pragma once
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "lan/LanLinks.h"
#include "lan/MatchFeed.h"
#include "lan/MsgStreamCtrl.h"
#include "lan/TestNetwork.h"

namespace fuzzkit {

// The match session the LAN code feeds: it takes nothing, and the device's key is fixed.
struct NoMatch final : MatchFeed {
  void SetPlayerId(int) override {}
  void AddRole(int, const std::string&) override {}
  void StartGame() override {}
  void AddLogicFrames(const std::vector<LogicFrame>&) override {}
  int NowFrame() override { return 0; }
  int DeviceHostKey() override { return 123456789; }
};

inline std::shared_ptr<lan::TestNetwork>& Net() {
  static std::shared_ptr<lan::TestNetwork> net = [] {
    engine::Log::SetEcho(false);
    MsgStreamCtrl::SetManualForTests(true);
    LanLinks::Hooks h;
    h.deviceModelName = [] { return std::string("fuzz"); };
    LanLinks::Install(h);
    auto n = lan::TestNetwork::Create();
    n->SetTap([](const lan::TestNetwork::Datagram&) { return false; });  // nothing is delivered
    lan::SetSocketFactory(n->FactoryAt(0x0A000001));
    return n;
  }();
  return net;
}

// The targets keep one stream (or host and client) for the whole run, so anything that grows
// with what was received shows here: every store must stay within its limits after each input.
inline void CheckBounds(MsgStreamCtrl& s) {
  std::lock_guard<std::recursive_mutex> g(s.lock());
  const StreamLimits& lim = s.limits();
  auto* send = s.sendStore();
  auto* recv = s.recvStore();
  if (!send || !recv) return;
  if (s.peerCount() > lim.peers || recv->peerCount() > lim.peers || send->dataCount() > lim.peers * lim.sentPerPeer ||
      recv->heldBytes() > lim.peers * lim.heldBytesPerPeer)
    __builtin_trap();
}

}  // namespace fuzzkit

// The feed of the LAN code, in place of the match session's (lan/MatchFeed.cpp is not built here):
// one fuzz target is one file, so these are defined once per program.
namespace matchfeed {
MatchFeed& Feed() {
  static fuzzkit::NoMatch feed;
  return feed;
}
void SetForTests(MatchFeed*) {}
}  // namespace matchfeed
