// Clip registry and sources; the mixer back end plugs in through AudioBackend.
#include "engine/core/Audio.h"

#include <map>
#include <mutex>

namespace engine {

namespace {
// Keeps a locked registry of clips by name and turns calls on a source into calls on the current
// back end, if there is one. A source remembers the channel Play returned, and its later calls act
// on that channel; -1 means none.
std::mutex g_lock;
std::map<std::string, AudioClipPtr>& Clips() {
  static std::map<std::string, AudioClipPtr> m;
  return m;
}
AudioBackend* g_backend = nullptr;
}  // namespace

void AudioClips::Register(AudioClipPtr clip) {
  std::lock_guard<std::mutex> g(g_lock);
  // A clip with a name already registered replaces it in the map; sources holding the old pointer
  // keep the old clip alive.
  Clips()[clip->name] = std::move(clip);
}

AudioClipPtr AudioClips::Get(const std::string& name) {
  std::lock_guard<std::mutex> g(g_lock);
  auto it = Clips().find(name);
  return it == Clips().end() ? nullptr : it->second;
}

void AudioClips::Clear() {
  std::lock_guard<std::mutex> g(g_lock);
  Clips().clear();
}

AudioBackend* AudioBackend::Current() { return g_backend; }
void AudioBackend::SetCurrent(AudioBackend* b) { g_backend = b; }

void AudioSource::Play() {
  // Counted before the checks, so it rises even without a clip or back end.
  ++_plays;
  if (!clip) return;
  if (auto* b = AudioBackend::Current()) {
    // The old channel must stop first, as its handle is overwritten next.
    if (_channel >= 0) b->Stop(_channel);
    _channel = b->Play(*clip, volume, loop);
  }
}

void AudioSource::Stop() {
  if (auto* b = AudioBackend::Current(); b && _channel >= 0) b->Stop(_channel);
  _channel = -1;
}

void AudioSource::SetVolume(float v) {
  volume = v;
  if (auto* b = AudioBackend::Current(); b && _channel >= 0) b->SetVolume(_channel, v);
}

bool AudioSource::isPlaying() const {
  auto* b = AudioBackend::Current();
  return b && _channel >= 0 && b->IsPlaying(_channel);
}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
