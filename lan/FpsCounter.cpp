// Frame rate and LAN latency figures.
#include "lan/FpsCounter.h"

#include <mutex>

#include "engine/core/Clock.h"
#include "engine/core/Input.h"

// Latency samples go through Sample, which gathers them under one lock and publishes an average
// into process-wide atomics, while the frame rate is counted per component by Update, from the
// time Start sets.
std::atomic<int64_t> FpsCounter::udpPing{0}, FpsCounter::udpPingAll{0};
std::atomic<int32_t> FpsCounter::udpPingCount{0};
std::atomic<int64_t> FpsCounter::framePing{0}, FpsCounter::framePingAll{0};
std::atomic<int32_t> FpsCounter::framePingCount{0};
std::atomic<int64_t> FpsCounter::tcpPing{0}, FpsCounter::tcpPingAll{0};
std::atomic<int32_t> FpsCounter::tcpPingCount{0};

namespace {
// The sum and the count of a figure change together.
std::mutex g_pingLock;

// Integer division drops the remainder: ten samples totalling 605 publish 60. Until the last
// sample of a batch arrives, the previous figure stays; with every = 1 each ping is published as
// it is.
void Sample(std::atomic<int64_t>& published, std::atomic<int64_t>& sum, std::atomic<int32_t>& count, int64_t ping,
            int every) {
  std::lock_guard<std::mutex> g(g_pingLock);
  sum += ping;
  count += 1;
  if (count >= every) {
    published = sum / count;
    sum = 0;
    count = 0;
  }
}
}  // namespace

void FpsCounter::setPingUdp(int64_t ping) { Sample(udpPing, udpPingAll, udpPingCount, ping, 1); }
void FpsCounter::setPingTcp(int64_t ping) { Sample(tcpPing, tcpPingAll, tcpPingCount, ping, 1); }
void FpsCounter::setPingFrame(int64_t ping) { Sample(framePing, framePingAll, framePingCount, ping, 10); }

void FpsCounter::ResetForTests() {
  std::lock_guard<std::mutex> g(g_pingLock);
  udpPing = udpPingAll = framePing = framePingAll = tcpPing = tcpPingAll = 0;
  udpPingCount = framePingCount = tcpPingCount = 0;
}

void FpsCounter::Start() {
  frameStartTime = engine::Time::Now();
  bShow = true;
}

void FpsCounter::Update() {
  frame += 1;
  double now = engine::Time::Now();
  // The count is not divided by the elapsed time, so 30 frames over a 2-second stall show as 30,
  // not 15.
  if (now - frameStartTime > 1.0) {
    fps = static_cast<float>(frame);
    frame = 0;
    frameStartTime = now;
  }
  if (engine::Input::GetKeyDown(282)) bShow = !bShow;  // F1
}
