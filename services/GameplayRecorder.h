// Gameplay video recording. VideoRecordingService is what the recording panel talks to; the
// desktop build's service, GameplayRecorder, copies each rendered frame after rendering and
// encodes it to an MP4 file under the videos directory on a worker thread, so the frame loop only
// pays for one copy. Play and share hand the file or its folder to the desktop's opener.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/MulticastEvent.h"
#include "engine/core/Engine.h"

namespace engine {
class Renderer;
}
#include "services/VideoFileWriter.h"

// One rendered frame as the renderer hands it out: top row first, `pitch` bytes per row.
struct RenderedFrame {
  const uint8_t* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
  PixelLayout layout = PixelLayout::RGBA;
};

class VideoRecordingService {
 public:
  virtual ~VideoRecordingService() = default;
  // Events, raised on the main thread.
  MulticastEvent<bool> onReadyForRecording;
  MulticastEvent<> onRecordingStarted;
  MulticastEvent<> onRecordingStopped;
  MulticastEvent<bool> onFaceCamPermission;

  virtual bool IsRecordingSupported() = 0;
  virtual bool IsRecording() = 0;
  virtual void StartRecording() = 0;
  virtual void StopRecording() = 0;
  virtual void OpenHome() = 0;
  virtual void PlayLastRecording() = 0;
  virtual void ShowShareDialog() = 0;
  virtual bool IsFaceCamSessionRunning() = 0;
  virtual void StartFaceCamSession() = 0;
  virtual void StopFaceCamSession() = 0;
  virtual void RequestFaceCamPermission() = 0;
};

class GameplayRecorder : public engine::System, public VideoRecordingService {
 public:
  // Fills `frame` with the frame just rendered; false when there is none this frame.
  using FrameSource = std::function<bool(RenderedFrame& frame)>;
  // Writes the frame just rendered straight into `into` (rows of width * 4 bytes, top first);
  // false when there is none. Saves a copy compared with a FrameSource.
  using FrameReader = std::function<bool(std::vector<uint8_t>& into, int& width, int& height, PixelLayout& layout)>;
  // Runs a desktop program (argv[0] looked up on PATH) without a shell; false if it cannot start.
  // argv[0] is the opener named by the setting "recording.opener" (default "xdg-open").
  using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

  // The process-wide recorder, plugged into the frame loop by the platform start-up.
  static GameplayRecorder& Instance();
  // Where the panel finds its service (the recorder unless replaced, e.g. in tests).
  static VideoRecordingService& Service();
  static void SetService(VideoRecordingService* service);

  GameplayRecorder();
  ~GameplayRecorder() override;

  // engine::System
  const char* Name() const override { return "recorder"; }
  void AfterRender() override;
  void Shutdown() override;

  // Without a frame source recording is not supported (announced as ready once one is set).
  void SetFrameSource(FrameSource source);
  void SetFrameReader(FrameReader reader);
  // Reads frames from the engine's renderer (default: the current one) and joins the frame
  // loop. Done by itself on the first support query or start when a renderer exists.
  bool AttachToRenderer(engine::Renderer* renderer = nullptr);
  void SetLauncher(Launcher launcher);
  // The desktop's opener of files and folders: the setting "recording.opener", "xdg-open" when
  // unset; empty means play and share open nothing.
  static std::string Opener();
  // "whirlbump" in the desktop's videos folder ($XDG_VIDEOS_DIR, else the user-dirs.dirs entry),
  // or "videos" in the data directory when the desktop has none.
  static std::string DefaultOutputDir();
  // Folder of new recordings (default: DefaultOutputDir()).
  void SetOutputDir(const std::string& dir);
  const std::string& outputDir() const { return _outputDir; }

  // VideoRecordingService
  bool IsRecordingSupported() override;
  bool IsRecording() override { return _recording; }
  void StartRecording() override;
  void StopRecording() override;
  void OpenHome() override;
  void PlayLastRecording() override;
  void ShowShareDialog() override;
  bool IsFaceCamSessionRunning() override { return false; }
  void StartFaceCamSession() override;
  void StopFaceCamSession() override {}
  // No camera service on this platform: the answer is always "not granted".
  void RequestFaceCamPermission() override;

  // The last finished recording ("" if none in this run).
  std::string lastRecording() const;
  // Waits until the worker has finished the file being written, at most timeoutSeconds.
  bool WaitUntilFinished(double timeoutSeconds);
  // Statistics of the current or last recording.
  long long framesCaptured() const { return _captured; }
  long long framesDropped() const { return _dropped; }
  long long framesEncoded() const { return _encoded; }
  int fps() const { return _fps; }

 private:
  struct Slot {
    std::vector<uint8_t> pixels;
    int width = 0, height = 0, pitch = 0;
    PixelLayout layout = PixelLayout::RGBA;
    int64_t pts = 0;
  };
  void PostEvent(std::function<void(GameplayRecorder&)> raise);
  void Worker(std::string path);
  void JoinWorker();
  bool Launch(const std::vector<std::string>& argv);

  void EnsureAttached();
  bool HasFrames() const { return _source || _reader; }
  FrameSource _source;
  FrameReader _reader;
  bool _autoAttach = true;
  Launcher _launcher;
  std::string _outputDir;
  bool _recording = false;
  bool _announcedReady = false;
  int _fps = 60;
  double _t0 = -1;
  int64_t _lastPts = -1;

  mutable std::mutex _lock;
  // _freeCv: a slot came back from the worker (a fixed-step run waits for one).
  std::condition_variable _cv, _doneCv, _freeCv;
  std::vector<std::unique_ptr<Slot>> _free;
  std::deque<std::unique_ptr<Slot>> _ready;
  bool _stopWorker = false;
  bool _workerBusy = false;
  std::thread _worker;
  std::string _lastRecording;
  std::atomic<long long> _captured{0}, _dropped{0}, _encoded{0};
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
