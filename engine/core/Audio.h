// Sound clips and sources. Clips are registered by name (the game synthesises them); a source
// plays one clip at a time on the mixer. Without a sound device everything plays silently.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<short> samples;  // interleaved 16-bit PCM
  bool isMusic = false;        // follows the music volume instead of the effects volume
  double Length() const { return channels > 0 && sampleRate > 0 ? double(samples.size()) / channels / sampleRate : 0; }
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClips {
 public:
  static void Register(AudioClipPtr clip);
  static AudioClipPtr Get(const std::string& name);
  static void Clear();
};

class AudioSource : public Cloneable<AudioSource> {
 public:
  AudioClipPtr clip;
  float volume = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  void Play();
  void Stop();
  // Changes the volume, of the sound already playing too (fades of the music).
  void SetVolume(float v);
  bool isPlaying() const;
  // Times Play() was called (tests read it on machines without sound).
  int playCount() const { return _plays; }
  // The back end's handle of the sound this source started last (-1: none).
  int handle() const { return _channel; }
  void Awake() override;
  void OnDestroy() override;
  AudioSource() = default;
  AudioSource(const AudioSource& o) : Cloneable<AudioSource>(), clip(o.clip), volume(o.volume), loop(o.loop), playOnAwake(o.playOnAwake) {}

 private:
  int _channel = -1;
  int _plays = 0;
};

// The audio back end (SDL2_mixer); sources reach it through this interface.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Returns a channel id or -1.
  virtual int Play(const AudioClip& clip, float volume, bool loop) = 0;
  virtual void Stop(int channel) = 0;
  virtual bool IsPlaying(int channel) const = 0;
  virtual void SetVolume(int channel, float volume) = 0;
  static AudioBackend* Current();
  static void SetCurrent(AudioBackend* b);
};

}  // namespace engine
