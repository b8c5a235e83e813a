// A message stream over one UDP socket. Reliable sending gives every message a per-peer sequence
// id, re-sends it with growing gaps until the peer acknowledges it or is declared gone, and hands
// arrivals on exactly once and in the order sent; a gap that holds later messages back is asked
// for again (GET_LOST_MSG). Single sending (id -1) goes out once and is handed on at arrival.
// Every store is bounded: a window of ids ahead of the next expected one, a cap per peer on what
// is held and on what waits for acknowledgement, a cap on peers, and silent peers expire.
#pragma once
#include <atomic>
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

#include "engine/core/StoppableThread.h"
#include "lan/DatagramSocket.h"
#include "lan/IPEndPoint.h"
#include "lan/MessageBuffer.h"

// The limits of one stream. Defaults are what a match needs with room to spare; tests shrink them.
struct StreamLimits {
  int recvWindow = 256;            // ids accepted ahead of the next one to hand on
  size_t heldBytesPerPeer = 256 * 1024;  // bytes held behind a gap, per peer
  size_t sentPerPeer = 1024;       // messages waiting for acknowledgement, per peer
  size_t peers = 64;               // peers with state in the stores
  int64_t peerTimeoutMs = 10000;   // silence after which a peer is gone (lan.peerTimeoutMs)
  int64_t gapHoldMs = 1;           // how long messages wait behind a gap before it is asked for
  int64_t firstResendMs = 10;      // the first re-send of an unacknowledged message (at most)
  int64_t minResendMs = 4;         // ... and at least, for a peer whose round trip is short
  int64_t maxResendMs = 400;       // the longest gap between re-sends
  int64_t copyAfterMs = 2;         // the early second copy of a message that holds up play
  int controlCopies = 3;           // transmissions of an acknowledgement or a request
  int unprovenCopies = 4;          // transmissions to a peer that never acknowledged anything
};

struct MsgSendPackage {
  int id = 0;
  // Stream messages (acknowledgements, requests): transmissions still to make, then forgotten.
  // Other messages are re-sent until acknowledged; for them this stays at its starting value.
  uint8_t sendCount = 0;
  bool control = false;
  int resends = 0;        // re-sends made so far
  int64_t nextDueMs = 0;  // when it goes out again
  int64_t gapMs = 0;      // the current gap between re-sends (doubles up to the limit)
  int64_t lastSentMs = 0;
  int64_t firstSentMs = 0;
  lan::IPEndPoint endPoint;
  std::vector<uint8_t> msg;  // the bytes of the first transmission, repeated unchanged
};

struct MsgSendPackageList {
  int lastId = 0;  // the next sequence id for this peer
  // The shortest of the last few round trips in ms, each from a message's first transmission to
  // its acknowledgement (-1 before the first): a close peer's losses are re-sent sooner than the
  // 10 ms a slow one needs. The shortest, because a sample is only ever too long (an answer to a
  // copy, a busy moment, the first exchange of a join); a mean of them would keep the re-sends of
  // a quiet LAN slow for many messages after one slow answer.
  int64_t rttMs = -1;
  int64_t rttSamples[8] = {};
  int rttCount = 0, rttNext = 0;
  std::vector<MsgSendPackage> packageList;  // oldest first
};

using TransmitFn = std::function<void(const lan::IPEndPoint&, const std::vector<uint8_t>&)>;

// The send store: what went out reliably and is not yet acknowledged, per peer in first-seen order.
class MsgSendPackageCtrl {
 public:
  explicit MsgSendPackageCtrl(std::string tag, StreamLimits limits = {})
      : _logTag(std::move(tag)), _limits(limits) {}
  // Gives the message the peer's next id (written into it) and stores a snapshot. An urgent one
  // (it holds up play on the other side) goes out a second time after copyAfterMs unless it is
  // acknowledged first: one random loss then costs a couple of ms, not a re-send gap.
  const MsgSendPackage& add(const lan::IPEndPoint& ep, MessageBuffer& mb, int64_t nowMs = 0, bool urgent = false);
  // Read an int id at the cursor: hit drops that stored message; lost has it go out again at the
  // next pass (at most once per few ms). lost returns false for an id it does not hold.
  bool hit(const lan::IPEndPoint& ep, MessageBuffer& mb, int64_t nowMs = 0);
  bool lost(const lan::IPEndPoint& ep, MessageBuffer& mb, int64_t nowMs = 0);
  // One re-send pass at nowMs: every message that is due goes out through `send`. Returns the
  // earliest time anything is due next (INT64_MAX when nothing is stored). A peer for which
  // `proven` is false (it never acknowledged anything) gets each message a few times only, then
  // only when it asks: an address forged into a request must not draw a stream of replies.
  int64_t Send(int64_t nowMs, const TransmitFn& send, const std::function<bool(const std::string&)>& proven = {});
  // The peer has shown it hears: what was parked for it goes out again at once.
  void wake(const std::string& key, int64_t nowMs);
  void removePeer(const std::string& key);
  // A peer that comes back after it was forgotten goes on with the ids it knew.
  void seedPeer(const lan::IPEndPoint& ep, int lastId) { list(ep).lastId = lastId; }

