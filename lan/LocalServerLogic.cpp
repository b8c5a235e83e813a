// The LAN host: announcements, seats, start, inputs, pings and the lockstep frame clock.
#include "lan/LocalServerLogic.h"


#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "lan/DatagramSocket.h"
#include "lan/LanLinks.h"
#include "lan/LocalClientLogic.h"
#include "lan/MessageBuffer.h"
#include "lan/MsgStreamCtrl.h"

namespace {

void Report(const std::string& what) {
  engine::Log::Write(engine::LogType::Error, "LocalServerLogic# " + what, engine::StackTrace());
}

// Sleeps up to `ms` while `run` stays set; false when it was cleared.
bool SleepWhile(const std::atomic<bool>& run, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (run) {
    auto now = std::chrono::steady_clock::now();
    if (now >= end) return true;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(10)));
  }
  return false;
}

}  // namespace

LocalServerLogic::LocalServerLogic() : _msgStreamCtrl(std::make_unique<MsgStreamCtrl>()) {
  _msgStreamCtrl->SubscribeNetMsgCmd(
      [this](MsgType t, ErrorCode c, MessageBuffer& mb, const lan::IPEndPoint& ep) { OnNetMsgCmd(t, c, mb, ep); });
  _msgStreamCtrl->SubscribePeerGone([this](const lan::IPEndPoint& ep) { OnPeerGone(ep); });
  _modelName = LanLinks::DeviceModelName();
  // Known before the socket opens, so a join that is already waiting in it cannot take the host
  // player's seat in the moment before the match session sets the key.
  if (auto* c = LocalClientLogic::Instance()) _hostPlayerKey = c->clientKey();
  Init();
}

LocalServerLogic::~LocalServerLogic() { SocketQuit(); }

void LocalServerLogic::OnDestroy() { SocketQuit(); }

void LocalServerLogic::Init() {
  try {
    int port = engine::Settings::Instance().GetInt("lan.hostPort", unPort::udpServer);
    _msgStreamCtrl->init(port, "LocalServerLogic#");
    if (!_msgStreamCtrl->isWork() || MsgStreamCtrl::ManualForTests()) return;
    _workThread.Start([this] { workThreadFun(); });
  } catch (const std::exception& e) {
    Report(std::string("init: ") + e.what());
  }
}

bool LocalServerLogic::isWork() const { return _msgStreamCtrl->isWork(); }
void LocalServerLogic::SetHostKey(int nkey) { _hostKey = nkey; }
void LocalServerLogic::SetHostPlayerKey(int nkey) { _hostPlayerKey = nkey; }

// Only signals: the logic thread calls this while it holds the match lock, so it must not wait.
void LocalServerLogic::GameOver() {
  _notifyLogicFrame.Stop();
  _workThread.Stop();
}

void LocalServerLogic::StopThreads() {
  _notifyLogicFrame.Stop();
  _workThread.Stop();
  std::thread a, b;
  {
    std::lock_guard<std::mutex> g(_threadLock);
    a = _notifyLogicFrame.Release();
    b = _workThread.Release();
  }
  engine::StoppableThread::JoinOrLetGo(a);
  engine::StoppableThread::JoinOrLetGo(b);
}

void LocalServerLogic::SocketQuit() {
  StopThreads();
  _msgStreamCtrl->close();
}

int LocalServerLogic::GetPlayerCount() const {
  std::lock_guard<std::mutex> g(_playerLock);
  int n = 0;
  for (auto& p : _logicPlayeList) n += p.has_value();
  return n;
}

std::optional<LogicPlayer> LocalServerLogic::player(int slot) const {
  std::lock_guard<std::mutex> g(_playerLock);
  if (slot < 0 || slot >= constNum::MaxPlayer) return std::nullopt;
  return _logicPlayeList[slot];
}

size_t LocalServerLogic::closedFrameCount() const {
  std::lock_guard<std::recursive_mutex> g(_lock);
  return _logicFrameList.size();
}

