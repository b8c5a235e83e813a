// The LAN client: server list, join, start, inputs and frame batches.
#include "lan/LocalClientLogic.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Settings.h"
#include "lan/FpsCounter.h"
#include "lan/LanLinks.h"
#include "lan/MatchFeed.h"
#include "lan/MessageBuffer.h"
#include "lan/MsgStreamCtrl.h"

namespace {

LocalClientLogic* g_instance = nullptr;

// This device's client key, drawn once per process from the system's random source. It is
// independent of the match session's key, which a hosting device announces to everyone.
int DrawClientKey() {
  static const int key = [] {
    std::random_device rd;
    std::uniform_int_distribution<int> d(100000000, 199999999);
    return d(rd);
  }();
  return key;
}

// Warnings about what came over the network: at most one a second, with a count of the rest, so
// a stream of bad messages cannot become a stream of log lines.
template <class... A>
void NetWarning(A&&... a) {
  static std::mutex lock;
  static std::chrono::steady_clock::time_point last{};
  static int suppressed = 0;
  std::lock_guard<std::mutex> g(lock);
  auto now = std::chrono::steady_clock::now();
  if (last != std::chrono::steady_clock::time_point{} && now - last < std::chrono::seconds(1)) {
    ++suppressed;
    return;
  }
  last = now;
  if (suppressed) engine::Log::Warning("LocalClientLogic# ", suppressed, " more like this in the last second");
  suppressed = 0;
  engine::Log::Warning(std::forward<A>(a)...);
}

}  // namespace

LocalClientLogic::LocalClientLogic() : _msgStreamCtrl(std::make_unique<MsgStreamCtrl>()) {
  g_instance = this;
  _msgStreamCtrl->SubscribeNetMsgCmd(
      [this](MsgType t, ErrorCode c, MessageBuffer& mb, const lan::IPEndPoint& ep) { OnNetMsgCmd(t, c, mb, ep); });
  _msgStreamCtrl->SubscribePeerGone([this](const lan::IPEndPoint& ep) { OnPeerGone(ep); });
  _stopwatch.Start();
}

void LocalClientLogic::Update() {
  int64_t now;
  {
    std::lock_guard<std::recursive_mutex> g(_lock);
    now = _stopwatch.ElapsedMilliseconds();
  }
  ExpireServers(now);
}

void LocalClientLogic::ExpireServers(int64_t nowMs) {
  std::lock_guard<std::mutex> g(_serverListLock);
  _serverInfoList.erase(std::remove_if(_serverInfoList.begin(), _serverInfoList.end(),
                                       [&](const ServerInfo& s) { return nowMs - s.lastSeenMs > kServerExpiryMs; }),
                        _serverInfoList.end());
}

// The chosen host went silent for the peer time-out (or its process ended): the match cannot go
// on, so the device leaves it rather than wait for frames that never come.
void LocalClientLogic::OnPeerGone(const lan::IPEndPoint& ep) {
  {
    std::lock_guard<std::recursive_mutex> g(_lock);
    if (!_hasCurEndPoint || !(ep == _curEndPoint)) return;
    _hasCurEndPoint = false;
    _curEndPoint = {};
    _curServerHostKey = 0;
    _learnHostKey = false;
  }
  engine::Log::Warning("LocalClientLogic# the host ", ep.ToString(), " is gone");
  engine::PostMain([] { LanLinks::HostLeft(); });
}

int LocalClientLogic::newestFrameId() const {
  std::lock_guard<std::recursive_mutex> g(_lock);
  return _newestFrameId;
}

LocalClientLogic::~LocalClientLogic() {
  SocketQuit();
  if (g_instance == this) g_instance = nullptr;
}

LocalClientLogic* LocalClientLogic::Instance() { return g_instance; }

void LocalClientLogic::OnDestroy() { SocketQuit(); }

void LocalClientLogic::Init() {
  int port = engine::Settings::Instance().GetInt("lan.clientPort", unPort::udpClient);
  _msgStreamCtrl->init(port, "LocalClientLogic#");
  std::lock_guard<std::recursive_mutex> g(_lock);
  _stopwatch.Start();
  t1 = _stopwatch.ElapsedMilliseconds();
}

bool LocalClientLogic::isWork() const { return _msgStreamCtrl->isWork(); }

int LocalClientLogic::clientKey() const { return _clientKey ? _clientKey.load() : DrawClientKey(); }

