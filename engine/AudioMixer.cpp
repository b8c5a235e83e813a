// Mixer: clips are converted once to the device's rate and channels when they differ, and play
// from their own samples when they do not; handles are versioned so a source that stopped long
// ago cannot stop someone else's sound on a reused voice.
#include "engine/AudioMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace engine {

namespace {
// Must not exceed kHandleStride: Find takes the voice index from the remainder, so a larger index
// would spill into the generation.
constexpr int kVoices = 24;
// Voice 5 in generation 3 gets 3 * 64 + 5 = 197, and 197 % 64 gives back 5.
constexpr int kHandleStride = 64;  // handle = generation * stride + voice
constexpr double kVolumeRamp = 0.01;  // s: a changed volume glides instead of stepping
}  // namespace

// The release is a per-frame fraction: after releaseSeconds the gain's distance from 1 has shrunk
// to about 1/e of what it was. The lower bounds keep the divisor above zero.
PeakLimiter::PeakLimiter(float ceiling, int rate, double releaseSeconds)
    : _ceiling(ceiling), _release(float(1.0 - std::exp(-1.0 / (std::max(1, rate) * std::max(1e-4, releaseSeconds))))) {}

// One gain serves the whole frame, so the balance between channels holds. _gain carries over
// between calls, which lets consecutive buffers join without a jump.
void PeakLimiter::Process(float* s, size_t frames, int channels) {
  for (size_t f = 0; f < frames; ++f) {
    float* frame = s + f * size_t(channels);
    float peak = 0;
    for (int c = 0; c < channels; ++c) peak = std::max(peak, std::fabs(frame[c]));
    // With a ceiling of 0.89, a peak of 1.78 at gain 1 needs 0.5, and the gain drops there at
    // once. A following quiet frame needs 1, so the gain creeps back up by the release fraction.
    const float need = peak * _gain > _ceiling ? _ceiling / peak : 1.0f;
    if (need < _gain) _gain = need;
    else _gain += (1.0f - _gain) * _release;
    // The release may not lift a loud stretch back over the ceiling.
    const float g = peak * _gain > _ceiling ? _ceiling / peak : _gain;
    for (int c = 0; c < channels; ++c) frame[c] *= g;
  }
}

AudioMixer::~AudioMixer() { Shutdown(); }

bool AudioMixer::Open(bool silent) {
  auto& s = Settings::Instance();
  _music = std::clamp(float(s.GetDouble("audio.music", 0.7)), 0.0f, 1.0f);
  _effects = std::clamp(float(s.GetDouble("audio.effects", 0.9)), 0.0f, 1.0f);
  // Registered ahead of the early returns, so a silent mixer is still the current backend; its
  // Play answers -1 because _open stays false.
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
  // The device may have settled on values other than those requested. Conversion, fades and the
  // limiter follow what it reports, and MixInto can write 16-bit samples only.
  Mix_QuerySpec(&freq, &fmt, &ch);
  if (fmt != AUDIO_S16SYS || ch < 1) {
    Log::Warning("sound device format ", fmt, " with ", ch, " channels is not 16-bit: playing silently");
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  _rate = freq;
  _format = fmt;
  _channelsOut = ch;
  _limiter = PeakLimiter(0.89f, _rate);
  Log::Info("sound: ", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?", ", ", freq, " Hz, ", ch,
            " channels, format ", fmt);
  {
    std::lock_guard<std::mutex> g(_lock);
    _voices.assign(kVoices, Voice{});
  }
  // SDL_mixer's own channels stay unused: the hook fills the whole stream with our mix.
  Mix_AllocateChannels(0);
  // Hooked last: the audio thread may call Mix from here on, and it needs the rate, channel count,
  // limiter and voices in place.
  Mix_HookMusic(&AudioMixer::Mix, this);
  _open = true;
  return true;
}

// May be called repeatedly, as the destructor does after an explicit call. Another mixer that has
// since become current is left registered.
void AudioMixer::Shutdown() {
  if (AudioBackend::Current() == this) AudioBackend::SetCurrent(nullptr);
  if (_open) {
    // Unhook and close before taking _lock. SDL waits here for a running callback, and that
    // callback takes _lock itself, so holding it would deadlock.
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _open = false;
    std::lock_guard<std::mutex> g(_lock);
    _voices.clear();
    _cache.clear();
    _keep.clear();
  }
}

// Play calls this before taking _lock, so a long conversion does not hold up the audio thread.
// _cache and _keep are therefore unguarded here and belong to the calling thread.
std::shared_ptr<const AudioMixer::Samples> AudioMixer::SamplesFor(const AudioClip& clip) {
  auto it = _cache.find(&clip);
  if (it != _cache.end()) {
    if (it->second->source == clip.samples.data() && it->second->count == clip.samples.size()) return it->second;
    // Another clip now lives at this address: the old samples must not play for it (voices
    // still playing them hold their own reference).
    _cache.erase(it);
    _keep.erase(&clip);
  }
  auto s = std::make_shared<Samples>();
  s->source = clip.samples.data();
  s->count = clip.samples.size();
  if (clip.samples.empty() || clip.channels < 1 || clip.channels > 2 || clip.sampleRate <= 0) {
    Log::Warning("sound clip unusable: ", clip.name);
    _cache[&clip] = nullptr;
    return nullptr;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, Uint8(clip.channels), clip.sampleRate, _format, Uint8(_channelsOut), _rate) < 0) {
    Log::Warning("sound clip format not convertible: ", clip.name);
    _cache[&clip] = nullptr;
    return nullptr;
  }
  auto shared = AudioClips::Get(clip.name);
  // A matching name is not enough: the pointer must be this very clip, or holding the shared
  // reference would keep a different one alive.
  const bool registered = shared && shared.get() == &clip;
  const size_t bytes = clip.samples.size() * sizeof(short);
  // A registered clip already in the device's layout plays from its own samples: the music is
  // megabytes, and a copy of it would double what it holds. The clip stays alive as long as
  // its samples are cached.
  if (!cvt.needed && registered) {
    s->ptr = clip.samples.data();
  } else {
    // SDL converts in place, so the buffer needs room for the largest intermediate size. One
    // second of mono at 22050 Hz is 44100 bytes and becomes 176400 as stereo at 44100 Hz.
    std::vector<uint8_t> buf(bytes * size_t(std::max(1, cvt.len_mult)));
    std::memcpy(buf.data(), clip.samples.data(), bytes);
    size_t outBytes = bytes;
    if (cvt.needed) {
      cvt.len = int(bytes);
      cvt.buf = buf.data();
      if (SDL_ConvertAudio(&cvt) != 0) {
        _cache[&clip] = nullptr;
        return nullptr;
      }
      outBytes = size_t(cvt.len_cvt);
    }
    s->data.resize(outBytes / sizeof(int16_t));
    std::memcpy(s->data.data(), buf.data(), s->data.size() * sizeof(int16_t));
    s->ptr = s->data.data();
  }
  // Counts single values over all channels, so 1000 stereo values make 500 frames.
  const size_t count = s->ptr == clip.samples.data() ? clip.samples.size() : s->data.size();
  s->frames = count / size_t(_channelsOut);
  if (registered) _keep[&clip] = shared;
  _cache[&clip] = s;
  return s;
}

