// Main-thread queue throughput and the cost of an empty frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"

using namespace engine;

// 1,000,000 actions posted from 4 threads while the main thread drains them frame by frame
// (a frame here every 0.5 ms, far more often than the game's 16.7 ms).
static void BM_QueuePostAndRun4Threads(benchmark::State& state) {
  auto& q = MainThreadQueue::Instance();
  constexpr int kThreads = 4, kTotal = 1000000;
  for (auto _ : state) {
    std::atomic<long> ran{0};
    std::vector<std::thread> ts;
    for (int t = 0; t < kThreads; ++t)
      ts.emplace_back([&] {
        for (int i = 0; i < kTotal / kThreads; ++i) q.Post([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
      });
    while (ran.load() < kTotal) {
      q.RunFrame(0);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    for (auto& th : ts) th.join();
  }
  state.counters["actions_per_s"] = benchmark::Counter(double(kTotal) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QueuePostAndRun4Threads)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_EmptySceneFrame(benchmark::State& state) {
  Engine::Instance().ResetForTests();
  EngineOptions o;
  o.headless = true;
  o.fixedStep = true;
  Engine::Instance().Configure(o);
  for (const char* n : {"Camera_45", "Camera_90", "GameLogic", "TempNode", "Role", "Area"}) GameObject::Create(n, Scene::Root());
  for (auto _ : state) Engine::Instance().RunFrame();
  Scene::Reset();
}
BENCHMARK(BM_EmptySceneFrame)->Unit(benchmark::kMicrosecond);
