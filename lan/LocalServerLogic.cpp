// LAN host (first cut: operations link, no socket yet).
#include "lan/LocalServerLogic.h"

#include "lan/MessageBuffer.h"
#include "lan/MsgStreamCtrl.h"

LocalServerLogic::LocalServerLogic() {}
LocalServerLogic::~LocalServerLogic() {}
void LocalServerLogic::OnDestroy() {}
void LocalServerLogic::Init() {}
bool LocalServerLogic::isWork() const { return false; }
void LocalServerLogic::SetHostKey(int nkey) { _hostKey = nkey; }
void LocalServerLogic::SetHostPlayerKey(int nkey) { _hostPlayerKey = nkey; }
void LocalServerLogic::GameOver() {}
void LocalServerLogic::SocketQuit() {}
int LocalServerLogic::GetPlayerCount() const { return 0; }
std::optional<LogicPlayer> LocalServerLogic::player(int) const { return std::nullopt; }
std::vector<LogicFrame> LocalServerLogic::closedFrames() const { return {}; }
void LocalServerLogic::OnNetMsgCmd(MsgType, ErrorCode, MessageBuffer&, const lan::IPEndPoint&) {}
bool LocalServerLogic::Tick() { return false; }
void LocalServerLogic::SendStart() {}
void LocalServerLogic::Announce() {}
void LocalServerLogic::SetManualThreadsForTests(bool) {}
