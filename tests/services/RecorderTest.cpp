// Gameplay recording: frames rendered by the frame loop become a playable MP4 (checked with
// ffprobe), and the service's events, play and share behave as the panel expects.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Paths.h"
#include "engine/core/Settings.h"
#include "services/GameplayRecorder.h"
#include "tests/services/ServicesTestUtil.h"

namespace {

// A moving bright square on a dark gradient, so the encoder sees real motion.
class SyntheticScene {
 public:
  SyntheticScene(int w, int h) : w(w), h(h), px(static_cast<size_t>(w) * h * 4) {}
  // Draws the next picture and points f at px without copying, so the pixels hold only until the
  // next call or the end of the scene. Each call advances n, which moves the square.
  bool Frame(RenderedFrame& f) {
    ++n;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        // The square's centre moves 7 pixels a frame and wraps at the width: with w = 1280 it is
        // at x = 1274 for n = 182 and at x = 1 for n = 183. It is 79 pixels high and wide, cut off
        // at the picture's edges.
        bool box = std::abs(x - (n * 7) % w) < 40 && std::abs(y - h / 2) < 40;
        p[0] = box ? 250 : static_cast<uint8_t>(x * 255 / w);
        p[1] = box ? 220 : static_cast<uint8_t>(y * 255 / h);
        p[2] = box ? 40 : 60;
        p[3] = 255;
      }
    f = RenderedFrame{px.data(), w, h, w * 4, PixelLayout::RGBA};
    return true;
  }
  int w, h, n = 0;
  std::vector<uint8_t> px;
};

struct Probe {
  bool ok = false;
  int width = 0, height = 0;
  double duration = 0;
  long long frames = 0;
};

// Every early return leaves ok false; it is set only after all fields have been read, so callers
// check ok before using the numbers.
Probe FfProbe(const std::string& path) {
  Probe p;
  std::string cmd = "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                    "stream=width,height,nb_read_frames:format=duration -of json '" + path + "' 2>/dev/null";
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return p;
  std::string out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, f)) out.append(buf, n);
  if (pclose(f) != 0) return p;
  auto j = nlohmann::json::parse(out, nullptr, false);
  // A missing "streams" key also ends here, because operator[] adds it as null and null counts as
  // empty.
  if (j.is_discarded() || j["streams"].empty()) return p;
  p.width = j["streams"][0]["width"];
  p.height = j["streams"][0]["height"];
  p.frames = std::stoll(j["streams"][0]["nb_read_frames"].get<std::string>());
  p.duration = std::stod(j["format"]["duration"].get<std::string>());
  p.ok = true;
  return p;
}

}  // namespace

class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::MainThreadQueue::Instance().Clear();
    engine::Engine::Instance().ResetForTests();
    dir = FreshTempDir("video");
    recorder = std::make_unique<GameplayRecorder>();
    recorder->SetOutputDir(dir);
    recorder->SetLauncher([this](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return true;
    });
    // The handlers write into one list so that tests can compare the order of different events.
    // Notifications go through the main queue, which is why tests call RunMainQueue() before
    // looking at it.
    recorder->onRecordingStarted.Add([this] { events.push_back("started"); });
    recorder->onRecordingStopped.Add([this] { events.push_back("stopped"); });
    recorder->onReadyForRecording.Add([this](bool r) { events.push_back(r ? "ready" : "not ready"); });
    recorder->onFaceCamPermission.Add([this](bool g) { events.push_back(g ? "granted" : "denied"); });
  }
  void TearDown() override {
    recorder.reset();
    engine::Engine::Instance().ResetForTests();
    // A test may have installed a clock that lived on its own stack; the global pointer must not
    // outlast it into the next test.
    engine::Time::SetClock(nullptr);
    engine::MainThreadQueue::Instance().Clear();
    std::filesystem::remove_all(dir);
    engine::Log::SetEcho(true);
  }
  std::string dir;
  std::unique_ptr<GameplayRecorder> recorder;
  std::vector<std::vector<std::string>> launched;
  std::vector<std::string> events;
};

