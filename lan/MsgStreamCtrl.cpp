// The reliable datagram stream: send store, receive store, worker and arrival path.
#include "lan/MsgStreamCtrl.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace {

// Errors of the stream go to the platform log as errors, which the remote error log collects.
void Report(const std::string& tag, const std::string& what) {
  engine::Log::Write(engine::LogType::Error, tag + " " + what, engine::StackTrace());
}

constexpr int64_t kNever = INT64_MAX;
// A request for a message that went out this recently does not send it again: a burst of
// requests (or a forged flood of them) costs one transmission, not one each.
constexpr int64_t kRearmQuietMs = 5;
// Missing ids asked for in one round per peer.
constexpr int kAskPerRound = 8;

bool IsControl(MsgType t) { return t == MsgType::SET_HIT_MSG || t == MsgType::GET_LOST_MSG; }

}  // namespace

// ---- send store ----

MsgSendPackageList& MsgSendPackageCtrl::list(const lan::IPEndPoint& ep) {
  std::string key = ep.ToString();
  auto it = _msgList.find(key);
  if (it == _msgList.end()) {
    _order.push_back(key);
    it = _msgList.emplace(key, MsgSendPackageList{}).first;
  }
  return it->second;
}

const MsgSendPackage& MsgSendPackageCtrl::add(const lan::IPEndPoint& ep, MessageBuffer& mb, int64_t nowMs,
                                              bool urgent) {
  auto& l = list(ep);
  mb.setId(l.lastId);
  MsgSendPackage p;
  p.id = l.lastId;
  p.control = mb.Size() > 4 && IsControl(static_cast<MsgType>(mb.Bytes()[4]));
  // Acknowledgements and requests go out a few times and are then forgotten (a request that
  // finds one gone is answered with a stand-in); the rest waits for its acknowledgement.
  p.sendCount = p.control ? static_cast<uint8_t>(std::max(0, _limits.controlCopies - 1)) : 0;
  p.endPoint = ep;
  p.msg = mb.Bytes();
  p.lastSentMs = nowMs;
  p.firstSentMs = nowMs;
  // Twice the round trip and a little, within the limits: on a quiet LAN a lost datagram is
  // re-sent after a few ms rather than 10.
  p.gapMs = l.rttMs < 0 ? _limits.firstResendMs
                        : std::clamp<int64_t>(2 * l.rttMs + 3, _limits.minResendMs, _limits.firstResendMs);
  // The early copy stands for the first of the two quick re-sends.
  p.nextDueMs = nowMs + (urgent && !p.control ? std::min(_limits.copyAfterMs, p.gapMs) : p.gapMs);
  ++l.lastId;
  if (!p.control) {
    // A peer that acknowledges nothing for this long is gone long before; the oldest goes.
    size_t data = 0;
    for (auto& q : l.packageList) data += !q.control;
    if (data >= _limits.sentPerPeer)
      for (auto q = l.packageList.begin(); q != l.packageList.end(); ++q)
        if (!q->control) {
          l.packageList.erase(q);
          break;
        }
  }
  _dueHint = std::min(_dueHint, p.nextDueMs);
  l.packageList.push_back(std::move(p));
  return l.packageList.back();
}

bool MsgSendPackageCtrl::hit(const lan::IPEndPoint& ep, MessageBuffer& mb, int64_t nowMs) {
  auto it = _msgList.find(ep.ToString());
  if (it == _msgList.end()) return false;
  int id = mb.ReadInt();
  auto& l = it->second;
  auto& pl = l.packageList;
  for (auto p = pl.rbegin(); p != pl.rend(); ++p)
    if (p->id == id) {
      bool data = !p->control;
      // Timed from the first transmission: when a copy was the one answered the sample is too
      // long, never too short, and the shortest of the recent ones is what is kept.
      if (data && nowMs >= p->firstSentMs) {
        const int64_t sample = nowMs - p->firstSentMs;
        constexpr int kKept = static_cast<int>(std::size(MsgSendPackageList{}.rttSamples));
        l.rttSamples[l.rttNext] = sample;
        l.rttNext = (l.rttNext + 1) % kKept;
        l.rttCount = std::min(l.rttCount + 1, kKept);
        l.rttMs = *std::min_element(l.rttSamples, l.rttSamples + l.rttCount);
      }
      pl.erase(std::next(p).base());
      return data;
    }
  return false;
}

