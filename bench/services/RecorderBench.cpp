// Main-thread cost of recording at 1280x720: the per-frame hook after rendering (copy into a
// pool slot and hand-off), with the encoder working on its own thread at the same time, paced at
// 60 frames per second like the game. Also the worker's encode cost per frame, which has to stay
// under 16.7 ms for the file to keep every frame.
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
#include "services/GameplayRecorder.h"
#include "services/VideoFileWriter.h"

namespace {

constexpr int W = 1280, H = 720;

std::string TempDir() {
  std::random_device rd;
  auto d = std::filesystem::temp_directory_path() / ("wb-bench-video-" + std::to_string(rd()));
  std::filesystem::create_directories(d);
  return d.string();
}

std::vector<uint8_t> Picture(int frame) {
  std::vector<uint8_t> px(static_cast<size_t>(W) * H * 4);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * W + x) * 4];
      bool box = std::abs(x - (frame * 9) % W) < 60 && std::abs(y - H / 2) < 60;
      p[0] = box ? 250 : static_cast<uint8_t>(x * 255 / W);
      p[1] = box ? 220 : static_cast<uint8_t>(y * 255 / H);
      p[2] = box ? 40 : static_cast<uint8_t>((x + y + frame) & 255);
      p[3] = 255;
    }
  return px;
}

// Runs the recorder's AfterRender once per paced frame; only the hook itself is timed.
void RunPaced(benchmark::State& state, GameplayRecorder& rec, const std::function<void()>& drawFrame) {
  engine::TestClock clock;
  engine::Time::SetClock(&clock);
  rec.StartRecording();
  auto next = std::chrono::steady_clock::now();
  // The slowest single frame: a mean under budget could hide stalls.
  double worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (drawFrame) drawFrame();
    engine::Time::BeginFrame();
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
}

void BM_RecordHookFromFrameBuffer(benchmark::State& state) {
  engine::Log::SetEcho(false);
  std::string dir = TempDir();
  std::vector<std::vector<uint8_t>> frames;
  for (int i = 0; i < 8; ++i) frames.push_back(Picture(i * 5));
  int n = 0;
  {
    GameplayRecorder rec;
    rec.SetOutputDir(dir);
    rec.SetFrameSource([&](RenderedFrame& f) {
      f = RenderedFrame{frames[n++ % frames.size()].data(), W, H, W * 4, PixelLayout::RGBA};
      return true;
    });
    RunPaced(state, rec, nullptr);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RecordHookFromFrameBuffer)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

// Worker side: colour conversion and H.264 encoding of one 1280x720 frame.
void BM_EncodeFrameOnWorker(benchmark::State& state) {
  engine::Log::SetEcho(false);
  std::string dir = TempDir();
  std::vector<std::vector<uint8_t>> frames;
  for (int i = 0; i < 8; ++i) frames.push_back(Picture(i * 5));
  {
    VideoFileWriter w;
    if (!w.Open(dir + "/bench.mp4", W, H, 60)) {
      state.SkipWithError("cannot open writer");
      return;
    }
    int64_t pts = 0;
    for (auto _ : state) {
      w.Write(frames[pts % frames.size()].data(), W, H, W * 4, PixelLayout::RGBA, pts);
      ++pts;
    }
    w.Close();
    state.SetLabel(w.codecName());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_EncodeFrameOnWorker)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