TEST_F(RecorderTest, ThreeSecondsOfRenderedFramesMakeAPlayableFile) {
  SyntheticScene scene(1280, 720);
  recorder->SetFrameSource([&](RenderedFrame& f) { return scene.Frame(f); });
  auto& engine = engine::Engine::Instance();
  engine.Configure(engine::EngineOptions{true, 180, -1, true});
  // The engine gets a plain pointer and the fixture keeps ownership. As a system the recorder is
  // driven by Run() itself, without the AfterRender() calls made by hand in the odd-size test.
  engine.AddSystem(recorder.get());
  recorder->StartRecording();
  ASSERT_TRUE(recorder->IsRecording());
  engine.Run();  // 180 frames of 1/60 s
  // Stopping does not finish the file at once; lastRecording() and the encoded count are read only
  // after the wait succeeds.
  recorder->StopRecording();
  ASSERT_TRUE(recorder->WaitUntilFinished(60));
  RunMainQueue();
  EXPECT_EQ(events, (std::vector<std::string>{"ready", "started", "stopped"}));
  EXPECT_EQ(recorder->framesCaptured(), 180);
  // A fixed-step run has no frame deadline: it waits for the encoder instead of dropping.
  EXPECT_EQ(recorder->framesDropped(), 0);
  EXPECT_EQ(recorder->framesEncoded(), 180);

  std::string file = recorder->lastRecording();
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(std::filesystem::path(file).parent_path(), std::filesystem::path(dir));
  Probe p = FfProbe(file);
  ASSERT_TRUE(p.ok) << "ffprobe cannot read " << file;
  EXPECT_EQ(p.width, 1280);
  EXPECT_EQ(p.height, 720);
  EXPECT_NEAR(p.duration, 3.0, 0.1);
  EXPECT_EQ(p.frames, recorder->framesEncoded());

  // Play opens that file, share and the home screen open its folder, through the opener.
  recorder->PlayLastRecording();
  recorder->ShowShareDialog();
  recorder->OpenHome();
  EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", file}, {"xdg-open", dir}, {"xdg-open", dir}}));
}

TEST_F(RecorderTest, TheOpenerIsASettingAndAnEmptyOneOpensNothing) {
  auto& settings = engine::Settings::Instance();
  settings.Set("recording.opener", "/opt/desk/bin/open-with");
  recorder->ShowShareDialog();
  settings.Set("recording.opener", "");
  recorder->ShowShareDialog();
  recorder->OpenHome();
  // Brings back the default xdg-open. The fixture's TearDown does not reset settings, so a changed
  // opener would also reach later tests.
  settings.Reset();
  recorder->OpenHome();
  EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"/opt/desk/bin/open-with", dir}, {"xdg-open", dir}}));
}

TEST(RecorderFolder, RecordingsGoToTheDesktopVideosFolderOrElseTheDataDirectory) {
  // Environment of this test process only; put back at the end.
  auto keep = [](const char* k) { const char* v = std::getenv(k); return v ? std::optional<std::string>(v) : std::nullopt; };
  // Copies are taken because later setenv calls may invalidate what getenv returned, and an unset
  // variable stays distinct from an empty one.
  auto oldHome = keep("HOME"), oldCfg = keep("XDG_CONFIG_HOME"), oldVideos = keep("XDG_VIDEOS_DIR");
  std::string home = FreshTempDir("home");
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/cfg").c_str(), 1);
  unsetenv("XDG_VIDEOS_DIR");
  std::filesystem::create_directories(home + "/cfg");
  const std::string data = engine::Paths::VideosDir();
  // An accepted entry has $HOME expanded, a trailing slash dropped and the game's folder appended:
  // "/srv/media/videos/" gives "/srv/media/videos/whirlbump". The other rows fall back to the data
  // directory.
  struct Case {
    const char* userDirs;  // nullptr: no user-dirs.dirs
    std::string expected;
  } cases[] = {
      {nullptr, data},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_VIDEOS_DIR=\"$HOME/Films\"\n", home + "/Films/whirlbump"},
      {"XDG_VIDEOS_DIR=\"/srv/media/videos/\"\n", "/srv/media/videos/whirlbump"},
      {"XDG_VIDEOS_DIR=\"$HOME/\"\n", data},  // set to home: turned off
      {"XDG_VIDEOS_DIR=\"Videos\"\n", data},   // not a path
      {"XDG_VIDEOS_DIR=\"$HOME/../../etc\"\n", data},
      {"# XDG_VIDEOS_DIR=\"$HOME/Old\"\n", data},
      {"XDG_VIDEOS_DIR=\"$HOME/Unterminated\n", data},
  };
  for (auto& c : cases) {
    std::filesystem::remove(home + "/cfg/user-dirs.dirs");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before DefaultOutputDir() reads it.
    if (c.userDirs) std::ofstream(home + "/cfg/user-dirs.dirs") << c.userDirs;
    EXPECT_EQ(GameplayRecorder::DefaultOutputDir(), c.expected) << (c.userDirs ? c.userDirs : "(no file)");
  }
  // The unterminated file of the last row is still in place and gave the fallback, so this result
  // can only come from the variable.
  setenv("XDG_VIDEOS_DIR", "/media/clips", 1);
  EXPECT_EQ(GameplayRecorder::DefaultOutputDir(), "/media/clips/whirlbump");
  auto put = [](const char* k, const std::optional<std::string>& v) { v ? (void)setenv(k, v->c_str(), 1) : (void)unsetenv(k); };
  put("HOME", oldHome);
  put("XDG_CONFIG_HOME", oldCfg);
  put("XDG_VIDEOS_DIR", oldVideos);
  std::filesystem::remove_all(home);
}