  size_t storedCount() const;
  size_t dataCount() const;  // stored messages other than acknowledgements and requests
  const MsgSendPackageList* peer(const std::string& key) const;
  int nextId(const lan::IPEndPoint& ep) const;
  // The earliest due time of anything stored or re-armed since the last pass.
  int64_t dueHint() const { return _dueHint; }

 private:
  int64_t _dueHint = INT64_MAX;
  MsgSendPackageList& list(const lan::IPEndPoint& ep);
  std::string _logTag;
  StreamLimits _limits;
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
  // Arrived and not yet handed on, all within the window ahead of lastId. Every id below lastId
  // has been handed on, which is how a late copy is known as a duplicate.
  std::map<int, MsgRecvPackage> packageList;
  size_t heldBytes = 0;
  // The gap at lastId: since when later messages wait behind it, and when to ask for it next.
  int64_t gapSinceMs = -1;
  int64_t nextAskMs = 0;
  int64_t askGapMs = 0;
};

class MsgStreamCtrl;

// The receive store: arrivals per peer and the order in which they may be handed on.
class MsgRecvPackageCtrl {
 public:
  explicit MsgRecvPackageCtrl(std::string tag, StreamLimits limits = {})
      : _logTag(std::move(tag)), _limits(limits) {}
  enum class Added { Held, Duplicate, OutOfWindow, Full };
  // Stores an arrived reliable message (unless already known) and acknowledges every copy
  // within or below the window except acknowledgements.
  Added add(const lan::IPEndPoint& ep, MessageBuffer mb, MsgType msgType, MsgStreamCtrl& msc, int64_t nowMs = 0);
  // The next message of some peer that may be handed on, peers in first-seen order.
  std::optional<MsgRecvPackage> recv(int64_t nowMs = 0);
  // Asks again for every gap that has held messages back long enough, through `ask(peer, id)`.
  // Returns the earliest time a gap is due to be asked for next (INT64_MAX when none).
  int64_t AskForGaps(int64_t nowMs, const std::function<void(const lan::IPEndPoint&, int)>& ask);
  void removePeer(const std::string& key);
  void seedPeer(const lan::IPEndPoint& ep, int lastId);
  const MsgRecvPackageList* peer(const std::string& key) const;
  size_t heldBytes() const;  // over all peers
  size_t peerCount() const { return _msgList.size(); }
  // Whether id from this peer is within what the store would take or has handed on.
  bool inWindow(const lan::IPEndPoint& ep, int id) const;
  int64_t dueHint() const { return _dueHint; }

 private:
  int64_t _dueHint = INT64_MAX;
  std::string _logTag;
  StreamLimits _limits;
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
  // Called (from the worker, with the stream's lock held) for each peer declared gone: silent for
  // the peer time-out, or pushed out of a full peer table. Its state is already dropped.
  using GoneHandler = std::function<void(const lan::IPEndPoint&)>;
  void SubscribePeerGone(GoneHandler h);

  // Limits for streams opened from now on (tests shrink them); the peer time-out also comes from
  // the setting lan.peerTimeoutMs when the stream opens.
  void SetLimits(const StreamLimits& limits);
  const StreamLimits& limits() const { return _limits; }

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

  // Reliable sending; urgent for what holds up play at the peer (inputs, frames): see add.
  void sendMessageBuffer(const lan::IPEndPoint& ep, MessageBuffer& msgBuf, bool urgent = false);
  void sendTo(const lan::IPEndPoint& ep, MessageBuffer& msgBuf);
  // A host on this same device: loopback with the host port.
  std::optional<lan::IPEndPoint> getUdpServerIPEndPoint() const;

