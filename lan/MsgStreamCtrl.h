// A message stream over one UDP socket. Reliable sending gives every message a per-peer sequence
// id, re-sends it every 10 ms pass (at most 11 transmissions in all) until the peer acknowledges
// it, and hands arrivals on exactly once and in the order sent; single sending (id -1) goes out
// once and is handed on at arrival.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lan/DatagramSocket.h"
#include "lan/IPEndPoint.h"
#include "lan/MessageBuffer.h"

struct MsgSendPackage {
  int id = 0;
  uint8_t sendCount = 10;  // retransmissions still allowed
  lan::IPEndPoint endPoint;
  std::vector<uint8_t> msg;  // the bytes of the first transmission, repeated unchanged
};

struct MsgSendPackageList {
  int lastId = 0;  // the next sequence id for this peer
  std::vector<MsgSendPackage> packageList;
};

// The send store: what went out reliably and is not yet acknowledged, per peer in first-seen order.
class MsgSendPackageCtrl {
 public:
  explicit MsgSendPackageCtrl(std::string tag) : _logTag(std::move(tag)) {}
  // Gives the message the peer's next id (written into it) and stores a snapshot.
  const MsgSendPackage& add(const lan::IPEndPoint& ep, MessageBuffer& mb);
  // Read an int id at the cursor: hit drops that stored message, lost re-arms its count.
  bool hit(const lan::IPEndPoint& ep, MessageBuffer& mb);
  bool lost(const lan::IPEndPoint& ep, MessageBuffer& mb);
  // One retransmission pass through `send`.
  void Send(const std::function<void(const lan::IPEndPoint&, const std::vector<uint8_t>&)>& send);

  size_t storedCount() const;
  const MsgSendPackageList* peer(const std::string& key) const;

 private:
  MsgSendPackageList& list(const lan::IPEndPoint& ep);
  std::string _logTag;
  std::vector<std::string> _order;
  std::map<std::string, MsgSendPackageList> _msgList;
};

struct MsgRecvPackage {
  lan::IPEndPoint endPoint;
  MessageBuffer msg;
};

struct MsgRecvPackageList {
  int lastId = 0;  // the next sequence id to hand on
  lan::IPEndPoint endPoint;
  // Arrived and not yet handed on. Every id below lastId has been handed on, which is how a
  // late copy is known as a duplicate; delivered entries need not stay in the map for that.
  std::map<int, MsgRecvPackage> packageList;
};

class MsgStreamCtrl;

// The receive store: arrivals per peer and the order in which they may be handed on.
class MsgRecvPackageCtrl {
 public:
  explicit MsgRecvPackageCtrl(std::string tag) : _logTag(std::move(tag)) {}
  // Stores an arrived reliable message (unless already known) and acknowledges every copy
  // except acknowledgements.
  void add(const lan::IPEndPoint& ep, MessageBuffer mb, MsgType msgType, MsgStreamCtrl& msc);
  // The next message of some peer that may be handed on, peers in first-seen order.
  std::optional<MsgRecvPackage> recv();
  const MsgRecvPackageList* peer(const std::string& key) const;

 private:
  std::string _logTag;
  std::vector<std::string> _order;
  std::map<std::string, MsgRecvPackageList> _msgList;
};

class MsgStreamCtrl {
 public:
  using Handler = std::function<void(MsgType, ErrorCode, MessageBuffer&, const lan::IPEndPoint&)>;
  MsgStreamCtrl();
  ~MsgStreamCtrl();  // closes and waits for the worker

  // The owner's message callback (multicast). Handlers run with the stream's lock held, never
  // on the main thread; they may send through this stream.
  int SubscribeNetMsgCmd(Handler h);
  void UnsubscribeNetMsgCmd(int id);

  // Opens the socket on `port` and starts the worker; does nothing while a socket exists.
  void init(int port, const std::string& tag);
  // Same without a worker thread: the caller drives Pump (tests, fuzzers, benchmarks).
  void initManual(int port, const std::string& tag);
  bool isWork() const;
  // Every init from now on behaves as initManual, and hosts start no threads (tests).
  static void SetManualForTests(bool manual);
  static bool ManualForTests();
  // Stops the worker; it releases the socket and stores at the end of its pass. Waits for it
  // unless called from the worker itself.
  void close();

  void sendMessageBuffer(const lan::IPEndPoint& ep, MessageBuffer& msgBuf);
  void sendTo(const lan::IPEndPoint& ep, MessageBuffer& msgBuf);
  // A host on this same device: loopback with the host port.
  std::optional<lan::IPEndPoint> getUdpServerIPEndPoint() const;

  // The arrival path of one datagram (what the receive completion does).
  void OnDatagram(const uint8_t* data, size_t size, const lan::IPEndPoint& from);
  // One worker pass at nowMs: a retransmission pass when 10 ms have passed, then dispatch of
  // everything that may be handed on.
  void Pass(int64_t nowMs);
  // Manual mode: takes every waiting datagram through the arrival path, then one Pass.
  void Pump(int64_t nowMs);

  std::recursive_mutex& lock() const { return _lock; }
  const std::string& tag() const { return _logTag; }
  // Under lock(): the stores (null when not working).
  MsgSendPackageCtrl* sendStore() const { return _msgSendCtrl.get(); }
  MsgRecvPackageCtrl* recvStore() const { return _msgRecvCtrl.get(); }
  lan::IPEndPoint localEndPoint() const;

  // Traffic counters since init (benchmarks).
  uint64_t bytesSent() const { return _bytesSent; }
  uint64_t datagramsSent() const { return _datagramsSent; }
  uint64_t bytesReceived() const { return _bytesReceived; }

 private:
  bool open(int port, const std::string& tag);
  void MsgPackageCtrlFun();
  void Dispatch(MsgType t, ErrorCode c, MessageBuffer& mb, const lan::IPEndPoint& from);
  void Transmit(const lan::IPEndPoint& ep, const std::vector<uint8_t>& bytes);
  void Release();

  mutable std::recursive_mutex _lock;
  std::string _logTag;
  std::unique_ptr<lan::DatagramSocket> _udpClient;
  std::unique_ptr<MsgSendPackageCtrl> _msgSendCtrl;
  std::unique_ptr<MsgRecvPackageCtrl> _msgRecvCtrl;
  std::thread _msgPackageCtrlThread;
  std::atomic<bool> _msgPackageCtrl_Run{false};
  int64_t _lastPassMs = 0;
  bool _passClockStarted = false;
  std::mutex _handlersLock;
  std::vector<std::pair<int, Handler>> _handlers;
  int _nextHandlerId = 1;
  std::atomic<uint64_t> _bytesSent{0}, _datagramsSent{0}, _bytesReceived{0};
  // Targets whose last send failed: a dead route (a broadcast on a network without one) is
  // reported once, not at every announcement, and again only after it worked in between.
  std::mutex _sendFailLock;
  std::set<uint64_t> _sendFailing;
};