// Call with _lock held. The full handle is compared, not just the index: once voice 5 is reused as
// 581, the old 197 still maps to 5 but no longer matches.
AudioMixer::Voice* AudioMixer::Find(int handle) {
  if (handle <= 0) return nullptr;
  const int i = handle % kHandleStride;
  if (i >= int(_voices.size()) || _voices[i].handle != handle) return nullptr;
  return &_voices[i];
}

const AudioMixer::Voice* AudioMixer::Find(int handle) const { return const_cast<AudioMixer*>(this)->Find(handle); }

void AudioMixer::Retarget(Voice& v, double seconds) {
  const float base = v.music ? _music : _effects;
  v.target = v.stopping ? 0.0f : std::clamp(v.volume * base, 0.0f, 1.0f);
  const double frames = std::max(1.0, seconds * _rate);
  v.step = float((v.target - v.gain) / frames);
}

int AudioMixer::Play(const AudioClip& clip, float volume, bool loop) {
  if (!_open) return -1;
  auto samples = SamplesFor(clip);
  if (!samples || samples->frames == 0) return -1;
  std::lock_guard<std::mutex> g(_lock);
  int slot = -1;
  for (int i = 0; i < int(_voices.size()) && slot < 0; ++i)
    if (!_voices[i].handle) slot = i;
  if (slot < 0) {
    // All voices busy: take the oldest effect rather than dropping a new sound.
    for (int i = 0; i < int(_voices.size()); ++i)
      if (!_voices[i].music && (slot < 0 || _voices[i].started < _voices[slot].started)) slot = i;
    // Reached when music holds all the voices; music is not displaced.
    if (slot < 0) return -1;
  }
  Voice& v = _voices[slot];
  v = Voice{};
  v.handle = (_nextHandle++) * kHandleStride + slot;
  v.samples = std::move(samples);
  v.loop = loop;
  v.music = clip.isMusic;
  v.volume = std::clamp(volume, 0.0f, 1.0f);
  v.started = ++_starts;
  if (v.music) {
    Retarget(v, kMusicFadeIn);  // from silence
  } else {
    Retarget(v, 0);
    v.gain = v.target;  // an effect's own envelope starts it
    v.step = 0;
  }
  return v.handle;
}

// Starts a fade and leaves the voice occupied; MixInto frees it once the gain reaches zero. A
// second call is ignored, so it cannot restart the fade.
void AudioMixer::Stop(int handle) {
  if (!_open) return;
  std::lock_guard<std::mutex> g(_lock);
  Voice* v = Find(handle);
  if (!v || v->stopping) return;
  v->stopping = true;
  Retarget(*v, v->music ? kMusicFadeOut : kEffectStop);
}