bool MsgSendPackageCtrl::lost(const lan::IPEndPoint& ep, MessageBuffer& mb, int64_t nowMs) {
  auto it = _msgList.find(ep.ToString());
  if (it == _msgList.end()) return false;
  int id = mb.ReadInt();
  auto& pl = it->second.packageList;
  for (auto p = pl.rbegin(); p != pl.rend(); ++p)
    if (p->id == id) {
      if (nowMs - p->lastSentMs >= kRearmQuietMs || p->nextDueMs > nowMs + _limits.firstResendMs) {
        p->nextDueMs = std::min(p->nextDueMs, nowMs);
        p->gapMs = std::min(p->gapMs, _limits.firstResendMs);
      }
      if (p->control && p->sendCount == 0) p->sendCount = 1;
      _dueHint = std::min(_dueHint, p->nextDueMs);
      return true;
    }
  return false;
}

int64_t MsgSendPackageCtrl::Send(int64_t nowMs, const TransmitFn& send,
                                 const std::function<bool(const std::string&)>& proven) {
  _dueHint = kNever;
  int64_t next = kNever;
  for (auto& key : _order) {
    auto& pl = _msgList[key].packageList;
    const bool heard = !proven || proven(key);
    for (auto p = pl.begin(); p != pl.end();) {
      if (p->nextDueMs <= nowMs) {
        if (p->control && p->sendCount == 0) {
          p = pl.erase(p);
          continue;
        }
        send(p->endPoint, p->msg);
        p->lastSentMs = nowMs;
        if (p->control) {
          --p->sendCount;
          p->nextDueMs = nowMs + p->gapMs;
          p->gapMs *= 2;
        } else {
          // Two quick re-sends cover random loss; then the gaps grow, so a long outage costs a
          // few datagrams a second per waiting message.
          ++p->resends;
          p->nextDueMs = nowMs + p->gapMs;
          if (p->resends >= 2) p->gapMs = std::min(p->gapMs * 2, _limits.maxResendMs);
          if (!heard && p->resends + 1 >= _limits.unprovenCopies) p->nextDueMs = kNever;  // parked
        }
      }
      next = std::min(next, p->nextDueMs);
      ++p;
    }
  }
  return next;
}

void MsgSendPackageCtrl::wake(const std::string& key, int64_t nowMs) {
  auto it = _msgList.find(key);
  if (it == _msgList.end()) return;
  for (auto& p : it->second.packageList)
    if (p.nextDueMs == kNever) {
      p.nextDueMs = nowMs;
      p.gapMs = _limits.firstResendMs;
      _dueHint = std::min(_dueHint, nowMs);
    }
}

void MsgSendPackageCtrl::removePeer(const std::string& key) {
  _msgList.erase(key);
  _order.erase(std::remove(_order.begin(), _order.end(), key), _order.end());
}

size_t MsgSendPackageCtrl::storedCount() const {
  size_t n = 0;
  for (auto& [k, l] : _msgList) n += l.packageList.size();
  return n;
}

size_t MsgSendPackageCtrl::dataCount() const {
  size_t n = 0;
  for (auto& [k, l] : _msgList)
    for (auto& p : l.packageList) n += !p.control;
  return n;
}

const MsgSendPackageList* MsgSendPackageCtrl::peer(const std::string& key) const {
  auto it = _msgList.find(key);
  return it == _msgList.end() ? nullptr : &it->second;
}

int MsgSendPackageCtrl::nextId(const lan::IPEndPoint& ep) const {
  auto it = _msgList.find(ep.ToString());
  return it == _msgList.end() ? 0 : it->second.lastId;
}

// ---- receive store ----

MsgRecvPackageCtrl::Added MsgRecvPackageCtrl::add(const lan::IPEndPoint& ep, MessageBuffer mb, MsgType msgType,
                                                  MsgStreamCtrl& msc, int64_t nowMs) {
  std::string key = ep.ToString();
  auto it = _msgList.find(key);
  if (it == _msgList.end()) {
    _order.push_back(key);
    MsgRecvPackageList l;
    l.endPoint = ep;
    it = _msgList.emplace(key, std::move(l)).first;
  }
  auto& l = it->second;
  const int id = mb.getId();
  // Ids far ahead are not stored and not acknowledged: the sender keeps the message and sends it
  // again once the window has moved up to it.
  if (int64_t(id) - l.lastId >= _limits.recvWindow) return Added::OutOfWindow;
  Added result = Added::Duplicate;
  if (id >= l.lastId) {
    const size_t size = static_cast<size_t>(mb.Size());
    // The first copy keeps its place: a stand-in for a message given up must never replace the
    // message itself when both are on their way.
    if (!l.packageList.count(id)) {
      if (id != l.lastId && l.heldBytes + size > _limits.heldBytesPerPeer) return Added::Full;
      l.heldBytes += size;
      l.packageList.emplace(id, MsgRecvPackage{ep, std::move(mb)});
      result = Added::Held;
      if (id != l.lastId && l.gapSinceMs < 0 && !l.packageList.count(l.lastId)) {
        l.gapSinceMs = nowMs;
        l.nextAskMs = nowMs + _limits.gapHoldMs;
        l.askGapMs = _limits.firstResendMs;
        _dueHint = std::min(_dueHint, l.nextAskMs);
      }
    }
  }
  if (msgType != MsgType::SET_HIT_MSG) {
    MessageBuffer ack(MsgType::SET_HIT_MSG, ErrorCode::GOOD);
    ack.WriteInt(id);
    msc.sendMessageBuffer(ep, ack);
  }
  return result;
}