void LocalClientLogic::SelectServer(const std::string& key) {
  std::optional<ServerInfo> found;
  {
    std::lock_guard<std::mutex> g(_serverListLock);
    for (auto& s : _serverInfoList)
      if (s.hostId == key) found = s;
  }
  if (!found) {
    LanLinks::MajorEvent("Wifi Game Address Valid");
    return;
  }
  {
    std::lock_guard<std::recursive_mutex> g(_lock);
    _curServerHostKey = found->hostKey;
    _curEndPoint = found->endPoint;
    _hasCurEndPoint = true;
    _learnHostKey = false;
    _preFrameDataId = 0;
    _newestFrameId = -1;
  }
  JoinServer();
  LanLinks::MajorEvent("Join Wifi Game");
}

void LocalClientLogic::SelectLocalServer() {
  auto ep = _msgStreamCtrl->getUdpServerIPEndPoint();
  if (!ep) return;
  {
    std::lock_guard<std::recursive_mutex> g(_lock);
    _curEndPoint = *ep;
    _hasCurEndPoint = true;
    _learnHostKey = false;
    _curServerHostKey = matchfeed::Feed().DeviceHostKey();
    _preFrameDataId = 0;
    _newestFrameId = -1;
  }
  JoinServer();
}

bool LocalClientLogic::SelectServerByAddress(const std::string& address) {
  int port = engine::Settings::Instance().GetInt("lan.hostPort", unPort::udpServer);
  auto ep = lan::IPEndPoint::Parse(address, port);
  if (!ep) {
    engine::Log::Warning("LocalClientLogic# not an address: '", address, "'");
    return false;
  }
  {
    std::lock_guard<std::recursive_mutex> g(_lock);
    _curEndPoint = *ep;
    _hasCurEndPoint = true;
    _curServerHostKey = 0;
    _learnHostKey = true;
    _preFrameDataId = 0;
    _newestFrameId = -1;
  }
  JoinServer();
  LanLinks::MajorEvent("Join Wifi Game");
  return true;
}

void LocalClientLogic::SendToHost(MessageBuffer& mb, bool urgent) {
  lan::IPEndPoint ep;
  {
    std::lock_guard<std::recursive_mutex> g(_lock);
    if (!_hasCurEndPoint) {
      engine::Log::Write(engine::LogType::Error,
                         std::string("LocalClientLogic# no host chosen for ") +
                             MsgTypeName(static_cast<MsgType>(mb.Bytes()[4])),
                         engine::StackTrace());
      return;
    }
    ep = _curEndPoint;
  }
  // The client's own lock is released before the stream's is taken: handlers run under the
  // stream's lock and take the client's, so the other order would deadlock.
  _msgStreamCtrl->sendMessageBuffer(ep, mb, urgent);
}

void LocalClientLogic::JoinServer() {
  MessageBuffer mb(MsgType::CS_JOIN);
  mb.WriteInt(clientKey());
  mb.WriteString(lan::NetworkHostName());
  SendToHost(mb);
}

void LocalClientLogic::StartGame() {
  MessageBuffer mb(MsgType::CS_START);
  mb.WriteInt(clientKey());
  SendToHost(mb);
}

void LocalClientLogic::c2sKeyAction(int playerId, KeyAction act) {
  MessageBuffer mb(MsgType::CS_ACTION);
  mb.WriteInt(clientKey());
  mb.WriteByte(playerId - 1);
  mb.WriteKeyAction(act);
  // Every device plays it only once the host has it: a loss here is latency for everyone.
  SendToHost(mb, true);
}

void LocalClientLogic::udpPing() {
  MessageBuffer mb(MsgType::UDP_PING);
  mb.WriteInt(clientKey());
  int64_t now;
  {
    std::lock_guard<std::recursive_mutex> g(_lock);
    now = _stopwatch.ElapsedMilliseconds();
  }
  mb.WriteLong(now);
  SendToHost(mb);
}

void LocalClientLogic::Clean() {
  {
    std::lock_guard<std::recursive_mutex> g(_lock);
    _preFrameDataId = 0;
    _newestFrameId = -1;
    _curEndPoint = {};
    _hasCurEndPoint = false;
    _learnHostKey = false;
    _curServerHostKey = 0;
  }
  std::lock_guard<std::mutex> g(_serverListLock);
  _serverInfoList.clear();
}

void LocalClientLogic::SocketQuit() { _msgStreamCtrl->close(); }

