// The host of a LAN match: announces itself, seats up to six players, starts the match when the
// host player asks, and then runs the lockstep clock: a 20 ms sub-step tick, a frame closed every
// third tick and the newest five closed frames sent to every player. It never runs the match
// itself; the hosting device plays the frames it receives like every other device.
#pragma once
#include <array>
#include <map>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/StoppableThread.h"
#include "lan/IPEndPoint.h"
#include "lan/LanTypes.h"

class MessageBuffer;
class MsgStreamCtrl;

// One seated player, on the host.
struct LogicPlayer {
  int id = 0;         // slot index 0..5
  std::string name;   // from the join request
  int hostkey = 0;    // the joining device's player key
  lan::IPEndPoint udpEndPoint;
  bool hasEndPoint = false;
  bool departed = false;  // went silent: the role plays on without input, nothing is sent to it
};

class LocalServerLogic : public engine::Component {
 public:
  LocalServerLogic();  // builds the stream and calls Init
  ~LocalServerLogic() override;
  void OnDestroy() override;

  void Init();
  bool isWork() const;
  void SetHostKey(int nkey);
  void SetHostPlayerKey(int nkey);
  // The match has ended: frames and announcements stop; the stream stays open (acks, pings).
  void GameOver();
  void SocketQuit();

  // State for tests and diagnostics.
  LogicServerState state() const { return _logicServerState.load(); }
  int GetPlayerCount() const;
  int hostKey() const { return _hostKey.load(); }
  int hostPlayerKey() const { return _hostPlayerKey.load(); }
  std::optional<LogicPlayer> player(int slot) const;
  std::vector<LogicFrame> closedFrames() const;
  size_t closedFrameCount() const;
  MsgStreamCtrl* stream() const { return _msgStreamCtrl.get(); }

  // The stream's message callback (public so tests and fuzzers can feed it directly).
  void OnNetMsgCmd(MsgType msgCmd, ErrorCode errCode, MessageBuffer& msgBuf, const lan::IPEndPoint& anyip);
  // One 20 ms tick of the frame thread (tests drive it by hand). Returns true when a frame closed.
  bool Tick();
  // The frame thread's first act: SC_START to everyone.
  void SendStart();
  // One announcement (what the announcement thread sends every 499 ms while waiting).
  void Announce();
  // Joins taken per source address in kJoinWindowMs; more are dropped unanswered, so a key cannot
  // be guessed by asking and one address cannot take seat after seat at once.
  static constexpr int kJoinsPerWindow = 8;
  static constexpr int64_t kJoinWindowMs = 10000;
  // Joins from other devices that came before the hosting device took its seat, seated after it.
  size_t pendingJoins() const;

 private:
  void OnPlayerJoin(MessageBuffer& msgBuf, const lan::IPEndPoint& from);
  void OnStart(MessageBuffer& msgBuf, const lan::IPEndPoint& from);
  void OnAction(MessageBuffer& msgBuf, const lan::IPEndPoint& from);
  void OnUdpPing(MessageBuffer& msgBuf, const lan::IPEndPoint& from);
  void SeatJoin(int key, const std::string& name, const lan::IPEndPoint& from);
  bool AllowJoin(const lan::IPEndPoint& from);
  bool HostPlayerSeated() const;
  // Whether `from` is the current endpoint of the seat that holds `key`.
  bool IsSeatEndpoint(int key, const lan::IPEndPoint& from) const;
  void OnPeerGone(const lan::IPEndPoint& ep);
  void sendMessage(const lan::IPEndPoint& ep, MsgType mt, ErrorCode ec);
  void sendToAllPlayer(MessageBuffer& msgBuf, bool urgent = false);
  void sendToOtherPlayer(MessageBuffer& msgBuf, int noKey);
  void setPlayerUdpEndPointByKey(int key, const lan::IPEndPoint& udpEP);
  void NotifyUpdatePlayerList();
  void workThreadFun();
  void NotifyLogicFrame();
  void StopThreads();
  std::vector<lan::IPEndPoint> AnnounceTargets() const;

  std::unique_ptr<MsgStreamCtrl> _msgStreamCtrl;
  std::atomic<int> _hostKey{0};
  std::atomic<int> _hostPlayerKey{0};
  mutable std::recursive_mutex _lock;  // the host's own monitor: frame, sub-step, frame list
  LogicFrame _logicFrame{};
  int _logicFrameId = 1;
  int _renderFrameId = 0;
  int _frameMsgNumber = 1;
  std::vector<LogicFrame> _logicFrameList;
  mutable std::mutex _playerLock;  // guards endpoint replacement seen by the frame thread
  std::array<std::optional<LogicPlayer>, constNum::MaxPlayer> _logicPlayeList;
  std::atomic<LogicServerState> _logicServerState{LogicServerState::WaitPlayer};
  struct PendingJoin {
    int key;
    std::string name;
    lan::IPEndPoint from;
  };
  std::vector<PendingJoin> _pendingJoins;  // under the stream's lock (join handling only)
  struct JoinRate {
    int64_t windowStartMs = 0;
    int count = 0;
  };
  std::map<uint32_t, JoinRate> _joinRate;  // per source address, under the stream's lock
  std::string _modelName;
  std::mutex _threadLock;  // guards the thread objects only
  engine::StoppableThread _notifyLogicFrame{"lan-frames"};  // 20 ms ticks while the match runs
  engine::StoppableThread _workThread{"lan-announce"};      // announcements while players join
};