std::optional<MsgRecvPackage> MsgRecvPackageCtrl::recv(int64_t nowMs) {
  for (auto& key : _order) {
    auto& l = _msgList[key];
    auto it = l.packageList.find(l.lastId);
    if (it == l.packageList.end()) continue;
    MsgRecvPackage p = std::move(it->second);
    l.packageList.erase(it);
    l.heldBytes -= std::min<size_t>(l.heldBytes, static_cast<size_t>(p.msg.Size()));
    ++l.lastId;
    if (l.packageList.empty() || l.packageList.count(l.lastId)) {
      l.gapSinceMs = -1;
    } else {
      // A new gap: asked for soon, whatever the backoff of the one before had grown to.
      l.gapSinceMs = nowMs;
      l.nextAskMs = nowMs + _limits.gapHoldMs;
      l.askGapMs = _limits.firstResendMs;
      _dueHint = std::min(_dueHint, l.nextAskMs);
    }
    return p;
  }
  return std::nullopt;
}

int64_t MsgRecvPackageCtrl::AskForGaps(int64_t nowMs, const std::function<void(const lan::IPEndPoint&, int)>& ask) {
  _dueHint = kNever;
  int64_t next = kNever;
  for (auto& key : _order) {
    auto& l = _msgList[key];
    if (l.gapSinceMs < 0) continue;
    if (l.packageList.empty() || l.packageList.count(l.lastId)) {
      l.gapSinceMs = -1;
      continue;
    }
    if (l.nextAskMs <= nowMs) {
      // Every missing id up to the newest held one, a few per round, oldest first.
      const int newest = l.packageList.rbegin()->first;
      int asked = 0;
      for (int id = l.lastId; id < newest && asked < kAskPerRound; ++id)
        if (!l.packageList.count(id)) {
          ask(l.endPoint, id);
          ++asked;
        }
      l.nextAskMs = nowMs + l.askGapMs;
      l.askGapMs = std::min(l.askGapMs * 2, _limits.maxResendMs);
    }
    next = std::min(next, l.nextAskMs);
  }
  return next;
}

void MsgRecvPackageCtrl::seedPeer(const lan::IPEndPoint& ep, int lastId) {
  std::string key = ep.ToString();
  auto it = _msgList.find(key);
  if (it == _msgList.end()) {
    _order.push_back(key);
    it = _msgList.emplace(key, MsgRecvPackageList{}).first;
    it->second.endPoint = ep;
  }
  if (it->second.packageList.empty()) it->second.lastId = lastId;
}

void MsgRecvPackageCtrl::removePeer(const std::string& key) {
  _msgList.erase(key);
  _order.erase(std::remove(_order.begin(), _order.end(), key), _order.end());
}

size_t MsgRecvPackageCtrl::heldBytes() const {
  size_t n = 0;
  for (auto& [k, l] : _msgList) n += l.heldBytes;
  return n;
}

const MsgRecvPackageList* MsgRecvPackageCtrl::peer(const std::string& key) const {
  auto it = _msgList.find(key);
  return it == _msgList.end() ? nullptr : &it->second;
}

bool MsgRecvPackageCtrl::inWindow(const lan::IPEndPoint& ep, int id) const {
  auto it = _msgList.find(ep.ToString());
  int last = it == _msgList.end() ? 0 : it->second.lastId;
  return id >= 0 && int64_t(id) - last < _limits.recvWindow;
}

// ---- stream ----

MsgStreamCtrl::MsgStreamCtrl() = default;

MsgStreamCtrl::~MsgStreamCtrl() {
  close();
  std::lock_guard<std::recursive_mutex> g(_lock);
  Release();
}