std::vector<LogicFrame> LocalServerLogic::closedFrames() const {
  std::lock_guard<std::recursive_mutex> g(_lock);
  return _logicFrameList;
}

void LocalServerLogic::OnNetMsgCmd(MsgType msgCmd, ErrorCode errCode, MessageBuffer& msgBuf,
                                   const lan::IPEndPoint& anyip) {
  switch (msgCmd) {
    case MsgType::CS_JOIN: return OnPlayerJoin(msgBuf, anyip);
    case MsgType::CS_START: return OnStart(msgBuf, anyip);
    case MsgType::CS_ACTION: return OnAction(msgBuf, anyip);
    case MsgType::UDP_PING: return OnUdpPing(msgBuf, anyip);
    default: return;
  }
}

void LocalServerLogic::sendMessage(const lan::IPEndPoint& ep, MsgType mt, ErrorCode ec) {
  MessageBuffer mb(mt, ec);
  mb.WriteInt(_hostKey);
  _msgStreamCtrl->sendMessageBuffer(ep, mb);
}

void LocalServerLogic::sendToAllPlayer(MessageBuffer& msgBuf, bool urgent) {
  std::vector<lan::IPEndPoint> eps;
  {
    std::lock_guard<std::mutex> g(_playerLock);
    for (auto& p : _logicPlayeList)
      if (p && p->hasEndPoint) eps.push_back(p->udpEndPoint);
  }
  for (auto& ep : eps) _msgStreamCtrl->sendMessageBuffer(ep, msgBuf, urgent);
}

void LocalServerLogic::sendToOtherPlayer(MessageBuffer& msgBuf, int noKey) {
  std::vector<lan::IPEndPoint> eps;
  {
    std::lock_guard<std::mutex> g(_playerLock);
    for (auto& p : _logicPlayeList)
      if (p && p->hasEndPoint && p->hostkey != noKey) eps.push_back(p->udpEndPoint);
  }
  for (auto& ep : eps) _msgStreamCtrl->sendMessageBuffer(ep, msgBuf);
}

void LocalServerLogic::setPlayerUdpEndPointByKey(int key, const lan::IPEndPoint& udpEP) {
  std::lock_guard<std::mutex> g(_playerLock);
  for (auto& p : _logicPlayeList)
    if (p && p->hostkey == key) {
      p->udpEndPoint = udpEP;
      p->hasEndPoint = true;
      p->departed = false;
    }
}

bool LocalServerLogic::IsSeatEndpoint(int key, const lan::IPEndPoint& from) const {
  std::lock_guard<std::mutex> g(_playerLock);
  for (auto& p : _logicPlayeList)
    if (p && p->hostkey == key) return p->hasEndPoint && p->udpEndPoint == from;
  return false;
}

bool LocalServerLogic::HostPlayerSeated() const {
  std::lock_guard<std::mutex> g(_playerLock);
  for (auto& p : _logicPlayeList)
    if (p && p->hostkey == _hostPlayerKey) return true;
  return false;
}

size_t LocalServerLogic::pendingJoins() const {
  std::lock_guard<std::recursive_mutex> g(_msgStreamCtrl->lock());
  return _pendingJoins.size();
}

bool LocalServerLogic::AllowJoin(const lan::IPEndPoint& from) {
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch()).count();
  // The table forgets addresses whose window has passed; a flood from many addresses cannot grow
  // it past a few hundred entries, and a full one refuses newcomers until windows pass.
  if (_joinRate.size() > 256)
    for (auto it = _joinRate.begin(); it != _joinRate.end();)
      it = now - it->second.windowStartMs >= kJoinWindowMs ? _joinRate.erase(it) : std::next(it);
  auto it = _joinRate.find(from.address);
  if (it == _joinRate.end()) {
    if (_joinRate.size() > 256) return false;
    it = _joinRate.emplace(from.address, JoinRate{now, 0}).first;
  }
  if (now - it->second.windowStartMs >= kJoinWindowMs) it->second = JoinRate{now, 0};
  return ++it->second.count <= kJoinsPerWindow;
}

