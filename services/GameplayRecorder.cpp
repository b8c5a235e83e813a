// The desktop recording service: frame copies on the main thread, encoding on a worker.
#include "services/GameplayRecorder.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Paths.h"
#include "engine/core/Settings.h"
#include "engine/core/StoppableThread.h"

extern char** environ;

namespace {

// Frames waiting for the encoder; past this the newest frame is dropped rather than the frame
// loop held up (about a tenth of a second at 60 frames per second).
constexpr int kSlots = 6;
// A fixed-step run (headless, scripted) has no frame deadline, so it waits for the encoder
// instead of dropping; bounded so a stuck encoder cannot hang the run.
constexpr double kFixedStepWaitSeconds = 5.0;

VideoRecordingService* gService = nullptr;

std::string StampedName() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "whirlbump-%Y%m%d-%H%M%S", &tm);
  return buf;
}

bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  // Reaped in the background so no zombie is left; the game never waits for the desktop.
  std::thread([pid] {
    engine::NameThisThread("rec-open-wait");
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

// The desktop's videos folder as xdg-user-dirs records it ("$XDG_CONFIG_HOME/user-dirs.dirs",
// a line XDG_VIDEOS_DIR="$HOME/Videos"); "" when none is set. A folder equal to the home
// directory means the user turned it off.
std::string UserVideosDir() {
  const char* home = std::getenv("HOME");
  if (!home || *home != '/') return "";
  const char* cfg = std::getenv("XDG_CONFIG_HOME");
  std::string file = (cfg && *cfg == '/' ? std::string(cfg) : std::string(home) + "/.config") + "/user-dirs.dirs";
  std::string text;
  if (!engine::Paths::ReadFile(file, text)) return "";
  const std::string key = "XDG_VIDEOS_DIR=\"";
  size_t at = 0;
  for (size_t start = 0; start < text.size(); start = at + 1) {
    at = text.find('\n', start);
    if (at == std::string::npos) at = text.size();
    std::string line = text.substr(start, at - start);
    if (line.rfind(key, 0) != 0) continue;
    size_t end = line.find('"', key.size());
    if (end == std::string::npos) return "";
    std::string v = line.substr(key.size(), end - key.size());
    if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
    if (v.empty() || v[0] != '/' || v.find("/..") != std::string::npos) return "";
    while (v.size() > 1 && v.back() == '/') v.pop_back();
    std::string h = home;
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    return v == h ? "" : v;
  }
  return "";
}

}  // namespace

std::string GameplayRecorder::DefaultOutputDir() {
  if (const char* v = std::getenv("XDG_VIDEOS_DIR"); v && *v == '/') return engine::Paths::VideosDir();
  std::string user = UserVideosDir();
  return user.empty() ? engine::Paths::VideosDir() : user + "/whirlbump";
}

GameplayRecorder& GameplayRecorder::Instance() {
  static GameplayRecorder r;
  return r;
}

VideoRecordingService& GameplayRecorder::Service() { return gService ? *gService : Instance(); }
void GameplayRecorder::SetService(VideoRecordingService* service) { gService = service; }

GameplayRecorder::GameplayRecorder() : _launcher(SpawnDetached), _outputDir(DefaultOutputDir()) {}

GameplayRecorder::~GameplayRecorder() {
  Shutdown();
  _alive.reset();
}

// Events reach the main thread through its queue; one still queued when this recorder is gone
// is dropped instead of calling into freed memory.
void GameplayRecorder::PostEvent(std::function<void(GameplayRecorder&)> raise) {
  std::weak_ptr<int> alive = _alive;
  engine::PostMain([this, alive, raise = std::move(raise)] {
    if (alive.lock()) raise(*this);
  });
}

void GameplayRecorder::SetFrameSource(FrameSource source) {
  _source = std::move(source);
  _autoAttach = false;  // frames come from the caller
  if (_source && !_announcedReady && VideoFileWriter::EncoderAvailable()) {
    _announcedReady = true;
    PostEvent([](GameplayRecorder& r) { r.onReadyForRecording.Invoke(true); });
  }
}

void GameplayRecorder::SetLauncher(Launcher launcher) { _launcher = launcher ? std::move(launcher) : Launcher(SpawnDetached); }
void GameplayRecorder::SetOutputDir(const std::string& dir) { _outputDir = dir.empty() ? DefaultOutputDir() : dir; }

void GameplayRecorder::SetFrameReader(FrameReader reader) {
  _reader = std::move(reader);
  _autoAttach = false;
  if (_reader && !_announcedReady && VideoFileWriter::EncoderAvailable()) {
    _announcedReady = true;
    PostEvent([](GameplayRecorder& r) { r.onReadyForRecording.Invoke(true); });
  }
}

void GameplayRecorder::EnsureAttached() {
  if (_autoAttach && !HasFrames()) AttachToRenderer();
}

bool GameplayRecorder::IsRecordingSupported() {
  EnsureAttached();
  return HasFrames() && VideoFileWriter::EncoderAvailable();
}

std::string GameplayRecorder::lastRecording() const {
  std::lock_guard<std::mutex> g(_lock);
  return _lastRecording;
}

void GameplayRecorder::JoinWorker() {
  if (_worker.joinable()) _worker.join();
}

void GameplayRecorder::StartRecording() {
  if (_recording) return;
  if (!IsRecordingSupported()) {
    engine::Log::Warning("recording: not supported here (no rendered frames or no encoder)");
    return;
  }
  // The previous file is normally long finished; if not, its trailer is written first.
  {
    std::lock_guard<std::mutex> g(_lock);
    _stopWorker = true;
  }
  _cv.notify_all();
  JoinWorker();
  if (!engine::Paths::Ensure(_outputDir)) {
    engine::Log::Warning("recording: cannot create ", _outputDir);
    return;
  }
  std::string path = _outputDir + "/" + StampedName() + ".mp4";
  for (int i = 2; engine::Paths::Exists(path) && i < 100; ++i)
    path = _outputDir + "/" + StampedName() + "-" + std::to_string(i) + ".mp4";
  _fps = engine::Engine::Instance().TargetFrameRate();
  _t0 = -1;
  _lastPts = -1;
  _captured = _dropped = _encoded = 0;
  {
    std::lock_guard<std::mutex> g(_lock);
    _stopWorker = false;
    _workerBusy = true;
    _ready.clear();
    while (static_cast<int>(_free.size()) < kSlots) _free.push_back(std::make_unique<Slot>());
  }
  _worker = std::thread([this, path] {
    engine::NameThisThread("rec-encoder");
    Worker(path);
  });
  _recording = true;
  engine::Log::Info("recording: started ", path);
  PostEvent([](GameplayRecorder& r) { r.onRecordingStarted.Invoke(); });
}

void GameplayRecorder::StopRecording() {
  if (!_recording) return;
  _recording = false;
  {
    std::lock_guard<std::mutex> g(_lock);
    _stopWorker = true;
  }
  _cv.notify_all();
  // The worker raises "stopped" once the file is complete, so "play" finds a whole file.
}

void GameplayRecorder::AfterRender() {
  if (!_recording || !HasFrames()) return;
  double now = engine::Time::time();
  int64_t pts = _t0 < 0 ? 0 : std::llround((now - _t0) * _fps);
  if (pts <= _lastPts) return;  // more frames than the file's rate: keep one per tick
  RenderedFrame f;
  if (!_reader) {
    if (!_source(f) || !f.pixels || f.width <= 0 || f.height <= 0) return;
  }
  std::unique_ptr<Slot> slot;
  {
    std::unique_lock<std::mutex> g(_lock);
    if (_free.empty() && engine::Engine::Instance().options().fixedStep)
      _freeCv.wait_for(g, std::chrono::duration<double>(kFixedStepWaitSeconds), [&] { return !_free.empty(); });
    if (!_free.empty()) {
      slot = std::move(_free.back());
      _free.pop_back();
    }
  }
  if (!slot) {
    ++_dropped;
    return;
  }
  if (_reader) {
    if (!_reader(slot->pixels, f.width, f.height, f.layout) || f.width <= 0 || f.height <= 0 ||
        slot->pixels.size() < static_cast<size_t>(f.width) * f.height * 4) {
      std::lock_guard<std::mutex> g(_lock);
      _free.push_back(std::move(slot));
      return;
    }
  } else {
    size_t row = static_cast<size_t>(f.width) * 4;
    slot->pixels.resize(row * f.height);
    if (f.pitch == static_cast<int>(row)) {
      std::memcpy(slot->pixels.data(), f.pixels, row * f.height);
    } else {
      for (int y = 0; y < f.height; ++y)
        std::memcpy(slot->pixels.data() + row * y, f.pixels + static_cast<ptrdiff_t>(f.pitch) * y, row);
    }
  }
  if (_t0 < 0) _t0 = now;
  slot->width = f.width;
  slot->height = f.height;
  slot->pitch = f.width * 4;
  slot->layout = f.layout;
  slot->pts = pts;
  _lastPts = pts;
  ++_captured;
  {
    std::lock_guard<std::mutex> g(_lock);
    _ready.push_back(std::move(slot));
  }
  _cv.notify_one();
}

void GameplayRecorder::Worker(std::string path) {
  VideoFileWriter writer;
  bool failed = false;
  for (;;) {
    std::unique_ptr<Slot> slot;
    {
      std::unique_lock<std::mutex> g(_lock);
      _cv.wait(g, [&] { return _stopWorker || !_ready.empty(); });
      if (_ready.empty()) break;  // stopping and drained
      slot = std::move(_ready.front());
      _ready.pop_front();
    }
    if (!failed && !writer.isOpen()) {
      std::string err;
      if (!writer.Open(path, slot->width, slot->height, _fps, &err)) {
        engine::Log::Warning("recording: cannot start ", path, ": ", err);
        failed = true;
      }
    }
    if (!failed && writer.Write(slot->pixels.data(), slot->width, slot->height, slot->pitch, slot->layout, slot->pts))
      ++_encoded;
    {
      std::lock_guard<std::mutex> g(_lock);
      _free.push_back(std::move(slot));
    }
    _freeCv.notify_one();
  }
  bool complete = writer.isOpen() && writer.Close();
  if (complete) {
    engine::Log::Info("recording: saved ", path, " (", _encoded.load(), " frames, ", _dropped.load(), " dropped)");
  } else if (!failed) {
    engine::Log::Warning("recording: no frame was recorded; nothing saved");
  }
  // The file is known before "stopped" is queued (play follows that event), and the event is
  // queued before the finish is signalled (whoever waited for the file finds it on the queue).
  if (complete) {
    std::lock_guard<std::mutex> g(_lock);
    _lastRecording = path;
  }
  PostEvent([](GameplayRecorder& r) { r.onRecordingStopped.Invoke(); });
  {
    std::lock_guard<std::mutex> g(_lock);
    _workerBusy = false;
  }
  _doneCv.notify_all();
}

bool GameplayRecorder::WaitUntilFinished(double timeoutSeconds) {
  std::unique_lock<std::mutex> g(_lock);
  return _doneCv.wait_for(g, std::chrono::duration<double>(timeoutSeconds), [&] { return !_workerBusy; });
}

void GameplayRecorder::Shutdown() {
  StopRecording();
  {
    std::lock_guard<std::mutex> g(_lock);
    _stopWorker = true;
  }
  _cv.notify_all();
  JoinWorker();
}

bool GameplayRecorder::Launch(const std::vector<std::string>& argv) {
  bool ok = _launcher && _launcher(argv);
  if (!ok) engine::Log::Warning("recording: could not run ", argv.empty() ? "" : argv[0]);
  return ok;
}

std::string GameplayRecorder::Opener() { return engine::Settings::Instance().Get("recording.opener", "xdg-open"); }

void GameplayRecorder::OpenHome() {
  engine::Paths::Ensure(_outputDir);
  std::string opener = Opener();
  if (opener.empty()) {
    engine::Log::Info("recording: no opener set (recording.opener); recordings are in ", _outputDir);
    return;
  }
  Launch({opener, _outputDir});
}

void GameplayRecorder::PlayLastRecording() {
  std::string last = lastRecording();
  if (last.empty() || !engine::Paths::Exists(last)) {
    engine::Log::Info("recording: nothing recorded yet");
    return;
  }
  std::string opener = Opener();
  if (opener.empty()) {
    engine::Log::Info("recording: no opener set (recording.opener); last recording is ", last);
    return;
  }
  Launch({opener, last});
}

void GameplayRecorder::ShowShareDialog() {
  // No sharing service on the desktop: the folder is opened so the file can be sent on.
  OpenHome();
}

void GameplayRecorder::StartFaceCamSession() {}

void GameplayRecorder::RequestFaceCamPermission() {
  PostEvent([](GameplayRecorder& r) { r.onFaceCamPermission.Invoke(false); });
}