int MsgStreamCtrl::SubscribeNetMsgCmd(Handler h) {
  std::lock_guard<std::mutex> g(_handlersLock);
  int id = _nextHandlerId++;
  _handlers.emplace_back(id, std::move(h));
  return id;
}

void MsgStreamCtrl::SubscribePeerGone(GoneHandler h) {
  std::lock_guard<std::mutex> g(_handlersLock);
  _goneHandlers.push_back(std::move(h));
}

void MsgStreamCtrl::SetLimits(const StreamLimits& limits) {
  std::lock_guard<std::recursive_mutex> g(_lock);
  _limits = limits;
}

bool MsgStreamCtrl::knowsPeer(const lan::IPEndPoint& ep) const {
  std::lock_guard<std::recursive_mutex> g(_lock);
  return _peers.count(ep.ToString()) > 0;
}

size_t MsgStreamCtrl::peerCount() const {
  std::lock_guard<std::recursive_mutex> g(_lock);
  return _peers.size();
}

bool MsgStreamCtrl::Touch(const lan::IPEndPoint& ep, int64_t nowMs, bool heard) {
  std::string key = ep.ToString();
  auto it = _peers.find(key);
  if (it != _peers.end()) {
    if (heard) {
      it->second.lastHeardMs = nowMs;
      it->second.heard = true;
    }
    return true;
  }
  if (_peers.size() >= _limits.peers) {
    // A full table gives up the longest-silent peer that never showed it hears this stream;
    // peers in a match always have, so strangers cannot push them out.
    auto victim = _peers.end();
    for (auto p = _peers.begin(); p != _peers.end(); ++p)
      if (!p->second.proven && (victim == _peers.end() || p->second.lastHeardMs < victim->second.lastHeardMs))
        victim = p;
    if (victim == _peers.end()) return false;
    std::vector<lan::IPEndPoint> gone;
    // A copy: forgetting the peer erases the map entry whose key this would otherwise refer to.
    const std::string victimKey = victim->first;
    ForgetPeer(victimKey, &gone);
    for (auto& g : gone) {
      std::vector<GoneHandler> hs;
      {
        std::lock_guard<std::mutex> hg(_handlersLock);
        hs = _goneHandlers;
      }
      for (auto& h : hs) h(g);
    }
  }
  PeerState st;
  st.endPoint = ep;
  st.lastHeardMs = nowMs;
  st.heard = heard;
  _peers.emplace(key, st);
  auto t = _tombstones.find(key);
  if (t != _tombstones.end()) {
    if (_msgSendCtrl) _msgSendCtrl->seedPeer(ep, t->second.sendLastId);
    if (_msgRecvCtrl) _msgRecvCtrl->seedPeer(ep, t->second.recvLastId);
    _tombstones.erase(t);
    _tombstoneOrder.erase(std::remove(_tombstoneOrder.begin(), _tombstoneOrder.end(), key), _tombstoneOrder.end());
  }
  return true;
}

void MsgStreamCtrl::ForgetPeer(const std::string& key, std::vector<lan::IPEndPoint>* gone) {
  auto it = _peers.find(key);
  if (it == _peers.end()) return;
  if (gone) gone->push_back(it->second.endPoint);
  _peers.erase(it);
  Tombstone t;
  if (_msgSendCtrl)
    if (auto* sp = _msgSendCtrl->peer(key)) t.sendLastId = sp->lastId;
  if (_msgRecvCtrl)
    if (auto* rp = _msgRecvCtrl->peer(key)) t.recvLastId = rp->lastId;
  if (t.sendLastId > 0 || t.recvLastId > 0) {
    if (!_tombstones.count(key)) _tombstoneOrder.push_back(key);
    _tombstones[key] = t;
    if (_tombstoneOrder.size() > 64) {
      _tombstones.erase(_tombstoneOrder.front());
      _tombstoneOrder.erase(_tombstoneOrder.begin());
    }
  }
  if (_msgSendCtrl) _msgSendCtrl->removePeer(key);
  if (_msgRecvCtrl) _msgRecvCtrl->removePeer(key);
}

void MsgStreamCtrl::ExpirePeers(int64_t nowMs) {
  std::vector<std::string> silent;
  for (auto& [key, p] : _peers)
    if (nowMs - p.lastHeardMs >= _limits.peerTimeoutMs) silent.push_back(key);
  if (silent.empty()) return;
  std::vector<lan::IPEndPoint> gone;
  for (auto& key : silent) ForgetPeer(key, &gone);
  std::vector<GoneHandler> hs;
  {
    std::lock_guard<std::mutex> g(_handlersLock);
    hs = _goneHandlers;
  }
  for (auto& ep : gone) {
    engine::Log::Warning(_logTag, " peer ", ep.ToString(), " silent for ", _limits.peerTimeoutMs, " ms: gone");
    for (auto& h : hs) h(ep);
  }
}

