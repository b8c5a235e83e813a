// Every device's side of a LAN match, the hosting device included: keeps the list of announced
// hosts, joins one, turns the host's replies into roles and controls, sends the local player's
// inputs and hands the host's lockstep frames to the match session.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Object.h"
#include "lan/IPEndPoint.h"
#include "lan/LanTypes.h"

class MessageBuffer;
class MsgStreamCtrl;

// One announced host, as the server browser lists it.
struct ServerInfo {
  std::string hostName;     // from the announcement (the host device's model name)
  std::string hostId;       // "a.b.c.d:port" of the sender: the list key and the shown address
  int hostKey = 0;          // from the announcement
  lan::IPEndPoint endPoint; // where the join request goes
  int64_t lastSeenMs = 0;   // the client's clock at the latest announcement
};

class LocalClientLogic : public engine::Component {
 public:
  LocalClientLogic();
  ~LocalClientLogic() override;

  // The single client of the process (null before the match session adds it).
  static LocalClientLogic* Instance();

  void Awake() override {}
  void OnDestroy() override;
  // Drops hosts that stopped announcing (main thread, every frame; cheap).
  void Update() override;

  // The server list's bounds: a full list takes no new host until one expires.
  static constexpr size_t kMaxServers = 32;
  static constexpr int64_t kServerExpiryMs = 5000;
  // Frame messages whose frames start further ahead of what this device has are forged or from
  // another match: dropped.
  static constexpr int kFrameWindow = 512;

  // Opens the client stream on lan.clientPort (17787); does nothing if it already works.
  void Init();
  bool isWork() const;

  // Chooses an announced host by its hostId text and joins it; a text not in the list sends
  // nothing and keeps the current choice.
  void SelectServer(const std::string& key);
  // Chooses the host running on this device (loopback) and joins it with this device's own
  // client key.
  void SelectLocalServer();
  // Joins a host at an address the player typed ("a.b.c.d" or "a.b.c.d:port"). The host key is
  // learned from the first SC_JOIN that comes from that endpoint. False when the text is not an
  // address.
  bool SelectServerByAddress(const std::string& address);
  void JoinServer();
  void StartGame();
  // The local player's input; playerId is 1..6, sent as slot playerId - 1.
  void c2sKeyAction(int playerId, KeyAction act);
  void udpPing();
  // Forgets the chosen host, the frame message number and the server list (match cleared).
  void Clean();
  // Closes the stream (back to the main menu).
  void SocketQuit();

  // The server list, in first-announced order; the caller holds serverListLock() (the browser
  // takes it around its read). ServerListCopy() takes the lock itself.
  const std::vector<ServerInfo>& getServerList() const { return _serverInfoList; }
  std::vector<ServerInfo> ServerListCopy() const;
  std::mutex& serverListLock() const { return _serverListLock; }

  // The key this device's client sends in every CS_ message. On the hosting device it is a
  // separate random number, never announced, so that the announced host key cannot be used to
  // start the match or steer the host's role.
  int clientKey() const;
  // Several clients in one process (benchmarks) need keys of their own.
  void SetClientKeyForTests(int key) { _clientKey = key; }
  // The endpoint and host key currently chosen (tests, diagnostics).
  bool hasChosenHost() const;
  lan::IPEndPoint chosenEndPoint() const;
  int chosenHostKey() const;
  int preFrameDataId() const { return _preFrameDataId; }
  // The newest frame id accepted from the chosen host (-1 before the first).
  int newestFrameId() const;
  // Hosts older than the expiry leave the list (called by Update, tests call it with a time).
  void ExpireServers(int64_t nowMs);

  // The stream's message callback (public so tests and fuzzers can feed it directly).
  void OnNetMsgCmd(MsgType msgCmd, ErrorCode errCode, MessageBuffer& msgBuf, const lan::IPEndPoint& anyip);
  MsgStreamCtrl* stream() const { return _msgStreamCtrl.get(); }

 private:
  void OnAddServerInfo(MessageBuffer& msgBuf, const lan::IPEndPoint& from);
  void OnJoin(ErrorCode errCode, MessageBuffer& msgBuf, const lan::IPEndPoint& from);
  void OnOtherJoin(MessageBuffer& msgBuf);
  void OnUpdatePlayerList(MessageBuffer& msgBuf);
  void OnStartGame(MessageBuffer& msgBuf);
  void OnUpdateLogicFrame(MessageBuffer& msgBuf);
  void OnUdpPing(MessageBuffer& msgBuf);
  bool FromChosenHost(const lan::IPEndPoint& from) const;
  void OnPeerGone(const lan::IPEndPoint& ep);
  void SendToHost(MessageBuffer& mb, bool urgent = false);

  std::unique_ptr<MsgStreamCtrl> _msgStreamCtrl;
  mutable std::mutex _serverListLock;
  std::vector<ServerInfo> _serverInfoList;  // keyed by hostId, in first-announced order
  mutable std::recursive_mutex _lock;       // the client's own monitor
  lan::IPEndPoint _curEndPoint;
  bool _hasCurEndPoint = false;
  bool _learnHostKey = false;  // join by address: take the key from the first SC_JOIN
  int _curServerHostKey = 0;
  int _preFrameDataId = 0;
  int _newestFrameId = -1;
  engine::Stopwatch _stopwatch;
  int64_t t1 = 0;
  std::atomic<int> _clientKey{0};
};