  // The arrival path of one datagram (what the receive completion does).
  void OnDatagram(const uint8_t* data, size_t size, const lan::IPEndPoint& from);
  // One worker pass at nowMs: re-sends and gap requests that are due, dispatch of everything that
  // may be handed on, and the expiry of silent peers.
  void Pass(int64_t nowMs);
  // When the next re-send or gap request is due (INT64_MAX when nothing waits).
  int64_t NextDueMs() const;
  // Manual mode: takes every waiting datagram through the arrival path, then one Pass.
  void Pump(int64_t nowMs);

  std::recursive_mutex& lock() const { return _lock; }
  const std::string& tag() const { return _logTag; }
  // Under lock(): the stores (null when not working).
  MsgSendPackageCtrl* sendStore() const { return _msgSendCtrl.get(); }
  MsgRecvPackageCtrl* recvStore() const { return _msgRecvCtrl.get(); }
  lan::IPEndPoint localEndPoint() const;

  // Whether the stream holds state for this peer, and when it last heard from it.
  bool knowsPeer(const lan::IPEndPoint& ep) const;
  size_t peerCount() const;
  // Datagrams refused at arrival since init (malformed, out of window, over a cap).
  uint64_t droppedDatagrams() const { return _dropped; }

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
  // Finds or makes the peer's liveness entry; false when the table is full of proven peers.
  bool Touch(const lan::IPEndPoint& ep, int64_t nowMs, bool heard = true);
  void ForgetPeer(const std::string& key, std::vector<lan::IPEndPoint>* gone);
  void ExpirePeers(int64_t nowMs);
  void SendControl(const lan::IPEndPoint& ep, MsgType t, int body, int seqId = -1);
  void OnStreamMessage(MsgType t, MessageBuffer& mb, const lan::IPEndPoint& from);
  // Dropped datagrams are counted and reported at most once a second, without a stack trace: a
  // flood must not become a flood of log lines.
  void Dropped(const std::string& what);
  void ReportDrops(int64_t nowMs, bool force);

  struct PeerState {
    lan::IPEndPoint endPoint;
    int64_t lastHeardMs = 0;
    bool proven = false;  // it acknowledged something this stream sent: it hears us
    bool heard = false;   // something came from it (a peer only sent to is this stream's choice)
    int standInId = -1;   // the last stand-in sent, so a burst of requests gets one
    int64_t standInMs = 0;
  };
  mutable std::recursive_mutex _lock;
  std::string _logTag;
  std::unique_ptr<lan::DatagramSocket> _udpClient;
  std::unique_ptr<MsgSendPackageCtrl> _msgSendCtrl;
  std::unique_ptr<MsgRecvPackageCtrl> _msgRecvCtrl;
  engine::StoppableThread _msgPackageCtrlThread{"lan-worker"};
  int64_t _lastPassMs = 0;
  bool _passClockStarted = false;
  int64_t _nowMs = 0;             // the time of the latest pass or pump: arrivals are stamped with it
  int64_t _nextDueMs = 0;         // the earliest re-send or gap request due
  StreamLimits _limits;
  std::map<std::string, PeerState> _peers;
  // The sequence positions of forgotten peers (most recent 64), both ways: one that speaks again
  // goes on where it was, as it does itself, instead of being out of step for good.
  struct Tombstone {
    int sendLastId = 0, recvLastId = 0;
  };
  std::map<std::string, Tombstone> _tombstones;
  std::vector<std::string> _tombstoneOrder;
  std::vector<GoneHandler> _goneHandlers;
  std::atomic<uint64_t> _dropped{0};
  uint64_t _dropsUnreported = 0;
  int64_t _lastDropReportMs = -1000000;
  std::string _lastDropWhat;
  std::mutex _handlersLock;
  std::vector<std::pair<int, Handler>> _handlers;
  int _nextHandlerId = 1;
  std::atomic<uint64_t> _bytesSent{0}, _datagramsSent{0}, _bytesReceived{0};
  // Targets whose last send failed: a dead route (a broadcast on a network without one) is
  // reported once, not at every announcement, and again only after it worked in between.
  std::mutex _sendFailLock;
  std::set<uint64_t> _sendFailing;
};