void MsgStreamCtrl::Dropped(const std::string& what) {
  ++_dropped;
  ++_dropsUnreported;
  _lastDropWhat = what;
  ReportDrops(_nowMs, false);
}

void MsgStreamCtrl::ReportDrops(int64_t nowMs, bool force) {
  if (_dropsUnreported == 0) return;
  if (!force && nowMs - _lastDropReportMs < 1000) return;
  std::string line = _dropsUnreported == 1
                         ? _logTag + " dropped a datagram " + _lastDropWhat
                         : _logTag + " dropped " + std::to_string(_dropsUnreported) +
                               " datagrams since the last report; the last " + _lastDropWhat;
  engine::Log::Write(engine::LogType::Error, line);
  _dropsUnreported = 0;
  _lastDropReportMs = nowMs;
}

void MsgStreamCtrl::UnsubscribeNetMsgCmd(int id) {
  std::lock_guard<std::mutex> g(_handlersLock);
  _handlers.erase(std::remove_if(_handlers.begin(), _handlers.end(), [&](auto& p) { return p.first == id; }),
                  _handlers.end());
}

bool MsgStreamCtrl::open(int port, const std::string& tag) {
  std::lock_guard<std::recursive_mutex> g(_lock);
  _logTag = tag;
  if (_udpClient) return false;
  if (_msgPackageCtrlThread.Joinable()) return false;  // closing: the old worker has not ended yet
  std::string error;
  auto sock = lan::OpenSocket(port, error);
  if (!sock) {
    Report(_logTag, "init failed: " + error);
    return false;
  }
  int timeout = engine::Settings::Instance().GetInt("lan.peerTimeoutMs", static_cast<int>(_limits.peerTimeoutMs));
  if (timeout > 0) _limits.peerTimeoutMs = timeout;
  _msgSendCtrl = std::make_unique<MsgSendPackageCtrl>(tag, _limits);
  _msgRecvCtrl = std::make_unique<MsgRecvPackageCtrl>(tag, _limits);
  _udpClient = std::move(sock);
  _peers.clear();
  _tombstones.clear();
  _tombstoneOrder.clear();
  _nextDueMs = 0;
  _dropped = 0;
  _dropsUnreported = 0;
  _lastDropReportMs = -1000000;
  _passClockStarted = false;
  _bytesSent = 0;
  _datagramsSent = 0;
  _bytesReceived = 0;
  return true;
}

namespace {
std::atomic<bool> g_manual{false};
}
void MsgStreamCtrl::SetManualForTests(bool manual) { g_manual = manual; }
bool MsgStreamCtrl::ManualForTests() { return g_manual; }

void MsgStreamCtrl::init(int port, const std::string& tag) {
  if (!open(port, tag)) return;
  if (g_manual) return;
  std::lock_guard<std::recursive_mutex> g(_lock);
  try {
    _msgPackageCtrlThread.Start([this] { MsgPackageCtrlFun(); });
  } catch (const std::exception& e) {
    Report(_logTag, std::string("worker failed to start: ") + e.what());
    Release();
  }
}

void MsgStreamCtrl::initManual(int port, const std::string& tag) { open(port, tag); }

bool MsgStreamCtrl::isWork() const {
  std::lock_guard<std::recursive_mutex> g(_lock);
  return _udpClient != nullptr;
}

void MsgStreamCtrl::close() {
  std::thread worker;
  {
    std::lock_guard<std::recursive_mutex> g(_lock);
    _msgPackageCtrlThread.Stop();
    if (!_msgPackageCtrlThread.Joinable()) {
      Release();  // manual mode: nothing else will release
      return;
    }
    if (_msgPackageCtrlThread.IsCurrent()) return;  // ends after this pass
    worker = _msgPackageCtrlThread.Release();
  }
  engine::StoppableThread::JoinOrLetGo(worker);
}

void MsgStreamCtrl::Release() {
  _udpClient.reset();
  _msgSendCtrl.reset();
  _msgRecvCtrl.reset();
}

lan::IPEndPoint MsgStreamCtrl::localEndPoint() const {
  std::lock_guard<std::recursive_mutex> g(_lock);
  return _udpClient ? _udpClient->LocalEndPoint() : lan::IPEndPoint{};
}