// A silent device's seat stays in the match, as after a disconnect: its role plays on without
// input on every device, so they all keep the same roles. It may join again with its key while
// the lobby is open.
void LocalServerLogic::OnPeerGone(const lan::IPEndPoint& ep) {
  std::lock_guard<std::mutex> g(_playerLock);
  for (auto& p : _logicPlayeList)
    if (p && p->hasEndPoint && p->udpEndPoint == ep) {
      p->hasEndPoint = false;
      p->departed = true;
      engine::Log::Warning("LocalServerLogic# player ", p->id + 1, " at ", ep.ToString(), " is gone");
    }
}

void LocalServerLogic::NotifyUpdatePlayerList() {
  MessageBuffer mb(MsgType::SC_UPDATE_PLAYER_LIST);
  mb.WriteInt(_hostKey);
  {
    std::lock_guard<std::mutex> g(_playerLock);
    int n = 0;
    for (auto& p : _logicPlayeList) n += p.has_value();
    mb.WriteInt(n);
    for (auto& p : _logicPlayeList)
      if (p) {
        mb.WriteByte(p->id);
        mb.WriteString(p->name);
      }
  }
  sendToAllPlayer(mb);
}

void LocalServerLogic::OnPlayerJoin(MessageBuffer& msgBuf, const lan::IPEndPoint& from) {
  if (!AllowJoin(from)) {
    auto it = _joinRate.find(from.address);
    if (it != _joinRate.end() && it->second.count == kJoinsPerWindow + 1)  // once per window
      engine::Log::Warning("LocalServerLogic# joins from ", from.ToString(), " dropped for ", kJoinWindowMs,
                           " ms: too many from that address");
    return;
  }
  if (_logicServerState != LogicServerState::WaitPlayer) {
    sendMessage(from, MsgType::SC_JOIN, ErrorCode::NOT_WAIT_PLAYER);
    return;
  }
  int key = msgBuf.ReadInt();
  std::string name = msgBuf.ReadString();
  // The hosting device takes its seat, as host player, before anyone else: a join that comes
  // first waits for it instead of taking slot 0 and the start button.
  if (_hostPlayerKey != 0 && key != _hostPlayerKey && !HostPlayerSeated()) {
    for (auto& p : _pendingJoins)
      if (p.from == from) {
        p = PendingJoin{key, name, from};
        return;
      }
    if (_pendingJoins.size() < static_cast<size_t>(constNum::MaxPlayer)) _pendingJoins.push_back({key, name, from});
    return;
  }
  SeatJoin(key, name, from);
  if (key == _hostPlayerKey && !_pendingJoins.empty()) {
    auto waiting = std::move(_pendingJoins);
    _pendingJoins.clear();
    for (auto& p : waiting) SeatJoin(p.key, p.name, p.from);
  }
}

void LocalServerLogic::SeatJoin(int key, const std::string& name, const lan::IPEndPoint& from) {
  int slot = -1;
  ErrorCode result = ErrorCode::GOOD;
  {
    std::unique_lock<std::mutex> g(_playerLock);
    for (auto& p : _logicPlayeList)
      if (p && p->hostkey == key) {
        p->udpEndPoint = from;
        p->hasEndPoint = true;
        p->departed = false;
        slot = p->id;
        result = ErrorCode::REJOIN;
        break;
      }
    if (slot < 0) {
      int occupied = 0;
      for (auto& p : _logicPlayeList) occupied += p.has_value();
      if (occupied >= constNum::MaxPlayer) {
        g.unlock();
        sendMessage(from, MsgType::SC_JOIN, ErrorCode::PLAYER_FULL);
        return;
      }
      // One device, one seat: a second key from an address that already plays (loopback aside,
      // where this device's own client and tests live) would let one bystander fill the match.
      bool addressSeated = false;
      for (auto& p : _logicPlayeList)
        addressSeated = addressSeated || (p && p->hasEndPoint && p->udpEndPoint.address == from.address);
      if (addressSeated && (from.address >> 24) != 127) {
        g.unlock();
        sendMessage(from, MsgType::SC_JOIN, ErrorCode::ERROR);
        return;
      }
      if (occupied == 0 && _hostPlayerKey == 0) _hostPlayerKey = key;
      for (int i = 0; i < constNum::MaxPlayer && slot < 0; ++i)
        if (!_logicPlayeList[i]) slot = i;
      if (slot < 0) {
        g.unlock();
        sendMessage(from, MsgType::SC_JOIN, ErrorCode::ERROR);
        return;
      }
      _logicPlayeList[slot] = LogicPlayer{slot, name, key, from, true};
    }
  }
  MessageBuffer reply(MsgType::SC_JOIN, result);
  reply.WriteInt(_hostKey);
  reply.WriteByte(slot);
  reply.WriteByte(key == _hostPlayerKey ? 1 : 0);
  _msgStreamCtrl->sendMessageBuffer(from, reply);
  NotifyUpdatePlayerList();
  MessageBuffer other(MsgType::SC_OTHER_JOIN);
  other.WriteInt(_hostKey);
  other.WriteByte(slot);
  sendToOtherPlayer(other, key);
}

