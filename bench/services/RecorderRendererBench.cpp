// Main-thread cost of recording the showcase scene drawn by the engine's renderer at 1280x720:
// read-back of the offscreen target and the hand-off to the encoder thread, paced at 60 frames
// per second. Drawing the scene itself is not timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/RenderDemo.h"
#include "engine/Renderer.h"
#include "services/GameplayRecorder.h"

namespace {

void BM_RecordHookFromRenderer(benchmark::State& state) {
  engine::Log::SetEcho(false);
  std::random_device rd;
  auto dir = std::filesystem::temp_directory_path() / ("wb-bench-video-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  {
    engine::Renderer renderer;
    if (!renderer.CreateOffscreen(1280, 720)) {
      state.SkipWithError("no offscreen renderer");
      return;
    }
    engine::demo::Build(true);
    GameplayRecorder rec;
    rec.SetOutputDir(dir.string());
    rec.AttachToRenderer(&renderer);
    engine::TestClock clock;
    engine::Time::SetClock(&clock);
    rec.StartRecording();
    auto next = std::chrono::steady_clock::now();
    // The slowest single frame: a mean under budget could hide stalls.
    double worst = 0;
    long long frame = 1;
    for (auto _ : state) {
      state.PauseTiming();
      engine::Time::BeginFrame();
      engine::Scene::UpdateAll(++frame);
      renderer.DrawFrame();
      state.ResumeTiming();
      auto hookStart = std::chrono::steady_clock::now();
      rec.AfterRender();
      worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - hookStart).count());
      state.PauseTiming();
      clock.Advance(1.0 / 60);
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
      state.ResumeTiming();
    }
    rec.StopRecording();
    rec.WaitUntilFinished(60);
    state.counters["worst_ms"] = worst;
    state.counters["captured"] = static_cast<double>(rec.framesCaptured());
    state.counters["dropped"] = static_cast<double>(rec.framesDropped());
    state.counters["encoded"] = static_cast<double>(rec.framesEncoded());
    engine::Time::SetClock(nullptr);
    engine::MainThreadQueue::Instance().Clear();
    engine::Scene::Reset();
    renderer.Shutdown();
    engine::Engine::Instance().ResetForTests();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RecordHookFromRenderer)->Iterations(180)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