std::vector<ServerInfo> LocalClientLogic::ServerListCopy() const {
  std::lock_guard<std::mutex> g(_serverListLock);
  return _serverInfoList;
}

bool LocalClientLogic::hasChosenHost() const {
  std::lock_guard<std::recursive_mutex> g(_lock);
  return _hasCurEndPoint;
}

lan::IPEndPoint LocalClientLogic::chosenEndPoint() const {
  std::lock_guard<std::recursive_mutex> g(_lock);
  return _curEndPoint;
}

int LocalClientLogic::chosenHostKey() const {
  std::lock_guard<std::recursive_mutex> g(_lock);
  return _curServerHostKey;
}

bool LocalClientLogic::FromChosenHost(const lan::IPEndPoint& from) const {
  std::lock_guard<std::recursive_mutex> g(_lock);
  return _hasCurEndPoint && from == _curEndPoint;
}

void LocalClientLogic::OnNetMsgCmd(MsgType msgCmd, ErrorCode errCode, MessageBuffer& msgBuf,
                                   const lan::IPEndPoint& anyip) {
  if (msgCmd == MsgType::CS_SERVER_ADDRESS) return OnAddServerInfo(msgBuf, anyip);
  bool known = msgCmd == MsgType::SC_JOIN || msgCmd == MsgType::SC_OTHER_JOIN ||
               msgCmd == MsgType::SC_UPDATE_PLAYER_LIST || msgCmd == MsgType::SC_START ||
               msgCmd == MsgType::SC_LOGIC_FRAME || msgCmd == MsgType::UDP_PING;
  if (!known) return;
  // Only the chosen host speaks to this client: anyone else on the network who learned the
  // announced key could otherwise inject frames or seat changes. And it speaks through the
  // reliable stream only (announcements aside): a forged single datagram, which needs no sequence
  // id, is never taken for the host's word.
  if (!FromChosenHost(anyip)) return;
  if (msgBuf.getId() < 0) return;
  switch (msgCmd) {
    case MsgType::SC_JOIN: return OnJoin(errCode, msgBuf, anyip);
    case MsgType::SC_OTHER_JOIN: return OnOtherJoin(msgBuf);
    case MsgType::SC_UPDATE_PLAYER_LIST: return OnUpdatePlayerList(msgBuf);
    case MsgType::SC_START: return OnStartGame(msgBuf);
    case MsgType::SC_LOGIC_FRAME: return OnUpdateLogicFrame(msgBuf);
    case MsgType::UDP_PING: return OnUdpPing(msgBuf);
    default: return;
  }
}

void LocalClientLogic::OnAddServerInfo(MessageBuffer& msgBuf, const lan::IPEndPoint& from) {
  ServerInfo info;
  info.hostKey = msgBuf.ReadInt();
  info.hostName = msgBuf.ReadString();
  info.endPoint = from;
  info.hostId = from.ToString();
  {
    std::lock_guard<std::recursive_mutex> g(_lock);
    info.lastSeenMs = _stopwatch.ElapsedMilliseconds();
  }
  bool isNew = true;
  {
    std::lock_guard<std::mutex> g(_serverListLock);
    for (auto& s : _serverInfoList)
      if (s.hostId == info.hostId) {
        s = info;
        isNew = false;
      }
    // A full list takes no newcomer: a flood of announcements cannot grow it or push out the
    // hosts already shown; they expire when they stop announcing.
    if (isNew && _serverInfoList.size() >= kMaxServers) return;
    if (isNew) _serverInfoList.push_back(info);
  }
  if (isNew) engine::PostMain([] { LanLinks::UpdateServerList(); });
}

void LocalClientLogic::OnJoin(ErrorCode errCode, MessageBuffer& msgBuf, const lan::IPEndPoint& from) {
  int key = msgBuf.ReadInt();
  {
    std::lock_guard<std::recursive_mutex> g(_lock);
    if (_learnHostKey) {
      _curServerHostKey = key;
      _learnHostKey = false;
    }
    if (key != _curServerHostKey) return;
  }
  if (errCode != ErrorCode::GOOD && errCode != ErrorCode::REJOIN) return;
  int slot = msgBuf.ReadByte();
  bool isHostPlayer = msgBuf.ReadByte() == 1;
  int playerId = slot + 1;
  engine::PostMain([playerId, isHostPlayer] {
    matchfeed::Feed().SetPlayerId(playerId);
    matchfeed::Feed().AddRole(playerId, "本机");
    LanLinks::OpenControls(isHostPlayer);
  });
}

