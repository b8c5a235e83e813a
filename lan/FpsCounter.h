// The display's frame rate and the latency figures the LAN client reports: the newest ping round
// trip and the average interval of the last ten accepted frame messages (normally about 60 ms).
#pragma once
#include <atomic>
#include <cstdint>

#include "engine/core/Object.h"

class FpsCounter : public engine::Component {
 public:
  int fontSize = 20;
  int frame = 0;               // frames counted since frameStartTime
  double frameStartTime = 0;   // seconds of engine time when the current count began
  float fps = 0;               // frames counted in the last completed interval
  bool bShow = false;

  void Start() override;
  void Update() override;

  // Milliseconds; the ...Ping values are published figures, sums and counts are the samples
  // gathered since the last publication.
  static std::atomic<int64_t> udpPing, udpPingAll;
  static std::atomic<int32_t> udpPingCount;
  static std::atomic<int64_t> framePing, framePingAll;
  static std::atomic<int32_t> framePingCount;
  static std::atomic<int64_t> tcpPing, tcpPingAll;
  static std::atomic<int32_t> tcpPingCount;

  static void setPingUdp(int64_t ping);
  static void setPingTcp(int64_t ping);
  static void setPingFrame(int64_t ping);
  static void ResetForTests();
};
