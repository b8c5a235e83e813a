// Mixer: clips are converted once to the device format and kept; channel handles are versioned
// so a source that stopped long ago cannot stop someone else's sound on a reused channel.
#include "engine/AudioMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace engine {

namespace {
constexpr int kChannels = 24;
constexpr int kHandleStride = 64;  // handle = generation * stride + channel
}  // namespace

AudioMixer::~AudioMixer() { Shutdown(); }

bool AudioMixer::Open(bool silent) {
  auto& s = Settings::Instance();
  _music = std::clamp(float(s.GetDouble("audio.music", 0.7)), 0.0f, 1.0f);
  _effects = std::clamp(float(s.GetDouble("audio.effects", 0.9)), 0.0f, 1.0f);
  AudioBackend::SetCurrent(this);
  if (silent) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning("no sound device, playing silently: ", SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Warning("no sound device, playing silently: ", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  int freq = 0, ch = 0;
  Uint16 fmt = 0;
  Mix_QuerySpec(&freq, &fmt, &ch);
  _rate = freq;
  _format = fmt;
  _channelsOut = ch;
  Log::Info("sound: ", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?", ", ", freq, " Hz, ", ch,
            " channels, format ", fmt);
  Mix_AllocateChannels(kChannels);
  _voices.assign(kChannels, Voice{});
  _open = true;
  return true;
}

void AudioMixer::Shutdown() {
  if (AudioBackend::Current() == this) AudioBackend::SetCurrent(nullptr);
  if (_open) {
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : _chunks)
      if (c->chunk) Mix_FreeChunk(c->chunk);
    _chunks.clear();
    _keep.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _open = false;
  }
}

Mix_Chunk* AudioMixer::ChunkFor(const AudioClip& clip) {
  auto it = _chunks.find(&clip);
  if (it != _chunks.end()) {
    if (it->second->samples == clip.samples.data() && it->second->count == clip.samples.size()) return it->second->chunk;
    // Another clip now lives at this address: the old chunk must not play for it.
    if (it->second->chunk) {
      for (int ch = 0; ch < int(_voices.size()); ++ch)
        if (Mix_GetChunk(ch) == it->second->chunk) Mix_HaltChannel(ch);
      Mix_FreeChunk(it->second->chunk);
    }
    _chunks.erase(it);
  }
  auto c = std::make_unique<Chunk>();
  c->samples = clip.samples.data();
  c->count = clip.samples.size();
  if (clip.samples.empty() || clip.channels < 1 || clip.channels > 2 || clip.sampleRate <= 0) {
    Log::Warning("sound clip unusable: ", clip.name);
    _chunks[&clip] = std::move(c);
    return nullptr;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, Uint8(clip.channels), clip.sampleRate, _format, Uint8(_channelsOut), _rate) < 0) {
    Log::Warning("sound clip format not convertible: ", clip.name);
    _chunks[&clip] = std::move(c);
    return nullptr;
  }
  size_t bytes = clip.samples.size() * sizeof(short);
  // A registered clip already in the device's format plays from its own samples: the music is
  // megabytes, and a copy of it would double what it holds. The clip is kept alive as long as
  // its chunk is.
  if (!cvt.needed) {
    if (auto shared = AudioClips::Get(clip.name); shared && shared.get() == &clip) {
      c->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<short*>(clip.samples.data())), Uint32(bytes));
      Mix_Chunk* raw = c->chunk;
      _chunks[&clip] = std::move(c);
      _keep[&clip] = shared;
      return raw;
    }
  }
  cvt.len = int(bytes);
  c->data.resize(bytes * std::max(1, cvt.len_mult));
  std::memcpy(c->data.data(), clip.samples.data(), bytes);
  cvt.buf = c->data.data();
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    _chunks[&clip] = std::move(c);
    return nullptr;
  }
  c->data.resize(cvt.needed ? size_t(cvt.len_cvt) : bytes);
  c->chunk = Mix_QuickLoad_RAW(c->data.data(), Uint32(c->data.size()));
  Mix_Chunk* raw = c->chunk;
  _chunks[&clip] = std::move(c);
  if (auto shared = AudioClips::Get(clip.name); shared && shared.get() == &clip) _keep[&clip] = shared;
  return raw;
}

int AudioMixer::Play(const AudioClip& clip, float volume, bool loop) {
  if (!_open) return -1;
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return -1;
  int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (ch < 0) {
    // All channels busy: take the oldest effect rather than dropping a new sound.
    Mix_HaltChannel(Mix_GroupOldest(-1));
    ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0) return -1;
  }
  if (ch >= int(_voices.size())) _voices.resize(ch + 1);
  Voice& v = _voices[ch];
  v.handle = (_nextHandle++) * kHandleStride + ch;
  v.volume = std::clamp(volume, 0.0f, 1.0f);
  v.music = clip.isMusic;
  Apply(ch);
  return v.handle;
}

void AudioMixer::Apply(int ch) {
  const Voice& v = _voices[ch];
  float base = v.music ? _music : _effects;
  Mix_Volume(ch, int(std::lround(std::clamp(v.volume * base, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void AudioMixer::Stop(int handle) {
  if (!_open || handle < 0) return;
  int ch = handle % kHandleStride;
  if (ch < int(_voices.size()) && _voices[ch].handle == handle) {
    Mix_HaltChannel(ch);
    _voices[ch].handle = 0;
  }
}

bool AudioMixer::IsPlaying(int handle) const {
  if (!_open || handle < 0) return false;
  int ch = handle % kHandleStride;
  return ch < int(_voices.size()) && _voices[ch].handle == handle && Mix_Playing(ch);
}

void AudioMixer::SetVolume(int handle, float volume) {
  if (!_open || handle < 0) return;
  int ch = handle % kHandleStride;
  if (ch < int(_voices.size()) && _voices[ch].handle == handle) {
    _voices[ch].volume = std::clamp(volume, 0.0f, 1.0f);
    Apply(ch);
  }
}

void AudioMixer::SetMusicVolume(float v) {
  _music = std::clamp(v, 0.0f, 1.0f);
  if (_open)
    for (int ch = 0; ch < int(_voices.size()); ++ch)
      if (_voices[ch].handle && _voices[ch].music) Apply(ch);
}

void AudioMixer::SetEffectsVolume(float v) {
  _effects = std::clamp(v, 0.0f, 1.0f);
  if (_open)
    for (int ch = 0; ch < int(_voices.size()); ++ch)
      if (_voices[ch].handle && !_voices[ch].music) Apply(ch);
}

void AudioMixer::AfterUpdate() {
  double now = Time::time();
  if (_lastSettingsCheck >= 0 && now - _lastSettingsCheck < 0.25) return;
  _lastSettingsCheck = now;
  auto& s = Settings::Instance();
  float m = std::clamp(float(s.GetDouble("audio.music", _music)), 0.0f, 1.0f);
  float e = std::clamp(float(s.GetDouble("audio.effects", _effects)), 0.0f, 1.0f);
  if (m != _music) SetMusicVolume(m);
  if (e != _effects) SetEffectsVolume(e);
}

}  // namespace engine
