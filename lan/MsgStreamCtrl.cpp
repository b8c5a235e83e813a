// The reliable datagram stream: send store, receive store, worker and arrival path.
#include "lan/MsgStreamCtrl.h"

#include <netdb.h>
#include <pthread.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Settings.h"

namespace {

// Errors of the stream go to the platform log as errors, which the remote error log collects.
void Report(const std::string& tag, const std::string& what) {
  engine::Log::Write(engine::LogType::Error, tag + " " + what, engine::StackTrace());
}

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

const MsgSendPackage& MsgSendPackageCtrl::add(const lan::IPEndPoint& ep, MessageBuffer& mb) {
  auto& l = list(ep);
  mb.setId(l.lastId);
  MsgSendPackage p;
  p.id = l.lastId;
  p.sendCount = 10;
  p.endPoint = ep;
  p.msg = mb.Bytes();
  ++l.lastId;
  l.packageList.push_back(std::move(p));
  return l.packageList.back();
}

bool MsgSendPackageCtrl::hit(const lan::IPEndPoint& ep, MessageBuffer& mb) {
  auto it = _msgList.find(ep.ToString());
  if (it == _msgList.end()) return false;
  int id = mb.ReadInt();
  auto& pl = it->second.packageList;
  for (auto p = pl.rbegin(); p != pl.rend(); ++p)
    if (p->id == id) {
      pl.erase(std::next(p).base());
      return true;
    }
  return false;
}

bool MsgSendPackageCtrl::lost(const lan::IPEndPoint& ep, MessageBuffer& mb) {
  auto it = _msgList.find(ep.ToString());
  if (it == _msgList.end()) return false;
  int id = mb.ReadInt();
  auto& pl = it->second.packageList;
  for (auto p = pl.rbegin(); p != pl.rend(); ++p)
    if (p->id == id) {
      p->sendCount = 10;
      return true;
    }
  return false;
}

void MsgSendPackageCtrl::Send(const std::function<void(const lan::IPEndPoint&, const std::vector<uint8_t>&)>& send) {
  for (auto& key : _order) {
    auto& pl = _msgList[key].packageList;
    for (auto p = pl.rbegin(); p != pl.rend(); ++p) {
      if (p->sendCount == 0) continue;
      --p->sendCount;
      send(p->endPoint, p->msg);
    }
  }
}

size_t MsgSendPackageCtrl::storedCount() const {
  size_t n = 0;
  for (auto& [k, l] : _msgList) n += l.packageList.size();
  return n;
}

const MsgSendPackageList* MsgSendPackageCtrl::peer(const std::string& key) const {
  auto it = _msgList.find(key);
  return it == _msgList.end() ? nullptr : &it->second;
}

// ---- receive store ----

void MsgRecvPackageCtrl::add(const lan::IPEndPoint& ep, MessageBuffer mb, MsgType msgType, MsgStreamCtrl& msc) {
  std::string key = ep.ToString();
  auto it = _msgList.find(key);
  if (it == _msgList.end()) {
    _order.push_back(key);
    MsgRecvPackageList l;
    l.endPoint = ep;
    it = _msgList.emplace(key, std::move(l)).first;
  }
  auto& l = it->second;
  int id = mb.getId();
  if (id >= l.lastId && !l.packageList.count(id)) l.packageList.emplace(id, MsgRecvPackage{ep, std::move(mb)});
  if (msgType != MsgType::SET_HIT_MSG) {
    MessageBuffer ack(MsgType::SET_HIT_MSG, ErrorCode::GOOD);
    ack.WriteInt(id);
    msc.sendMessageBuffer(ep, ack);
  }
}

std::optional<MsgRecvPackage> MsgRecvPackageCtrl::recv() {
  for (auto& key : _order) {
    auto& l = _msgList[key];
    auto it = l.packageList.find(l.lastId);
    if (it == l.packageList.end()) continue;
    MsgRecvPackage p = std::move(it->second);
    l.packageList.erase(it);
    ++l.lastId;
    return p;
  }
  return std::nullopt;
}

const MsgRecvPackageList* MsgRecvPackageCtrl::peer(const std::string& key) const {
  auto it = _msgList.find(key);
  return it == _msgList.end() ? nullptr : &it->second;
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

void MsgStreamCtrl::UnsubscribeNetMsgCmd(int id) {
  std::lock_guard<std::mutex> g(_handlersLock);
  _handlers.erase(std::remove_if(_handlers.begin(), _handlers.end(), [&](auto& p) { return p.first == id; }),
                  _handlers.end());
}

bool MsgStreamCtrl::open(int port, const std::string& tag) {
  std::lock_guard<std::recursive_mutex> g(_lock);
  _logTag = tag;
  if (_udpClient) return false;
  if (_msgPackageCtrlThread.joinable()) return false;  // closing: the old worker has not ended yet
  std::string error;
  auto sock = lan::OpenSocket(port, error);
  if (!sock) {
    Report(_logTag, "init failed: " + error);
    return false;
  }
  _msgSendCtrl = std::make_unique<MsgSendPackageCtrl>(tag);
  _msgRecvCtrl = std::make_unique<MsgRecvPackageCtrl>(tag);
  _udpClient = std::move(sock);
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
  _msgPackageCtrl_Run = true;
  try {
    _msgPackageCtrlThread = std::thread([this] { MsgPackageCtrlFun(); });
  } catch (const std::exception& e) {
    Report(_logTag, std::string("worker failed to start: ") + e.what());
    _msgPackageCtrl_Run = false;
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
    _msgPackageCtrl_Run = false;
    if (!_msgPackageCtrlThread.joinable()) {
      Release();  // manual mode: nothing else will release
      return;
    }
    if (_msgPackageCtrlThread.get_id() == std::this_thread::get_id()) return;  // ends after this pass
    worker = std::move(_msgPackageCtrlThread);
  }
  worker.join();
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

void MsgStreamCtrl::sendMessageBuffer(const lan::IPEndPoint& ep, MessageBuffer& msgBuf) {
  std::lock_guard<std::recursive_mutex> g(_lock);
  if (!_udpClient || !_msgSendCtrl) return;
  if (msgBuf.Size() < MessageBuffer::HeadSize) {
    Report(_logTag, "refused to send a message without a head");
    return;
  }
  const auto& stored = _msgSendCtrl->add(ep, msgBuf);
  Transmit(ep, stored.msg);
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
      Dispatch(type, code, mb, from);
    } else {
      mb.Reset();
      _msgRecvCtrl->add(from, std::move(mb), type, *this);
    }
  } catch (const std::exception& e) {
    Report(_logTag, "dropped a datagram of " + std::to_string(size) + " bytes from " + from.ToString() + ": " +
                        e.what());
  }
}

void MsgStreamCtrl::Pass(int64_t nowMs) {
  std::lock_guard<std::recursive_mutex> g(_lock);
  if (!_msgSendCtrl || !_msgRecvCtrl) return;
  try {
    if (!_passClockStarted) {
      _passClockStarted = true;
      _lastPassMs = nowMs;
    }
    if (nowMs - _lastPassMs >= 10) {
      _lastPassMs = nowMs;
      _msgSendCtrl->Send([this](const lan::IPEndPoint& ep, const std::vector<uint8_t>& b) { Transmit(ep, b); });
    }
    while (_msgRecvCtrl) {
      auto p = _msgRecvCtrl->recv();
      if (!p) break;
      MessageBuffer& mb = p->msg;
      mb.Reset();
      mb.ReadInt();
      MsgType type = mb.ReadMsgType();
      ErrorCode code = mb.ReadErrorCode();
      if (type == MsgType::GET_LOST_MSG) {
        _msgSendCtrl->lost(p->endPoint, mb);
      } else if (type == MsgType::SET_HIT_MSG) {
        _msgSendCtrl->hit(p->endPoint, mb);
      } else {
        Dispatch(type, code, mb, p->endPoint);
      }
      if (!_msgSendCtrl) break;  // a handler closed the stream
    }
  } catch (const std::exception& e) {
    Report(_logTag, std::string("pass abandoned: ") + e.what());
  }
}

void MsgStreamCtrl::Pump(int64_t nowMs) {
  std::vector<uint8_t> data;
  lan::IPEndPoint from;
  for (int i = 0; i < 100000; ++i) {
    {
      std::lock_guard<std::recursive_mutex> g(_lock);
      if (!_udpClient || !_udpClient->Receive(data, from, 0)) break;
    }
    OnDatagram(data.data(), data.size(), from);
  }
  Pass(nowMs);
}

// The worker. The receive completion and the retransmission passes share this thread: it waits
// on the socket until a datagram comes or the next 10 ms pass is due, so dispatch follows an
// arrival at once and an idle stream costs no processor time.
void MsgStreamCtrl::MsgPackageCtrlFun() {
  pthread_setname_np(pthread_self(), "lan-worker");  // named so profiles tell the threads apart
  std::vector<uint8_t> data;
  lan::IPEndPoint from;
  while (_msgPackageCtrl_Run) {
    try {
      int64_t now = engine::Time::clock().NowMs();
      int wait = 10;
      {
        std::lock_guard<std::recursive_mutex> g(_lock);
        if (_passClockStarted) wait = static_cast<int>(std::clamp<int64_t>(_lastPassMs + 10 - now, 0, 10));
      }
      // Real time only: a test clock would never let the wait end.
      if (!engine::Time::clock().IsReal()) wait = std::min(wait, 1);
      bool got = false;
      if (_udpClient) got = _udpClient->Receive(data, from, std::max(wait, 0));
      if (got) OnDatagram(data.data(), data.size(), from);
      // Take whatever else is already waiting before the pass, so a burst is handled together.
      for (int i = 0; got && i < 256 && _msgPackageCtrl_Run; ++i) {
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
  if (_msgPackageCtrlThread.joinable() && _msgPackageCtrlThread.get_id() == std::this_thread::get_id())
    _msgPackageCtrlThread.detach();
}