void LocalClientLogic::OnOtherJoin(MessageBuffer& msgBuf) {
  if (msgBuf.ReadInt() != chosenHostKey()) return;
  int id = msgBuf.ReadByte() + 1;
  engine::PostMain([id] { matchfeed::Feed().AddRole(id, ""); });
}

void LocalClientLogic::OnUpdatePlayerList(MessageBuffer& msgBuf) {
  if (msgBuf.ReadInt() != chosenHostKey()) return;
  int count = msgBuf.ReadInt();
  // Each entry takes at least five bytes; a count beyond what is left is refused before reading.
  if (count < 0 || count > msgBuf.Remaining() / 5)
    throw std::out_of_range("SC_UPDATE_PLAYER_LIST: count " + std::to_string(count) + " with " +
                            std::to_string(msgBuf.Remaining()) + " bytes left");
  std::vector<int> ids;
  // The names the devices joined with: how every device calls the others' roles.
  std::vector<std::pair<int, std::string>> names;
  for (int i = 0; i < count; ++i) {
    ids.push_back(msgBuf.ReadByte() + 1);
    names.emplace_back(ids.back(), msgBuf.ReadString());
  }
  engine::PostMain([ids, names] {
    LanLinks::PlayerNames(names);
    for (int id : ids) matchfeed::Feed().AddRole(id, "");
  });
}

void LocalClientLogic::OnStartGame(MessageBuffer& msgBuf) {
  if (msgBuf.ReadInt() != chosenHostKey()) return;
  matchfeed::Feed().StartGame();
  LanLinks::PopupText("popup.06");
}

void LocalClientLogic::OnUpdateLogicFrame(MessageBuffer& msgBuf) {
  if (msgBuf.ReadInt() != chosenHostKey()) return;
  int number = msgBuf.ReadInt();
  int n = msgBuf.ReadInt();
  // Everything is checked before anything is kept: a message that fails leaves no trace.
  if (n < 1 || n > constNum::MaxSendFrame || n > msgBuf.Remaining() / MessageBuffer::FrameWireSize) {
    NetWarning("LocalClientLogic# frame message with ", n, " frames dropped");
    return;
  }
  std::vector<LogicFrame> frames;
  frames.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) frames.push_back(msgBuf.ReadLogicFrame());
  {
    std::lock_guard<std::recursive_mutex> g(_lock);
    if (number <= _preFrameDataId) return;
    // Newest first, one id apart; the host numbers its messages one past the newest frame; and
    // the frames must overlap or extend the ones this device has. A message that does not (a
    // forged one, or one far ahead) would otherwise move the number up and freeze the match.
    const int newest = frames.front().id;
    bool ok = number == newest + 1 && newest - (n - 1) >= 0 && newest - (n - 1) <= _newestFrameId + 1;
    for (int i = 1; ok && i < n; ++i) ok = frames[i].id == newest - i;
    if (!ok) {
      NetWarning("LocalClientLogic# frame message ", number, " with frames ", newest, "..",
                           frames.back().id, " does not continue frame ", _newestFrameId, ": dropped");
      return;
    }
    _preFrameDataId = number;
    _newestFrameId = std::max(_newestFrameId, newest);
  }
  matchfeed::Feed().AddLogicFrames(frames);
  int64_t now, interval;
  {
    std::lock_guard<std::recursive_mutex> g(_lock);
    now = _stopwatch.ElapsedMilliseconds();
    interval = now - t1;
    t1 = now;
  }
  FpsCounter::setPingFrame(interval);
}

void LocalClientLogic::OnUdpPing(MessageBuffer& msgBuf) {
  msgBuf.ReadInt();
  int64_t stamp = msgBuf.ReadLong();
  int64_t now;
  {
    std::lock_guard<std::recursive_mutex> g(_lock);
    now = _stopwatch.ElapsedMilliseconds();
  }
  // The stamp is this client's own clock coming back; one from the future or from before the
  // clock started is not an echo of ours and would make the difference overflow.
  if (stamp < 0 || stamp > now) {
    NetWarning("LocalClientLogic# ping echo with a stamp of ", stamp, " ms at ", now, " ms dropped");
    return;
  }
  FpsCounter::setPingUdp(now - stamp);
}
