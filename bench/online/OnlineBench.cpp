// Online play over the fake network on a test clock: how soon a press shows on its own device,
// how deep rollbacks go, what re-simulation costs per frame, and the bandwidth of each device.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/Log.h"
#include "online/OnlineMatch.h"
#include "online/Rollback.h"
#include "tests/online/OnlineRig.h"

namespace {

using onlinetest::Device;
using onlinetest::Rig;

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
}

// Args: round trip ms, input delay (-1: auto). A client presses at random moments; the figure is
// the time from the press to the end of the first frame whose state has that client's thrust (the
// frame then presents it), over a minute of match.
void BM_PressToShown(benchmark::State& state) {
  engine::Log::SetEcho(false);
  const int rtt = static_cast<int>(state.range(0));
  online::SessionOptions o;
  o.inputDelay = static_cast<int>(state.range(1));
  std::vector<double> ms;
  for (auto _ : state) {
    Rig rig(2, 17, {online::TestGameFactory(1 << 30)}, o);
    rig.net.SetDefault({rtt / 2, 0, 0, 0, 0});
    for (Device& d : rig.all) d.scripted = false;
    if (!rig.Join(3)) {
      state.SkipWithError("not joined");
      return;
    }
    Device& c = rig.all[1];
    rig.RunUntil(rig.now + 2000);
    std::mt19937 rng(5);
    for (int press = 0; press < 200; ++press) {
      auto& game = static_cast<online::TestGame&>(*c.client->Game());
      c.bits = 0;
      rig.RunUntil(rig.now + 100 + rng() % 200);
      rig.RunUntil(rig.now + 1 + rng() % 17);  // a press at any moment of a frame
      c.bits = online::INPUT_THRUST;
      int64_t at = rig.now;
      // The frame that first holds the thrust presents it when it ends; frames are 16-17 ms.
      rig.RunUntil(rig.now + 2000, [&] { return game.Thrusting(c.client->OwnSlot()); });
      ms.push_back(double(rig.now - at + c.framePeriod));
      rig.RunUntil(rig.now + 100 + rng() % 200);
    }
  }
  state.counters["rtt_ms"] = rtt;
  state.counters["p50_ms"] = Percentile(ms, 0.5);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
  state.counters["max_ms"] = Percentile(ms, 1.0);
}
BENCHMARK(BM_PressToShown)
    ->ArgsProduct({{20, 50, 100, 150, 200, 250}, {0, -1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Args: devices, round trip ms, jitter ms (one way), loss in per mille, game (0 the test game,
// 1 the match; the match's presses soon end it, so its figures cover fewer seconds). A minute
// of play with every device pressing; depth and update time over every update of every client.
void BM_MatchFigures(benchmark::State& state) {
  engine::Log::SetEcho(false);
  const int devices = static_cast<int>(state.range(0));
  const int rtt = static_cast<int>(state.range(1));
  const int jitter = static_cast<int>(state.range(2));
  const double loss = state.range(3) / 1000.0;
  const bool realMatch = state.range(4) == 1;
  std::vector<double> depth, resimUs;
  double upKbit = 0, downKbit = 0;
  int stalls = 0;
  for (auto _ : state) {
    Rig rig(devices, 23, {realMatch ? online::OnlineMatchFactory() : online::TestGameFactory(1 << 30)});
    rig.net.SetDefault({rtt / 2, jitter, loss, 0, 0});
    if (!rig.Join(8)) {
      state.SkipWithError("not joined");
      return;
    }
    rig.RunUntil(rig.now + 3000);  // past the clock's first settling
    auto bytesFrom = [&](Device& d) { return rig.net.WireBytesFrom(d.at); };
    auto bytesTo = [&](Device& d) { return rig.net.WireBytesTo(d.at); };
    std::vector<uint64_t> from0, to0;
    std::vector<int> stalls0;
    for (Device& d : rig.all)
      from0.push_back(bytesFrom(d)), to0.push_back(bytesTo(d)), stalls0.push_back(d.Core().Stats().stalls);
    const int64_t t0 = rig.now;
    while (rig.now < t0 + 60000 && !rig.all[0].Core().End().ended) {
      ++rig.now;
      rig.net.SetNow(rig.now);
      for (Device& d : rig.all)
        if (rig.now >= d.nextFrame) {
          auto a = std::chrono::steady_clock::now();
          rig.Frame(d);
          auto b = std::chrono::steady_clock::now();
          d.nextFrame = rig.now + d.framePeriod;
          if (d.client) {
            depth.push_back(d.Core().Stats().lastDepth);
            if (d.Core().Stats().lastResimulated > 0)
              resimUs.push_back(std::chrono::duration<double, std::micro>(b - a).count());
          }
        }
    }
    const double seconds = (rig.now - t0) / 1000.0;
    state.counters["seconds"] = seconds;
    for (size_t i = 1; i < rig.all.size(); ++i) {
      upKbit = std::max(upKbit, (bytesFrom(rig.all[i]) - from0[i]) * 8.0 / 1000 / seconds);
      downKbit = std::max(downKbit, (bytesTo(rig.all[i]) - to0[i]) * 8.0 / 1000 / seconds);
      stalls += rig.all[i].Core().Stats().stalls - stalls0[i];
    }
  }
  state.counters["rtt_ms"] = rtt;
  state.counters["depth_p50"] = Percentile(depth, 0.5);
  state.counters["depth_p99"] = Percentile(depth, 0.99);
  state.counters["depth_max"] = Percentile(depth, 1.0);
  state.counters["resim_p99_us"] = Percentile(resimUs, 0.99);
  state.counters["client_up_kbit_s"] = upKbit;
  state.counters["client_down_kbit_s"] = downKbit;
  state.counters["stalls"] = stalls;
}
BENCHMARK(BM_MatchFigures)
    ->Args({6, 100, 10, 10, 0})
    ->Args({6, 100, 20, 50, 0})
    ->Args({3, 50, 10, 10, 0})
    ->Args({6, 150, 15, 30, 0})
    ->Args({6, 250, 20, 10, 0})
    ->Args({6, 100, 10, 30, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The price of one rollback in a frame with the real match: six roles in play, a confirmed row
// that differs from the prediction `k` steps back, so the state k steps back is restored and k + 1
// steps are run (the new one included). Time per iteration = re-simulation per frame.
void BM_MatchRollbackPerFrame(benchmark::State& state) {
  engine::Log::SetEcho(false);
  const int k = static_cast<int>(state.range(0));
  const online::OnlineSetup setup{4, 0x3f, 0};
  online::OnlineMatch g(setup);
  online::Rollback rb(g, online::MAX_ROLES);
  std::mt19937 rng(3);
  online::InputRow cur{};
  // The confirmed players only turn (so the match stays in play for every iteration); each
  // prediction had them thrusting, so every update rolls back k steps.
  auto nextRow = [&] {
    for (auto& v : cur)
      if (rng() % 20 == 0) v ^= online::INPUT_REVERSED;
    return cur;
  };
  std::vector<online::InputRow> rows;
  int t = 0;
  auto oneUpdate = [&] {
    rows.push_back(nextRow());
    for (int r = 0; r < online::MAX_ROLES; ++r) rb.SetKnown(r, t, rows[t][r] ^ online::INPUT_THRUST);
    if (t >= k) rb.Confirm(rows[t - k]);
    ++t;
    return rb.AdvanceTo(t);
  };
  for (int i = 0; i < 200; ++i) oneUpdate();
  int depth = 0;
  for (auto _ : state) depth = oneUpdate().depth;
  state.counters["depth"] = depth;
  state.counters["steps_played"] = t;
  state.counters["over"] = g.Over() ? 1 : 0;
}
BENCHMARK(BM_MatchRollbackPerFrame)->Arg(1)->Arg(8)->Arg(15)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
