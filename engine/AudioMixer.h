// The SDL2_mixer back end of engine::AudioSource. Music and effects have their own volumes
// (settings "audio.music" and "audio.effects", followed while the game runs). Without a sound
// device, or in headless runs, it stays silent: sources still count their plays.
//
// The voices are mixed here, in floating point, and not on SDL_mixer's channels: its sum of
// channels saturates at full scale, so four thrusts over the match music clipped. The mix goes
// through a peak limiter that keeps every sample below full scale, music starts and stops with
// short fades, and a stopped effect or a changed volume ramps instead of stepping (a step is a
// click).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Audio.h"
#include "engine/core/Engine.h"

namespace engine {

// Keeps a stream of samples below a ceiling: the gain drops at once to what the loudest sample
// needs and recovers slowly, so a burst of loud effects dips the mix for a moment instead of
// flattening its peaks. Works on interleaved float samples of `channels` channels in place.
class PeakLimiter {
 public:
  PeakLimiter(float ceiling = 0.89f, int rate = 44100, double releaseSeconds = 0.08);
  void Process(float* samples, size_t frames, int channels);
  float gain() const { return _gain; }

 private:
  float _ceiling;
  float _release;  // per frame, the share of the way back to 1
  float _gain = 1.0f;
};

class AudioMixer : public AudioBackend, public System {
 public:
  ~AudioMixer() override;
  const char* Name() const override { return "audio"; }

  // Opens the device (false: silent from now on). silent = true never opens one.
  bool Open(bool silent = false);
  bool isSilent() const { return !_open; }

  int Play(const AudioClip& clip, float volume, bool loop) override;
  void Stop(int channel) override;
  bool IsPlaying(int channel) const override;
  void SetVolume(int channel, float volume) override;

  void SetMusicVolume(float v);
  void SetEffectsVolume(float v);
  float musicVolume() const { return _music; }
  float effectsVolume() const { return _effects; }
  // The gain a playing sound is mixed at now: its own volume times the music's or the effects'
  // (-1 for a handle that plays nothing). Fades are not included.
  float VoiceGain(int channel) const;

  void AfterUpdate() override;  // follows the volume settings
  void Shutdown() override;

  // How long music takes to come in and to go away, and an effect cut short, in seconds.
  static constexpr double kMusicFadeIn = 0.06, kMusicFadeOut = 0.15, kEffectStop = 0.005;

 private:
  struct Samples {
    std::vector<int16_t> data;      // converted to the device's rate and channels, or empty
    const int16_t* ptr = nullptr;   // what plays: data, or the clip's own samples
    size_t frames = 0;
    const short* source = nullptr;  // identity of the clip it was made from
    size_t count = 0;
  };
  struct Voice {
    int handle = 0;  // 0: free
    std::shared_ptr<const Samples> samples;
    size_t pos = 0;  // frame
    bool loop = false, music = false;
    float volume = 1;
    float gain = 0;          // applied now (ramps towards target)
    float target = 0;        // volume x music or effects volume, 0 while fading out
    float step = 0;          // gain change per frame while ramping
    bool stopping = false;   // fades out, then frees itself
    uint64_t started = 0;    // order of starts, to take the oldest effect when all are busy
  };
  std::shared_ptr<const Samples> SamplesFor(const AudioClip& clip);
  static void Mix(void* self, uint8_t* stream, int len);
  void MixInto(int16_t* out, size_t frames);
  void Retarget(Voice& v, double seconds);
  Voice* Find(int handle);
  const Voice* Find(int handle) const;

  bool _open = false;
  float _music = 0.7f, _effects = 0.9f;
  int _rate = 44100, _channelsOut = 2;
  unsigned short _format = 0;
  int _nextHandle = 1;
  uint64_t _starts = 0;
  mutable std::mutex _lock;  // the voices, between the game's threads and the device's
  std::vector<Voice> _voices;
  std::vector<float> _mix;   // the device thread's sum
  PeakLimiter _limiter;
  std::map<const AudioClip*, std::shared_ptr<const Samples>> _cache;
  std::map<const AudioClip*, AudioClipPtr> _keep;  // registered clips stay alive while cached
  double _lastSettingsCheck = -1;
};

}  // namespace engine
