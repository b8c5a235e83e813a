// A small offline synthesiser: the game makes every sound it plays from these voices, filters
// and effects at start-up, so no recorded audio ships with it. Buffers are float, -1..1.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Audio.h"

namespace world {

// Deterministic noise so every run sounds the same (and tests can compare).
class Noise {
 public:
  explicit Noise(uint32_t seed = 0x9e3779b9u) : _s(seed ? seed : 1) {}
  float Next() {  // uniform in [-1, 1)
    _s ^= _s << 13;
    _s ^= _s >> 17;
    _s ^= _s << 5;
    return float(_s) * (2.0f / 4294967296.0f) - 1.0f;
  }

 private:
  uint32_t _s;
};

namespace detail {
constexpr int kSinTable = 4096;
const float* SinTable();  // kSinTable + 1 entries over one cycle
inline float PolyBlep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}
}  // namespace detail

// Sine of a phase given in cycles (table with linear interpolation: fast and clean enough).
inline float SinCycles(float phase) {
  static const float* table = detail::SinTable();
  float p = (phase - std::floor(phase)) * detail::kSinTable;
  int i = int(p);
  float fr = p - float(i);
  return table[i] + (table[i + 1] - table[i]) * fr;
}

// Exponential fall by `perSecond` (e-folds per second), one multiply per sample.
struct Decay {
  float value = 1, k = 1;
  Decay(float perSecond, int rate) : k(std::exp(-perSecond / float(rate))) {}
  float Next() {
    float v = value;
    value *= k;
    return v;
  }
};

// Attack, decay, sustain level, release, all in seconds. Value at time t of a note held for
// `hold` seconds (release starts at hold).
struct Adsr {
  float attack = 0.005f, decay = 0.1f, sustain = 0.7f, release = 0.2f;
  float At(float t, float hold) const;
  float Length(float hold) const { return hold + release; }
};

// Two-pole resonant filter (state-variable form); cutoff can move every sample.
class Svf {
 public:
  enum Mode { Low, Band, High };
  explicit Svf(Mode m = Low, float q = 0.7f) : _mode(m), _damp(1.0f / q) {}
  float Process(float in, float cutoffHz, int rate) {
    if (cutoffHz != _lastCut) Tune(cutoffHz, rate);
    // Two passes of the Chamberlin filter keep it stable up to high cutoffs.
    float out = 0;
    for (int pass = 0; pass < 2; ++pass) {
      float high = in - _low - _damp * _band;
      _band += _f * high;
      _low += _f * _band;
      out = _mode == Low ? _low : _mode == Band ? _band : high;
    }
    return out;
  }

 private:
  void Tune(float cutoffHz, int rate);
  Mode _mode;
  float _damp;
  float _low = 0, _band = 0;
  float _lastCut = -1, _f = 0;
};

enum class Wave { Sine, Triangle, Saw, Square, Pulse25 };

// Band-limited oscillator (PolyBLEP for the edged waves) with a phase in cycles.
class Osc {
 public:
  explicit Osc(Wave w = Wave::Sine, float phase = 0) : _wave(w), _phase(phase) {}
  float Next(float freqHz, int rate) {
    const float dt = freqHz / rate;
    const float p = _phase;
    float v;
    if (_wave == Wave::Sine) {
      v = SinCycles(p);
    } else if (_wave == Wave::Saw) {
      v = 2.0f * p - 1.0f - detail::PolyBlep(p, dt);
    } else {
      const float width = _wave == Wave::Pulse25 ? 0.25f : 0.5f;
      v = p < width ? 1.0f : -1.0f;
      v += detail::PolyBlep(p, dt);
      v -= detail::PolyBlep(p - width + (p < width ? 1.0f : 0.0f), dt);
      if (_wave == Wave::Triangle) {
        // Integrated square: a band-limited triangle.
        _tri = dt * v * 4.0f + (1.0f - dt * 0.5f) * _tri;
        v = _tri;
      }
    }
    _phase += dt;
    if (_phase >= 1.0f) _phase -= 1.0f;
    return v;
  }

 private:
  Wave _wave;
  float _phase;
  float _tri = 0;  // leaky integrator state for the triangle
};

// A mono or stereo float buffer that voices are mixed into.
struct Buffer {
  int rate = 44100;
  int channels = 1;
  std::vector<float> data;  // interleaved
  Buffer(int rate_, int channels_, float seconds);
  int Frames() const { return int(data.size()) / channels; }
  // Adds a mono sample at frame i with a pan in -1 (left) .. 1 (right).
  void Add(int i, float v, float pan = 0) {
    if (i < 0 || i >= Frames()) return;
    if (channels == 1) {
      data[i] += v;
    } else {
      data[2 * i] += v * (0.5f - 0.5f * pan) * 1.41f;
      data[2 * i + 1] += v * (0.5f + 0.5f * pan) * 1.41f;
    }
  }
};

// Feedback-delay reverb (four combs and two all-passes per channel, freeverb-like) mixed in
// place. With wrap the tail that runs past the end folds back onto the start, so a loop's reverb
// carries over its seam.
void Reverb(Buffer& b, float wet, float roomSize = 0.8f, float damping = 0.4f, bool wrap = false);
// Echo of `seconds` with feedback; wrap as for Reverb.
void Echo(Buffer& b, float seconds, float feedback, float wet, bool wrap = false);
// Soft saturation and scaling to the given peak, then fades of the given lengths at both ends.
void Master(Buffer& b, float peak, float fadeIn = 0.002f, float fadeOut = 0.01f);
// The finished clip (16-bit PCM).
engine::AudioClipPtr ToClip(const Buffer& b, const char* name, bool isMusic);

// Equal-tempered frequency of a MIDI note number (69 = A 440 Hz).
inline float NoteHz(float midi) { return 440.0f * float(std::exp2((midi - 69.0f) / 12.0f)); }

}  // namespace world
