// Three seconds of the headless showcase scene, drawn by the engine's renderer on its offscreen
// target and recorded through the renderer read-back, give a file ffprobe can read.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "app/MainScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "engine/RenderDemo.h"
#include "engine/Renderer.h"
#include "services/GameplayRecorder.h"
#include "tests/services/ServicesTestUtil.h"

namespace {

// Gives null when ffprobe cannot be started or exits with an error, and a discarded value when its
// output is not JSON, so callers must test is_object() before indexing. With -count_frames ffprobe
// decodes the stream, so nb_read_frames is a real count and not a header value.
nlohmann::json ProbeJson(const std::string& path) {
  std::string cmd = "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                    "stream=width,height,codec_name,nb_read_frames:format=duration -of json '" + path + "' 2>/dev/null";
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return {};
  std::string out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, f)) out.append(buf, n);
  if (pclose(f) != 0) return {};
  return nlohmann::json::parse(out, nullptr, false);
}

}  // namespace

TEST(RecorderDemoTest, ThreeSecondsOfTheHeadlessDemoSceneArePlayable) {
  engine::Log::SetEcho(false);
  engine::MainThreadQueue::Instance().Clear();
  auto& engine = engine::Engine::Instance();
  engine.ResetForTests();
  // The second value is the frame count at which Run() returns; at 1/60 s a frame, 180 frames make
  // the 3.0 s expected of the file.
  engine.Configure(engine::EngineOptions{true, 180, -1, true});
  std::string dir = FreshTempDir("demo-video");
  {
    // The inner scope destroys the recorder before the engine is reset and the folder removed.
    GameplayRecorder recorder;
    recorder.SetOutputDir(dir);
    ASSERT_TRUE(app::StartPlatform(app::PlatformSetup{true, ""}));
    engine::demo::Build(true);
    // Found by itself, as the recording panel would find it.
    ASSERT_TRUE(recorder.IsRecordingSupported());
    recorder.StartRecording();
    engine.Run();
    recorder.StopRecording();
    ASSERT_TRUE(recorder.WaitUntilFinished(60));
    std::string file = recorder.lastRecording();
    ASSERT_FALSE(file.empty());
    auto j = ProbeJson(file);
    // is_object() has to come first: operator[] throws on a discarded value, and on null it would
    // turn j into an object.
    ASSERT_TRUE(j.is_object() && !j["streams"].empty()) << "ffprobe cannot read " << file;
    // The headless target is the default window size.
    EXPECT_EQ(engine::Renderer::Current()->width(), 1280);
    EXPECT_EQ(engine::Renderer::Current()->height(), 720);
    EXPECT_EQ(j["streams"][0]["width"], 1280);
    EXPECT_EQ(j["streams"][0]["height"], 720);
    EXPECT_EQ(j["streams"][0]["codec_name"], "h264");
    EXPECT_NEAR(std::stod(j["format"]["duration"].get<std::string>()), 3.0, 0.1);
    EXPECT_EQ(recorder.framesCaptured(), 180);
    EXPECT_EQ(recorder.framesDropped(), 0);
    // ffprobe writes counts and durations as JSON strings but width and height as numbers, hence
    // the conversion here. Equality means no encoded frame was lost on the way into the file.
    EXPECT_EQ(std::stoll(j["streams"][0]["nb_read_frames"].get<std::string>()), recorder.framesEncoded());
    engine::Scene::Reset();
    engine.Shutdown();
  }
  engine.ResetForTests();
  engine::Time::SetClock(nullptr);
  engine::MainThreadQueue::Instance().Clear();
  std::filesystem::remove_all(dir);
  engine::Log::SetEcho(true);
}