void MsgStreamCtrl::Transmit(const lan::IPEndPoint& ep, const std::vector<uint8_t>& bytes) {
  if (!_udpClient) return;
  std::string error;
  const uint64_t target = (uint64_t(ep.address) << 16) | ep.port;
  if (!_udpClient->SendTo(ep, bytes.data(), bytes.size(), error)) {
    bool first;
    {
      std::lock_guard<std::mutex> g(_sendFailLock);
      first = _sendFailing.insert(target).second;
    }
    if (first) Report(_logTag, "send failed: " + error + " (further failures to this address are not logged until a send succeeds)");
    return;
  }
  {
    std::lock_guard<std::mutex> g(_sendFailLock);
    _sendFailing.erase(target);
  }
  _bytesSent += bytes.size();
  ++_datagramsSent;
}

void MsgStreamCtrl::sendMessageBuffer(const lan::IPEndPoint& ep, MessageBuffer& msgBuf, bool urgent) {
  std::lock_guard<std::recursive_mutex> g(_lock);
  if (!_udpClient || !_msgSendCtrl) return;
  if (msgBuf.Size() < MessageBuffer::HeadSize) {
    Report(_logTag, "refused to send a message without a head");
    return;
  }
  // From another thread (the main thread's inputs, the host's frame thread) the worker's clock
  // may be up to a wait old: the message is stamped with the time it really leaves, or its
  // re-send would be due too soon and the round trip measured from it too long.
  const bool fromWorker = _msgPackageCtrlThread.IsCurrent();
  if (!fromWorker && _msgPackageCtrlThread.Joinable() && engine::Time::clock().IsReal())
    _nowMs = std::max(_nowMs, engine::Time::clock().NowMs());
  // A peer only sent to still gets a liveness entry, so a host that never answers is given up.
  if (!_peers.count(ep.ToString()) && !Touch(ep, _nowMs, false)) {
    Dropped("to " + ep.ToString() + ": the peer table is full");
    return;
  }
  const auto& stored = _msgSendCtrl->add(ep, msgBuf, _nowMs, urgent);
  Transmit(ep, stored.msg);
  // The worker may be waiting on the socket past this message's first re-send: it looks again.
  if (!fromWorker && _msgPackageCtrlThread.Joinable()) _udpClient->Wake();
}

void MsgStreamCtrl::SendControl(const lan::IPEndPoint& ep, MsgType t, int body, int seqId) {
  MessageBuffer mb(t, ErrorCode::GOOD);
  mb.WriteInt(body);
  if (seqId < 0) return sendMessageBuffer(ep, mb);
  mb.setId(seqId);
  Transmit(ep, mb.Bytes());
}

void MsgStreamCtrl::OnStreamMessage(MsgType t, MessageBuffer& mb, const lan::IPEndPoint& from) {
  if (!_msgSendCtrl) return;
  if (t == MsgType::SET_HIT_MSG) {
    if (_msgSendCtrl->hit(from, mb, _nowMs)) {
      auto it = _peers.find(from.ToString());
      if (it != _peers.end() && !it->second.proven) {
        it->second.proven = true;
        _msgSendCtrl->wake(it->first, _nowMs);
      }
    }
    return;
  }
  int id = mb.ReadInt();
  mb.MoveCursor(-4);
  if (_msgSendCtrl->lost(from, mb, _nowMs)) return;
  // Not held any more: an acknowledgement or request whose copies are spent, or a message given
  // up under the cap. An acknowledgement of nothing stands in for it, so the peer's sequence moves
  // on instead of waiting for ever; what it stood for is re-sent by its own sender if it mattered.
  if (id < 0 || id >= _msgSendCtrl->nextId(from)) return;
  auto it = _peers.find(from.ToString());
  if (it == _peers.end()) return;
  if (it->second.standInId == id && _nowMs - it->second.standInMs < kRearmQuietMs) return;
  it->second.standInId = id;
  it->second.standInMs = _nowMs;
  SendControl(from, MsgType::SET_HIT_MSG, -1, id);
}

void MsgStreamCtrl::sendTo(const lan::IPEndPoint& ep, MessageBuffer& msgBuf) {
  msgBuf.setId(-1);
  // Single sending takes no stream lock; the socket itself is safe to share, but its
  // existence is checked under the lock so a closing stream is not raced.
  std::lock_guard<std::recursive_mutex> g(_lock);
  Transmit(ep, msgBuf.Bytes());
}