// Turns false as soon as Stop is called, although the fade may still be audible.
bool AudioMixer::IsPlaying(int handle) const {
  if (!_open) return false;
  std::lock_guard<std::mutex> g(_lock);
  const Voice* v = Find(handle);
  return v && !v->stopping;
}

void AudioMixer::SetVolume(int handle, float volume) {
  if (!_open) return;
  std::lock_guard<std::mutex> g(_lock);
  Voice* v = Find(handle);
  if (!v || v->stopping) return;
  v->volume = std::clamp(volume, 0.0f, 1.0f);
  Retarget(*v, kVolumeRamp);
}

// The level the voice is heading for, not the momentary gain of a ramp; -1 for an unknown or
// stopping voice.
float AudioMixer::VoiceGain(int handle) const {
  std::lock_guard<std::mutex> g(_lock);
  const Voice* v = Find(handle);
  if (!v || v->stopping) return -1;
  return std::clamp(v->volume * (v->music ? _music : _effects), 0.0f, 1.0f);
}

void AudioMixer::SetMusicVolume(float v) {
  std::lock_guard<std::mutex> g(_lock);
  _music = std::clamp(v, 0.0f, 1.0f);
  // A stopping voice keeps its target of zero, but its fade is spread anew over the full time from
  // the present gain.
  for (auto& voice : _voices)
    if (voice.handle && voice.music) Retarget(voice, voice.stopping ? kMusicFadeOut : kVolumeRamp);
}

void AudioMixer::SetEffectsVolume(float v) {
  std::lock_guard<std::mutex> g(_lock);
  _effects = std::clamp(v, 0.0f, 1.0f);
  for (auto& voice : _voices)
    if (voice.handle && !voice.music) Retarget(voice, voice.stopping ? kEffectStop : kVolumeRamp);
}

void AudioMixer::Mix(void* self, uint8_t* stream, int len) {
  auto* m = static_cast<AudioMixer*>(self);
  // Bytes to frames: 4096 bytes of 16-bit stereo are 1024 frames.
  const size_t frames = size_t(std::max(0, len)) / sizeof(int16_t) / size_t(std::max(1, m->_channelsOut));
  m->MixInto(reinterpret_cast<int16_t*>(stream), frames);
}

// The device's thread, once a buffer: sums the voices, limits the sum, writes 16-bit samples.
void AudioMixer::MixInto(int16_t* out, size_t frames) {
  const int ch = _channelsOut;
  const size_t n = frames * size_t(ch);
  {
    std::lock_guard<std::mutex> g(_lock);
    _mix.assign(n, 0.0f);
    for (auto& v : _voices) {
      if (!v.handle || !v.samples) continue;
      const Samples& s = *v.samples;
      size_t f = 0;
      while (f < frames) {
        // Play refuses clips without frames, so after wrapping there is something to copy and the
        // loop advances.
        if (v.pos >= s.frames) {
          if (!v.loop) break;
          v.pos = 0;
        }
        // With 300 frames left in a looping clip and 1024 wanted, this pass mixes 300 and the next
        // continues from the clip's start.
        const size_t run = std::min(frames - f, s.frames - v.pos);
        const int16_t* src = s.ptr + v.pos * size_t(ch);
        float* dst = _mix.data() + f * size_t(ch);
        for (size_t k = 0; k < run; ++k) {
          if (v.step != 0) {
            v.gain += v.step;
            // Summed float steps rarely land exactly on the target, so passing it in the ramp's
            // direction snaps the gain there and ends the ramp.
            if ((v.step > 0 && v.gain >= v.target) || (v.step < 0 && v.gain <= v.target)) {
              v.gain = v.target;
              v.step = 0;
            }
          }
          const float g = v.gain * (1.0f / 32768.0f);
          for (int c = 0; c < ch; ++c) dst[k * size_t(ch) + size_t(c)] += float(src[k * size_t(ch) + size_t(c)]) * g;
        }
        v.pos += run;
        f += run;
        if (v.stopping && v.gain <= 0) break;
      }
      const bool ended = !v.loop && v.pos >= s.frames;
      // Clearing the voice frees its slot, invalidates its handle and releases its hold on the
      // samples.
      if (ended || (v.stopping && v.gain <= 0)) v = Voice{};
    }
  }
  _limiter.Process(_mix.data(), frames, ch);
  for (size_t i = 0; i < n; ++i) out[i] = int16_t(std::lround(std::clamp(_mix[i], -32766.0f / 32768.0f, 32766.0f / 32768.0f) * 32768.0f));
}

// Polls the settings at most about four times a second; a negative _lastSettingsCheck lets the
// first call through. The current volumes serve as defaults, so an absent setting changes nothing,
// and unchanged values do not restart ramps.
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
