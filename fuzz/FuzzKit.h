// Set-up shared by the LAN fuzz targets: an in-memory network, manual streams, quiet logs, and
// only the device's identity behind the LAN port (the match session and the front end are not
// there: those calls do nothing).
#pragma once
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "lan/LanLinks.h"
#include "lan/MsgStreamCtrl.h"
#include "lan/TestNetwork.h"

namespace fuzzkit {

inline std::shared_ptr<lan::TestNetwork>& Net() {
  static std::shared_ptr<lan::TestNetwork> net = [] {
    engine::Log::SetEcho(false);
    MsgStreamCtrl::SetManualForTests(true);
    LanLinks::Hooks h;
    h.deviceHostKey = [] { return 123456789; };
    h.deviceModelName = [] { return std::string("fuzz"); };
    h.nowFrame = [] { return 0; };
    LanLinks::Install(h);
    auto n = lan::TestNetwork::Create();
    n->SetTap([](const lan::TestNetwork::Datagram&) { return false; });  // nothing is delivered
    lan::SetSocketFactory(n->FactoryAt(0x0A000001));
    return n;
  }();
  return net;
}

}  // namespace fuzzkit
