// LAN client (first cut: operations link, nothing is sent yet).
#include "lan/LocalClientLogic.h"

#include "lan/MessageBuffer.h"
#include "lan/MsgStreamCtrl.h"

namespace {
LocalClientLogic* g_instance = nullptr;
}

LocalClientLogic::LocalClientLogic() { g_instance = this; }
LocalClientLogic::~LocalClientLogic() {
  if (g_instance == this) g_instance = nullptr;
}
LocalClientLogic* LocalClientLogic::Instance() { return g_instance; }
void LocalClientLogic::OnDestroy() {}
void LocalClientLogic::Init() {}
bool LocalClientLogic::isWork() const { return false; }
void LocalClientLogic::SelectServer(const std::string&) {}
void LocalClientLogic::SelectLocalServer() {}
bool LocalClientLogic::SelectServerByAddress(const std::string&) { return false; }
void LocalClientLogic::JoinServer() {}
void LocalClientLogic::StartGame() {}
void LocalClientLogic::c2sKeyAction(int, KeyAction) {}
void LocalClientLogic::udpPing() {}
void LocalClientLogic::Clean() {}
void LocalClientLogic::SocketQuit() {}
std::vector<ServerInfo> LocalClientLogic::getServerList() const { return {}; }
int LocalClientLogic::clientKey() const { return 0; }
bool LocalClientLogic::hasChosenHost() const { return false; }
lan::IPEndPoint LocalClientLogic::chosenEndPoint() const { return {}; }
int LocalClientLogic::chosenHostKey() const { return 0; }
void LocalClientLogic::OnNetMsgCmd(MsgType, ErrorCode, MessageBuffer&, const lan::IPEndPoint&) {}