void LocalServerLogic::OnStart(MessageBuffer& msgBuf, const lan::IPEndPoint& from) {
  int key = msgBuf.ReadInt();
  // The key alone is not enough: it travels in every message of that player, so only the seat's
  // own endpoint may use it.
  if (key != _hostPlayerKey || !IsSeatEndpoint(key, from)) return;
  if (_logicServerState != LogicServerState::WaitPlayer) {
    sendMessage(from, MsgType::SC_START, ErrorCode::ERROR);
    return;
  }
  if (GetPlayerCount() < 2) {
    sendMessage(from, MsgType::SC_START, ErrorCode::PLAYER_LOW);
    return;
  }
  _logicServerState = LogicServerState::Runing;
  _workThread.Stop();
  if (MsgStreamCtrl::ManualForTests()) return;
  std::lock_guard<std::mutex> g(_threadLock);
  _notifyLogicFrame.Start([this] { NotifyLogicFrame(); });
}

void LocalServerLogic::OnAction(MessageBuffer& msgBuf, const lan::IPEndPoint& from) {
  std::lock_guard<std::recursive_mutex> g(_lock);
  if (_logicServerState != LogicServerState::Runing) return;
  int key = msgBuf.ReadInt();
  int slot = msgBuf.ReadByte();
  uint8_t action = msgBuf.ReadByte();
  if (slot > 5) return;
  // Only the defined inputs go into a frame: every device would play an unknown value its own way.
  if (action < static_cast<uint8_t>(KeyAction::FIRE_GO) || action > static_cast<uint8_t>(KeyAction::REDIR)) return;
  {
    std::lock_guard<std::mutex> pg(_playerLock);
    auto& p = _logicPlayeList[slot];
    if (!p || p->hostkey != key || !p->hasEndPoint || !(p->udpEndPoint == from)) return;
  }
  _logicFrame.actions[slot][_renderFrameId] = action;
}

// The echo goes to the seat's own endpoint only, and never moves it: a ping with a key read off
// the wire must not take a seat over, nor make the host send to a forged address.
void LocalServerLogic::OnUdpPing(MessageBuffer& msgBuf, const lan::IPEndPoint& from) {
  MessageBuffer echo(msgBuf.Bytes());
  int key = msgBuf.ReadInt();
  if (!IsSeatEndpoint(key, from)) return;
  _msgStreamCtrl->sendMessageBuffer(from, echo);
}

void LocalServerLogic::SendStart() {
  MessageBuffer mb(MsgType::SC_START);
  mb.WriteInt(_hostKey);
  sendToAllPlayer(mb);
}