std::optional<lan::IPEndPoint> MsgStreamCtrl::getUdpServerIPEndPoint() const {
  auto& settings = engine::Settings::Instance();
  int port = settings.GetInt("lan.hostPort", unPort::udpServer);
  // A host bound to one address (lan.bindAddress) cannot be reached over loopback: the device's
  // own client joins it at that address instead.
  auto bound = lan::IPEndPoint::ParseAddress(settings.Get("lan.bindAddress", "0.0.0.0"));
  if (bound && *bound != 0 && (*bound >> 24) != 127) return lan::IPEndPoint{*bound, static_cast<uint16_t>(port)};
  addrinfo hints{};
  hints.ai_family = AF_INET;  // the family of the stream's own socket
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* res = nullptr;
  if (::getaddrinfo("localhost", nullptr, &hints, &res) != 0 || !res) return std::nullopt;
  std::optional<lan::IPEndPoint> out;
  for (addrinfo* a = res; a && !out; a = a->ai_next)
    if (a->ai_family == AF_INET) {
      auto* sa = reinterpret_cast<sockaddr_in*>(a->ai_addr);
      out = lan::IPEndPoint{ntohl(sa->sin_addr.s_addr), static_cast<uint16_t>(port)};
    }
  ::freeaddrinfo(res);
  return out;
}

void MsgStreamCtrl::Dispatch(MsgType t, ErrorCode c, MessageBuffer& mb, const lan::IPEndPoint& from) {
  std::vector<Handler> hs;
  {
    std::lock_guard<std::mutex> g(_handlersLock);
    for (auto& [id, h] : _handlers) hs.push_back(h);
  }
  for (auto& h : hs) {
    mb.Reset();
    mb.MoveCursor(MessageBuffer::HeadSize);
    h(t, c, mb, from);
  }
}

void MsgStreamCtrl::OnDatagram(const uint8_t* data, size_t size, const lan::IPEndPoint& from) {
  std::lock_guard<std::recursive_mutex> g(_lock);
  if (!_udpClient || !_msgRecvCtrl) return;
  _bytesReceived += size;
  try {
    MessageBuffer mb(data, size);
    int id = mb.ReadInt();
    MsgType type = mb.ReadMsgType();
    ErrorCode code = mb.ReadErrorCode();
    if (id < 0) {
      auto known = _peers.find(from.ToString());
      if (known != _peers.end()) known->second.lastHeardMs = _nowMs;
      Dispatch(type, code, mb, from);
      return;
    }
    if (!_msgRecvCtrl->inWindow(from, id) && !_peers.count(from.ToString()) && !_tombstones.count(from.ToString())) {
      // Far ahead of a peer never heard: nothing to keep, and no entry spent on it.
      Dropped("of " + std::to_string(size) + " bytes from " + from.ToString() + ": id " + std::to_string(id) +
              " outside the window");
      return;
    }
    if (!Touch(from, _nowMs)) {
      Dropped("of " + std::to_string(size) + " bytes from " + from.ToString() + ": the peer table is full");
      return;
    }
    // Acknowledgements and requests act at arrival, even from past the window: held back in order
    // behind a gap they could not help fill it, and after a long outage both sides would wait for
    // each other with their requests beyond the other's window.
    if (IsControl(type)) OnStreamMessage(type, mb, from);
    mb.Reset();
    switch (_msgRecvCtrl->add(from, std::move(mb), type, *this, _nowMs)) {
      case MsgRecvPackageCtrl::Added::OutOfWindow:
        Dropped("of " + std::to_string(size) + " bytes from " + from.ToString() + ": id " + std::to_string(id) +
                " outside the window");
        break;
      case MsgRecvPackageCtrl::Added::Full:
        Dropped("of " + std::to_string(size) + " bytes from " + from.ToString() + ": too much held behind a gap");
        break;
      default: break;
    }
  } catch (const std::exception& e) {
    Dropped("of " + std::to_string(size) + " bytes from " + from.ToString() + ": " + e.what());
  }
}

