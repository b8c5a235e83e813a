// The two ends of an online match over a DatagramTransport: the host, which seats players and
// confirms every step's row, and the client. Both run the same rollback on their own device and
// are driven by Update(now) from one thread (a frame loop or a test clock); nothing blocks.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/OnlineGame.h"
#include "online/Rollback.h"
#include "online/Transport.h"

namespace online {

struct SessionOptions {
  int inputDelay = -1;  // steps the own input waits, 0..3; -1: chosen from the round trip
  int peerTimeoutMs = 10000;
  uint32_t playerKey = 0;
  std::string name;
};

enum class SessionPhase { Joining, Waiting, Running, Ended };

// Why a session ended, for the player and for the tools' exit codes.
struct SessionEnd {
  bool ended = false;
  bool refused = false;  // the host would not seat this device
  EndReason reason = EndReason::END_OVER;
  std::string message;
  int finalStep = -1;        // END_OVER: the match's last step count
  uint64_t finalDigest = 0;  // the state after finalStep
  int desyncStep = -1;       // END_DESYNC: the first step whose digests differ, when known
};

// What the readout shows and what the benchmarks read.
struct SessionStats {
  int rttMs = -1;  // round trip, the median of the last 2 s (the host: its slowest client's)
  int inputDelay = 0;
  int lastDepth = 0;       // steps taken back by the last update
  int lastResimulated = 0;
  int stalls = 0;          // updates stopped by the prediction cap
  uint64_t badDatagrams = 0;
};

class SessionCore {
 public:
  explicit SessionCore(const SessionOptions& o) : _options(o) {}
  SessionPhase Phase() const { return _phase; }
  const SessionEnd& End() const { return _end; }
  const SessionStats& Stats() const { return _stats; }
  // The device's own button state, sampled at each update: INPUT_THRUST and INPUT_REVERSED.
  void SetOwnInput(uint8_t bits) { _ownBits = bits & (INPUT_THRUST | INPUT_REVERSED); }
  int OwnSlot() const { return _setup.ownSlot; }
  const OnlineSetup& Setup() const { return _setup; }
  OnlineGame* Game() { return _game.get(); }
  const Rollback* Match() const { return _rollback.get(); }
  // The confirmed rows so far: the replay of the match.
  std::vector<InputRow> ConfirmedRows() const;

 protected:
  void BeginMatch(const OnlineSetup& setup, const GameFactory& factory, int64_t now);
  // The steps to have run by now: `due`, or one more when a fresh press came in a frame with no
  // step due (it then plays at once; the step at the next boundary is simply done already).
  int PlayTarget(int due);
  // Own input for every step before target + the input delay.
  void RecordOwnInput(int target);
  void NoteBad(const std::string& why, int64_t now);
  int Delay() const;
  void Finish(EndReason reason, const std::string& message);

  SessionOptions _options;
  SessionPhase _phase = SessionPhase::Joining;
  SessionEnd _end;
  SessionStats _stats;
  OnlineSetup _setup;
  std::unique_ptr<OnlineGame> _game;
  std::unique_ptr<Rollback> _rollback;
  uint8_t _ownBits = 0, _sampledBits = 0;
  int _ownEnd = 0;  // own inputs are known for steps [0, _ownEnd)
  int64_t _startMs = 0;
  int _smoothedRtt = -1;
  int64_t _badLoggedAt = -1000000;
  uint64_t _badSinceLog = 0;
};

class OnlineHost : public SessionCore {
 public:
  OnlineHost(DatagramTransport& net, GameFactory factory, const SessionOptions& o);
  // Takes joins from now on (Phase() Waiting).
  void Open(uint32_t session);
  int Players() const;
  // Starts the match with every seated player; false while fewer than 2 are seated.
  bool Start(uint32_t seed, int64_t now);
  void Update(int64_t now);
  // The host quits: every client is told, the match ends here.
  void Leave(int64_t now);

 private:
  struct Peer {
    uint32_t at = 0;  // the device id the transport gives it
    uint32_t key = 0;
    std::string name;
    int slot = 0;
    int64_t lastHeard = 0;
    bool started = false;  // its first INPUT came: START arrived
    bool gone = false;
    bool leaving = false;
    int ackConfirmed = 0;
    int inputEnd = 0;  // its inputs are held for [.., inputEnd) contiguously
    std::vector<uint8_t> inputs;  // by step, from 0; grows with inputEnd
    std::vector<bool> have;
    Timing lastTiming;
    int64_t lastTimingAt = 0;
    int rtt = -1;  // median of the last two seconds
    std::deque<std::pair<int64_t, int>> rtts;
    std::deque<DigestReport> reports;  // waiting for the host's own digests
    int64_t lastSent = -1000000;
  };
  void Receive(int64_t now);
  void OnHello(uint32_t from, const Message& m);
  void OnInput(Peer& p, const InputMsg& m, int64_t now);
  void ConfirmSteps(int target);
  void CheckReports(int64_t now);
  void SendConfirm(Peer& p, int64_t now, int target);
  void SendEnd(Peer& p);
  void EndAll(EndReason reason, const std::string& message, int step, uint64_t digest,
              std::optional<DigestReport> digests, int64_t now);
  Peer* Find(uint32_t device);

  DatagramTransport& _net;
  GameFactory _factory;
  uint32_t _session = 0;
  std::vector<Peer> _peers;
  int _target = 0;
  EndMsg _endMsg;
  std::string _pendingMessage;
  EndReason _pendingReason = EndReason::END_OVER;
  int64_t _endingUntil = 0;
  bool _ending = false;
};

class OnlineClient : public SessionCore {
 public:
  OnlineClient(DatagramTransport& net, uint32_t host, GameFactory factory, const SessionOptions& o);
  void Update(int64_t now);
  // The player quits: the host is told, the match ends here for this device.
  void Leave(int64_t now);
  // Steps due on this device's clock, as kept in line with the host's.
  int Target() const { return _target; }

 private:
  void Receive(int64_t now);
  void OnConfirm(const ConfirmMsg& m, int64_t now);
  void OnEnd(const EndMsg& m);
  void TryFinish();
  void SyncClock(int64_t now);
  void SendInput(int64_t now);

  DatagramTransport& _net;
  uint32_t _host;
  GameFactory _factory;
  uint32_t _session = 0;
  int64_t _lastHello = -1000000, _lastHeard = 0, _lastSent = -1000000, _lastNow = 0;
  int _ackInput = 0;
  int _target = 0;
  Timing _lastTiming;
  int64_t _lastTimingAt = 0;
  double _adjust = 0;  // ms added to the local match clock to match the host's
  std::deque<std::pair<int64_t, double>> _offsets;  // (when, host clock - local clock)
  std::deque<std::pair<int64_t, int>> _rtts;
  std::optional<EndMsg> _pendingEnd;
  int _reportedCheckpoint = -1, _reportRepeats = 0;
};

}  // namespace online