bool LocalServerLogic::Tick() {
  std::optional<MessageBuffer> msg;
  {
    std::lock_guard<std::recursive_mutex> g(_lock);
    if (++_renderFrameId >= constNum::MaxFrame) {
      _renderFrameId = 0;
      _logicFrameList.push_back(_logicFrame);
      _logicFrame = LogicFrame{};
      _logicFrame.id = _logicFrameId++;
      MessageBuffer mb(MsgType::SC_LOGIC_FRAME);
      mb.WriteInt(_hostKey);
      mb.WriteInt(_frameMsgNumber++);
      int n = std::min<int>(constNum::MaxSendFrame, static_cast<int>(_logicFrameList.size()));
      mb.WriteInt(n);
      for (int i = 0; i < n; ++i) mb.WriteLogicFrame(_logicFrameList[_logicFrameList.size() - 1 - i]);
      msg = std::move(mb);
    }
  }
  // The host's lock is released before the stream's is taken (lock order: stream, then host).
  // A device that misses it waits for it (the next message, with the same frames, is 60 ms
  // away): urgent.
  if (msg) sendToAllPlayer(*msg, true);
  return msg.has_value();
}

// The frame thread sleeps until each 20 ms tick is due instead of spinning; ticks never catch
// up, each comes at least 20 ms after the previous one.
void LocalServerLogic::NotifyLogicFrame() {
  try {
    SendStart();
    auto last = std::chrono::steady_clock::now();
    while (_notifyLogicFrame.Running()) {
      auto due = last + std::chrono::milliseconds(20);
      auto now = std::chrono::steady_clock::now();
      if (now < due) {
        std::this_thread::sleep_until(due);
        continue;
      }
      last = now;
      try {
        Tick();
      } catch (const std::exception& e) {
        Report(std::string("frame tick: ") + e.what());
      }
    }
  } catch (const std::exception& e) {
    Report(std::string("frame thread: ") + e.what());
  }
}

std::vector<lan::IPEndPoint> LocalServerLogic::AnnounceTargets() const {
  auto& s = engine::Settings::Instance();
  uint16_t port = static_cast<uint16_t>(s.GetInt("lan.clientPort", unPort::udpClient));
  std::string target = s.Get("lan.announceTarget", "255.255.255.255");
  auto addr = lan::IPEndPoint::ParseAddress(target);
  std::vector<lan::IPEndPoint> out;
  if (!addr) {
    Report("lan.announceTarget is not an IPv4 address: '" + target + "'; not announcing");
    return out;
  }
  out.push_back({*addr, port});
  // The limited broadcast leaves through one interface only; a host on several networks also
  // announces to each one's own broadcast address. A set target (a test or one machine) is
  // announced to alone.
  if (*addr == 0xFFFFFFFFu && s.GetBool("lan.directedBroadcast", true))
    for (uint32_t bc : lan::DirectedBroadcastAddresses()) out.push_back({bc, port});
  return out;
}

void LocalServerLogic::Announce() {
  MessageBuffer mb(MsgType::CS_SERVER_ADDRESS);
  mb.WriteInt(_hostKey);
  mb.WriteString(_modelName);
  for (auto& ep : AnnounceTargets()) _msgStreamCtrl->sendTo(ep, mb);
}

void LocalServerLogic::workThreadFun() {
  try {
    if (!SleepWhile(_workThread.flag(), 499)) return;
    MessageBuffer mb(MsgType::CS_SERVER_ADDRESS);
    mb.WriteInt(_hostKey);
    mb.WriteString(_modelName);
    auto targets = AnnounceTargets();
    for (int turn = 1; _workThread.Running(); ++turn) {
      if (!SleepWhile(_workThread.flag(), 499)) break;
      if (_logicServerState != LogicServerState::WaitPlayer || !_workThread.Running()) continue;
      for (auto& ep : targets) _msgStreamCtrl->sendTo(ep, mb);
      // The seated devices hear from the host now and then while they wait, and their
      // acknowledgements tell the host they are still there: without it a quiet lobby would
      // look like departures on both sides.
      if (turn % 4 == 0) NotifyUpdatePlayerList();
    }
  } catch (const std::exception& e) {
    Report(std::string("announcements: ") + e.what());
  }
}