void MsgStreamCtrl::Pass(int64_t nowMs) {
  std::lock_guard<std::recursive_mutex> g(_lock);
  if (!_msgSendCtrl || !_msgRecvCtrl) return;
  _nowMs = nowMs;
  if (!_passClockStarted) {
    _passClockStarted = true;
    _lastPassMs = nowMs;
  }
  try {
    int64_t due = std::min({_nextDueMs, _msgSendCtrl->dueHint(), _msgRecvCtrl->dueHint()});
    if (nowMs >= due) {
      int64_t a = _msgSendCtrl->Send(
          nowMs, [this](const lan::IPEndPoint& ep, const std::vector<uint8_t>& b) { Transmit(ep, b); },
          // Parking is for replies to a peer that spoke but never showed it hears (a forged
          // address); a peer this side chose to talk to (a client's host) is tried until gone.
          [this](const std::string& key) {
            auto it = _peers.find(key);
            return it == _peers.end() || it->second.proven || !it->second.heard;
          });
      int64_t b = _msgRecvCtrl->AskForGaps(nowMs, [this](const lan::IPEndPoint& ep, int id) {
        SendControl(ep, MsgType::GET_LOST_MSG, id);
      });
      // Requests just sent are stored too: their due times are in the send store's hint.
      _nextDueMs = std::min({a, b, _msgSendCtrl->dueHint()});
    }
  } catch (const std::exception& e) {
    Report(_logTag, std::string("re-send pass abandoned: ") + e.what());
  }
  while (_msgRecvCtrl) {
    auto p = _msgRecvCtrl->recv(nowMs);
    if (!p) break;
    try {
      MessageBuffer& mb = p->msg;
      mb.Reset();
      mb.ReadInt();
      MsgType type = mb.ReadMsgType();
      ErrorCode code = mb.ReadErrorCode();
      // Stream messages acted at arrival; here they only keep their place in the sequence.
      if (!IsControl(type)) Dispatch(type, code, mb, p->endPoint);
    } catch (const std::exception& e) {
      // A body that does not read is the sender's fault, like a malformed datagram: counted and
      // reported with those, and the messages behind it still flow.
      Dropped("from " + p->endPoint.ToString() + ": its handler failed: " + e.what());
    }
    if (!_msgSendCtrl) break;  // a handler closed the stream
  }
  if (!_msgSendCtrl) return;
  if (nowMs - _lastPassMs >= 100) {
    _lastPassMs = nowMs;
    ExpirePeers(nowMs);
  }
  ReportDrops(nowMs, false);
}

int64_t MsgStreamCtrl::NextDueMs() const {
  std::lock_guard<std::recursive_mutex> g(_lock);
  if (!_msgSendCtrl || !_msgRecvCtrl) return kNever;
  return std::min({_nextDueMs, _msgSendCtrl->dueHint(), _msgRecvCtrl->dueHint()});
}

void MsgStreamCtrl::Pump(int64_t nowMs) {
  std::vector<uint8_t> data;
  lan::IPEndPoint from;
  {
    std::lock_guard<std::recursive_mutex> g(_lock);
    _nowMs = nowMs;
  }
  for (int i = 0; i < 100000; ++i) {
    {
      std::lock_guard<std::recursive_mutex> g(_lock);
      if (!_udpClient || !_udpClient->Receive(data, from, 0)) break;
    }
    OnDatagram(data.data(), data.size(), from);
  }
  Pass(nowMs);
}

// The worker. The receive completion and the re-send passes share this thread: it waits on the
// socket until a datagram comes or the next re-send is due, so dispatch follows an arrival at
// once and an idle stream costs no processor time.
void MsgStreamCtrl::MsgPackageCtrlFun() {
  std::vector<uint8_t> data;
  lan::IPEndPoint from;
  while (_msgPackageCtrlThread.Running()) {
    try {
      int64_t now = engine::Time::clock().NowMs();
      // Until the next re-send or gap request is due, at most 10 ms (peer expiry, drop reports).
      int wait = static_cast<int>(std::clamp<int64_t>(NextDueMs() - now, 0, 10));
      {
        std::lock_guard<std::recursive_mutex> g(_lock);
        _nowMs = now;
      }
      // Real time only: a test clock would never let the wait end.
      if (!engine::Time::clock().IsReal()) wait = std::min(wait, 1);
      bool got = false;
      if (_udpClient) got = _udpClient->Receive(data, from, std::max(wait, 0));
      if (got) {
        std::lock_guard<std::recursive_mutex> g(_lock);
        _nowMs = engine::Time::clock().NowMs();
      }
      if (got) OnDatagram(data.data(), data.size(), from);
      // Take whatever else is already waiting before the pass, so a burst is handled together.
      for (int i = 0; got && i < 256 && _msgPackageCtrlThread.Running(); ++i) {
        if (!_udpClient->Receive(data, from, 0)) break;
        OnDatagram(data.data(), data.size(), from);
      }
      Pass(engine::Time::clock().NowMs());
    } catch (const std::exception& e) {
      Report(_logTag, std::string("worker: ") + e.what());
    }
  }
  std::lock_guard<std::recursive_mutex> g(_lock);
  Release();
  if (_msgPackageCtrlThread.IsCurrent()) _msgPackageCtrlThread.Join();  // lets itself go
}