TEST_F(RecorderTest, OddFrameSizesAndSizeChangesStillGiveAFile) {
  int w = 321, h = 181;
  SyntheticScene small(321, 181), big(640, 360);
  int frame = 0;
  // Calls 1 to 9 give 321x181 and later ones 640x360, so the size changes in mid-recording.
  recorder->SetFrameSource([&](RenderedFrame& f) { return (++frame < 10 ? small : big).Frame(f); });
  engine::TestClock clock;
  engine::Time::SetClock(&clock);
  recorder->StartRecording();
  for (int i = 0; i < 20; ++i) {
    engine::Time::BeginFrame();
    recorder->AfterRender();
    clock.Advance(1.0 / 60);
  }
  recorder->StopRecording();
  ASSERT_TRUE(recorder->WaitUntilFinished(30));
  Probe p = FfProbe(recorder->lastRecording());
  ASSERT_TRUE(p.ok);
  // The first frame fixes the size of the file, rounded down to even numbers: 321x181 becomes
  // 320x180. H.264 with 4:2:0 colour needs even sizes.
  EXPECT_EQ(p.width, w & ~1);
  EXPECT_EQ(p.height, h & ~1);
}

// Without a frame source StartRecording() gives up before any event is raised, not even "ready".
TEST_F(RecorderTest, WithoutRenderedFramesRecordingIsNotSupported) {
  EXPECT_FALSE(recorder->IsRecordingSupported());
  recorder->StartRecording();
  EXPECT_FALSE(recorder->IsRecording());
  recorder->PlayLastRecording();  // nothing recorded: nothing opened
  EXPECT_TRUE(launched.empty());
  RunMainQueue();
  EXPECT_TRUE(events.empty());
}

TEST_F(RecorderTest, AFolderThatCannotBeMadeMeansNoRecordingStarts) {
  // A source is set, even one without frames, so that recording counts as supported and the folder
  // is what fails. Under /proc no directory can be created, even by root.
  recorder->SetFrameSource([](RenderedFrame&) { return false; });
  recorder->SetOutputDir("/proc/wb-no-such-folder/videos");
  recorder->StartRecording();
  EXPECT_FALSE(recorder->IsRecording());
  RunMainQueue();
  EXPECT_EQ(events, (std::vector<std::string>{"ready"}));
}

// The recording does start here, since a source exists; only its first frame never comes. The
// empty folder shows that no zero-length file is left behind.
TEST_F(RecorderTest, StopWithoutAnyFrameSavesNothingButStillReportsStopped) {
  recorder->SetFrameSource([](RenderedFrame&) { return false; });
  recorder->StartRecording();
  recorder->StopRecording();
  ASSERT_TRUE(recorder->WaitUntilFinished(10));
  RunMainQueue();
  EXPECT_EQ(events, (std::vector<std::string>{"ready", "started", "stopped"}));
  EXPECT_EQ(recorder->lastRecording(), "");
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST_F(RecorderTest, FaceCameraPermissionIsRefusedWithoutACameraService) {
  // The answer arrives as a queued event, so it is seen only after the queue runs.
  recorder->RequestFaceCamPermission();
  RunMainQueue();
  EXPECT_EQ(events, (std::vector<std::string>{"denied"}));
  recorder->StartFaceCamSession();
  EXPECT_FALSE(recorder->IsFaceCamSessionRunning());
  // An answer still queued when its recorder is gone is dropped.
  recorder->RequestFaceCamPermission();
  recorder.reset();
  RunMainQueue();
  EXPECT_EQ(events, (std::vector<std::string>{"denied"}));
}
