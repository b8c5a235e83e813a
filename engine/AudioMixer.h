// The SDL2_mixer back end of engine::AudioSource. Music and effects have their own volumes
// (settings "audio.music" and "audio.effects", followed while the game runs). Without a sound
// device, or in headless runs, it stays silent: sources still count their plays.
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Audio.h"
#include "engine/core/Engine.h"

struct Mix_Chunk;

namespace engine {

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

  void AfterUpdate() override;  // follows the volume settings
  void Shutdown() override;

 private:
  struct Voice {
    int handle = 0;
    float volume = 1;
    bool music = false;
  };
  Mix_Chunk* ChunkFor(const AudioClip& clip);
  void Apply(int channel);
  bool _open = false;
  float _music = 0.7f, _effects = 0.9f;
  int _rate = 44100, _channelsOut = 2;
  unsigned short _format = 0;
  int _nextHandle = 1;
  std::vector<Voice> _voices;  // by mixer channel
  struct Chunk {
    Mix_Chunk* chunk = nullptr;
    std::vector<uint8_t> data;
    const short* samples = nullptr;  // identity of the clip it was made from
    size_t count = 0;
  };
  std::map<const AudioClip*, std::unique_ptr<Chunk>> _chunks;
  std::map<const AudioClip*, AudioClipPtr> _keep;  // clips stay alive while their chunk does
  double _lastSettingsCheck = -1;
};

}  // namespace engine
