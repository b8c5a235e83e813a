// Voices, filters and effects of the offline synthesiser.
#include "app/world/Synth.h"

#include <algorithm>
#include <cmath>

namespace world {

namespace {
constexpr float kPi = 3.14159265358979f;
}  // namespace

const float* detail::SinTable() {
  static const std::vector<float> table = [] {
    std::vector<float> t(kSinTable + 1);
    for (int i = 0; i <= kSinTable; ++i) t[i] = float(std::sin(2.0 * 3.14159265358979 * i / kSinTable));
    return t;
  }();
  return table.data();
}

float Adsr::At(float t, float hold) const {
  if (t < 0) return 0;
  auto held = [&](float u) {
    if (u < attack) return attack > 0 ? u / attack : 1.0f;
    u -= attack;
    if (u < decay) return 1.0f - (1.0f - sustain) * (u / decay);
    return sustain;
  };
  if (t < hold) return held(t);
  float level = held(hold);
  float r = t - hold;
  if (r >= release) return 0;
  // Exponential-looking release: quick at first, gentle at the end.
  float x = 1.0f - r / release;
  return level * x * x;
}

void Svf::Tune(float cutoffHz, int rate) {
  // Moving cutoffs change every sample: a short series for sin is plenty below 0.7 rad.
  float x = kPi * std::clamp(cutoffHz, 0.0f, rate * 0.22f) / rate;
  float x2 = x * x;
  float f = 2.0f * x * (1.0f - x2 / 6.0f * (1.0f - x2 / 20.0f));
  // The recursion's poles leave the unit circle once f^2 + 2 f damp reaches 4: a high cutoff
  // with a strong resonance at a low rate would blow up to infinity and silence the whole mix.
  // Keep f under that bound with a margin; only cutoffs the filter could not follow anyway move.
  _f = std::min(f, 0.9f * (std::sqrt(_damp * _damp + 4.0f) - _damp));
  _lastCut = cutoffHz;
}

Buffer::Buffer(int rate_, int channels_, float seconds) : rate(rate_), channels(channels_) {
  data.assign(size_t(std::max(1.0f, seconds * rate)) * channels, 0.0f);
}

namespace {
struct Comb {
  std::vector<float> buf;
  size_t pos = 0;
  float store = 0;
  float Process(float in, float feedback, float damp) {
    float out = buf[pos];
    store = out * (1 - damp) + store * damp;
    buf[pos] = in + store * feedback;
    if (++pos == buf.size()) pos = 0;
    return out;
  }
};
struct Allpass {
  std::vector<float> buf;
  size_t pos = 0;
  float Process(float in) {
    float b = buf[pos];
    float out = b - in;
    buf[pos] = in + b * 0.5f;
    if (++pos == buf.size()) pos = 0;
    return out;
  }
};
}  // namespace

void Reverb(Buffer& b, float wet, float roomSize, float damping, bool wrap) {
  const int frames = b.Frames();
  const float scale = b.rate / 44100.0f;
  static const int kComb[4] = {1116, 1277, 1422, 1557};
  static const int kAll[2] = {556, 341};
  std::vector<float> out(size_t(frames) * b.channels, 0.0f);
  for (int ch = 0; ch < b.channels; ++ch) {
    Comb combs[4];
    Allpass alls[2];
    for (int i = 0; i < 4; ++i) combs[i].buf.assign(size_t((kComb[i] + ch * 23) * scale), 0.0f);
    for (int i = 0; i < 2; ++i) alls[i].buf.assign(size_t((kAll[i] + ch * 23) * scale), 0.0f);
    const float fb = 0.7f + 0.28f * roomSize;
    // With wrap the input is played twice so the second pass starts with the first pass's tail.
    const int total = frames + (wrap ? frames : 0);
    for (int n = 0; n < total; ++n) {
      int i = n % frames;
      float in = b.data[size_t(i) * b.channels + ch] * 0.15f;
      float s = 0;
      for (auto& c : combs) s += c.Process(in, fb, damping);
      for (auto& a : alls) s = a.Process(s);
      if (!wrap || n >= frames) out[size_t(i) * b.channels + ch] = s;
    }
  }
  for (size_t i = 0; i < b.data.size(); ++i) b.data[i] += out[i] * wet;
}

void Echo(Buffer& b, float seconds, float feedback, float wet, bool wrap) {
  const int frames = b.Frames();
  const int d = std::max(1, int(seconds * b.rate));
  std::vector<float> line(size_t(d) * b.channels, 0.0f);
  std::vector<float> out(b.data.size(), 0.0f);
  const int total = frames + (wrap ? frames : 0);
  size_t pos = 0;
  for (int n = 0; n < total; ++n) {
    int i = n % frames;
    for (int ch = 0; ch < b.channels; ++ch) {
      // Ping-pong: each repeat crosses to the other channel.
      int other = b.channels == 2 ? 1 - ch : ch;
      float delayed = line[pos * b.channels + other];
      float in = b.data[size_t(i) * b.channels + ch];
      if (!wrap || n >= frames) out[size_t(i) * b.channels + ch] = delayed;
      line[pos * b.channels + other] = in + delayed * feedback;
    }
    if (++pos == size_t(d)) pos = 0;
  }
  for (size_t i = 0; i < b.data.size(); ++i) b.data[i] += out[i] * wet;
}

void Master(Buffer& b, float peak, float fadeIn, float fadeOut) {
  float maxAbs = 0;
  for (float v : b.data) maxAbs = std::max(maxAbs, std::fabs(v));
  if (maxAbs <= 0) return;
  // Scale so the loudest point reaches the peak after a gentle tanh knee.
  const float drive = 1.2f / maxAbs;
  const float norm = peak / std::tanh(1.2f);
  const int frames = b.Frames();
  const int fi = int(fadeIn * b.rate), fo = int(fadeOut * b.rate);
  for (int i = 0; i < frames; ++i) {
    float g = 1;
    if (i < fi) g = float(i) / fi;
    if (i >= frames - fo) g = std::min(g, float(frames - 1 - i) / std::max(1, fo));
    for (int ch = 0; ch < b.channels; ++ch) {
      float& v = b.data[size_t(i) * b.channels + ch];
      v = std::tanh(v * drive) * norm * g;
    }
  }
}

engine::AudioClipPtr ToClip(const Buffer& b, const char* name, bool isMusic) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = name;
  clip->sampleRate = b.rate;
  clip->channels = b.channels;
  clip->isMusic = isMusic;
  clip->samples.resize(b.data.size());
  for (size_t i = 0; i < b.data.size(); ++i)
    clip->samples[i] = short(std::lround(std::clamp(b.data[i], -1.0f, 1.0f) * 32767.0f));
  return clip;
}

}  // namespace world
