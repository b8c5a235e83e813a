// Effect sounds, jingles and music loops of the game, written as notes and envelopes.
#include "app/world/Sounds.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <thread>

#include "app/world/Instruments.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/StoppableThread.h"

namespace world {

namespace {
constexpr float kTwoPi = 6.28318530718f;
constexpr int kRate = 44100;
// Music at the effects' rate: the hat filters go unstable at lower rates and the loops fall silent.
constexpr int kMusicRate = 44100;
// Bump when any sound changes so cached copies are made again.
constexpr int kSoundVersion = 5;

// Thrust start: a short ignition thump under a swelling rush of air.
engine::AudioClipPtr FireGo() {
  Buffer b(kRate, 1, 0.55f);
  Noise noise(11);
  Svf bp(Svf::Band, 1.4f), lp(Svf::Low, 0.7f);
  float phase = 0;
  for (int i = 0; i < b.Frames(); ++i) {
    float t = float(i) / kRate;
    float sweep = 500 + 2600 * std::sin(std::min(1.0f, t / 0.5f) * 3.14159f * 0.8f);
    float env = std::min(1.0f, t / 0.05f) * std::exp(-t * 5.0f);
    float air = bp.Process(noise.Next(), sweep, kRate) * env * 1.2f;
    float f = 70 + 110 * std::min(1.0f, t / 0.12f);
    phase += f / kRate;
    float thump = std::sin(kTwoPi * phase) * std::exp(-t * 11) * std::min(1.0f, t * 300);
    float rumble = lp.Process(noise.Next(), 300, kRate) * std::exp(-t * 6) * 0.8f;
    b.data[i] = air + 0.7f * thump + rumble;
  }
  Master(b, 0.8f, 0.001f, 0.05f);
  return ToClip(b, "sound_FireGo", false);
}

// Two round bodies meeting: a rubbery bonk with a metallic ring and a soft knock.
engine::AudioClipPtr Peng() {
  Buffer b(kRate, 1, 0.45f);
  Noise noise(23);
  Svf bp(Svf::Band, 2.0f);
  float p1 = 0, p2 = 0;
  for (int i = 0; i < b.Frames(); ++i) {
    float t = float(i) / kRate;
    float f = 240 + 160 * std::exp(-t * 25);
    p1 += f / kRate;
    p2 += f * 2.76f / kRate;
    float body = std::sin(kTwoPi * p1) * std::exp(-t * 11);
    float ring = 0.35f * std::sin(kTwoPi * p2) * std::exp(-t * 18);
    float knock = bp.Process(noise.Next(), 1800, kRate) * std::exp(-t * 90) * 1.5f;
    float thud = std::sin(kTwoPi * 95 * t) * std::exp(-t * 20) * 0.6f;
    b.data[i] = (body + ring + knock + thud) * std::min(1.0f, t * 2000);
  }
  Master(b, 0.85f, 0.0005f, 0.05f);
  return ToClip(b, "sound_Peng", false);
}

// A crash off the edge: a falling boom, a closing roar of filtered noise and scattered crackles.
engine::AudioClipPtr DieBomb() {
  Buffer b(kRate, 1, 1.8f);
  Noise noise(37), crackle(41);
  Svf lp(Svf::Low, 0.9f), lp2(Svf::Low, 0.6f);
  float phase = 0;
  for (int i = 0; i < b.Frames(); ++i) {
    float t = float(i) / kRate;
    float cut = 150 + 5000 * std::exp(-t * 3.5f);
    float roar = lp.Process(noise.Next(), cut, kRate) * std::exp(-t * 2.2f) * std::min(1.0f, t * 500);
    float f = 28 + 60 * std::exp(-t * 4);
    phase += f / kRate;
    float boom = std::sin(kTwoPi * phase) * std::exp(-t * 2.8f) * std::min(1.0f, t * 400);
    float c = crackle.Next();
    float sparks = (t < 0.9f && c > 0.9965f) ? (crackle.Next() * 0.8f) : 0.0f;
    float debris = lp2.Process(sparks * 6, 2500, kRate) * std::exp(-t * 2);
    b.data[i] = 1.3f * roar + 1.1f * boom + debris;
  }
  Reverb(b, 0.35f, 0.7f, 0.5f);
  Master(b, 0.9f, 0.0005f, 0.3f);
  return ToClip(b, "sound_DieBomb", false);
}

// A light wooden tick with a bright top, short enough for fast menu navigation.
engine::AudioClipPtr Click() {
  Buffer b(kRate, 1, 0.09f);
  Noise noise(53);
  Svf bp(Svf::Band, 3.0f);
  for (int i = 0; i < b.Frames(); ++i) {
    float t = float(i) / kRate;
    float v = std::sin(kTwoPi * 1650 * t) * std::exp(-t * 70) +
              0.4f * std::sin(kTwoPi * 2480 * t) * std::exp(-t * 110) +
              0.6f * bp.Process(noise.Next(), 4200, kRate) * std::exp(-t * 250);
    b.data[i] = v * std::min(1.0f, t * 3000);
  }
  Master(b, 0.6f, 0.0005f, 0.02f);
  return ToClip(b, "sound_ButtonClick", false);
}

// Victory: a brass pickup into a bright major chord with bells on top.
engine::AudioClipPtr Winner() {
  Buffer b(kRate, 2, 3.0f);
  const float q = 0.14f;
  // G4 G4 G4 | C5 -- E5 G5 | C-major chord
  float notes[][3] = {{0, 67, 0.1f},      {q, 67, 0.1f},      {2 * q, 67, 0.1f},
                      {3 * q, 72, 0.25f}, {5 * q, 76, 0.12f}, {6 * q, 79, 0.12f}};
  for (auto& n : notes) PlayNote(b, Instrument::Brass, {n[0], n[1], n[2], 0.9f, 0.0f});
  const float chord = 7 * q;
  PlayChord(b, Instrument::Brass, chord, {60, 64, 67, 72, 76}, 1.3f, 1.1f, 0.6f);
  PlayChord(b, Instrument::Pad, chord, {48, 55, 64}, 1.4f, 0.9f, 0.4f);
  PlayNote(b, Instrument::Bass, {chord, 36, 1.0f, 0.9f, 0});
  for (int k = 0; k < 6; ++k)
    PlayNote(b, Instrument::Bell,
             {chord + 0.08f * k, float(84 + (k % 3) * 4 - (k / 3) * 0), 0.1f, 0.5f, k % 2 ? 0.5f : -0.5f});
  PlayDrum(b, Drum::Kick, chord, 0.9f);
  PlayDrum(b, Drum::OpenHat, chord, 0.7f, 0.3f, 5);
  Reverb(b, 0.45f, 0.8f, 0.35f);
  Master(b, 0.7f, 0.002f, 0.4f);  // about -12 LUFS, a little over the match music it follows
  return ToClip(b, "sound_Winner", false);
}

// Defeat: a sighing brass line falling by half steps onto a soft minor chord.
engine::AudioClipPtr Loser() {
  Buffer b(kRate, 2, 3.0f);
  float line[][2] = {{0.0f, 67}, {0.38f, 66}, {0.76f, 65}};
  for (auto& n : line) PlayNote(b, Instrument::Brass, {n[0], n[1], 0.28f, 0.85f, 0});
  PlayNote(b, Instrument::Brass, {1.14f, 64, 0.9f, 0.85f, 0});
  PlayChord(b, Instrument::Pad, 1.14f, {52, 55, 59, 64}, 1.0f, 0.9f, 0.5f);
  PlayNote(b, Instrument::Bass, {1.14f, 40, 0.9f, 0.8f, 0});
  PlayNote(b, Instrument::Bell, {1.2f, 76, 0.1f, 0.3f, 0.4f});
  Reverb(b, 0.5f, 0.85f, 0.45f);
  Master(b, 0.8f, 0.002f, 0.5f);
  return ToClip(b, "sound_Loser", false);
}

// The end of a run: three slow chords that settle on an open fifth.
engine::AudioClipPtr GameOver() {
  Buffer b(kRate, 2, 3.6f);
  PlayChord(b, Instrument::Pad, 0.0f, {57, 60, 64}, 0.8f, 1.0f);
  PlayChord(b, Instrument::Pad, 0.9f, {53, 57, 60, 65}, 0.8f, 1.0f);
  PlayChord(b, Instrument::Pad, 1.8f, {52, 56, 59, 64}, 1.0f, 1.0f);
  float bells[][2] = {{0.0f, 76}, {0.9f, 77}, {1.8f, 76}, {2.1f, 71}, {2.4f, 64}};
  for (auto& n : bells) PlayNote(b, Instrument::Bell, {n[0], n[1], 0.1f, 0.5f, 0.2f});
  PlayNote(b, Instrument::Bass, {0.0f, 45, 0.8f, 0.7f, 0});
  PlayNote(b, Instrument::Bass, {0.9f, 41, 0.8f, 0.7f, 0});
  PlayNote(b, Instrument::Bass, {1.8f, 40, 1.0f, 0.7f, 0});
  Reverb(b, 0.55f, 0.9f, 0.4f);
  Master(b, 0.69f, 0.002f, 0.6f);  // as loud as the other jingles (about -12 LUFS)
  return ToClip(b, "sound_GameOver", false);
}

// A melody note in beats within a bar.
struct Step {
  float beat, midi, len;
};

// Menu music: 96 BPM in C major, eight bars of marimba melody over a pad, plucked bass and a
// brushed groove. Reverb and echo wrap around the loop so its seam is inaudible.
engine::AudioClipPtr UiBgm() {
  const float beat = 60.0f / 96.0f, bar = 4 * beat;
  Buffer b(kMusicRate, 2, 8 * bar);
  Buffer mel(kMusicRate, 2, 8 * bar);
  static const float chords[8][4] = {{60, 64, 67, 0}, {57, 60, 64, 0}, {57, 60, 65, 0}, {55, 59, 62, 67},
                                     {60, 64, 67, 0}, {55, 59, 64, 0}, {57, 60, 65, 0}, {55, 59, 62, 65}};
  static const float roots[8] = {36, 45, 41, 43, 36, 40, 41, 43};
  static const std::vector<Step> melody[8] = {
      {{0, 76, 1}, {1, 79, 0.5f}, {1.5f, 81, 0.5f}, {2, 79, 1}, {3, 76, 1}},
      {{0, 84, 1.5f}, {1.5f, 81, 0.5f}, {2, 79, 1}, {3, 76, 1}},
      {{0, 77, 1}, {1, 81, 1}, {2, 84, 0.5f}, {2.5f, 81, 0.5f}, {3, 79, 1}},
      {{0, 74, 1}, {1, 79, 1}, {2, 83, 1.5f}},
      {{0, 76, 0.5f}, {0.5f, 79, 0.5f}, {1, 84, 1}, {2, 83, 0.5f}, {2.5f, 84, 0.5f}, {3, 86, 1}},
      {{0, 88, 1.5f}, {1.5f, 86, 0.5f}, {2, 83, 1}, {3, 79, 1}},
      {{0, 81, 1}, {1, 77, 1}, {2, 79, 0.5f}, {2.5f, 81, 0.5f}, {3, 83, 1}},
      {{0, 86, 1.5f}, {1.5f, 83, 0.5f}, {2, 79, 1}, {3, 74, 1}},
  };
  for (int k = 0; k < 8; ++k) {
    const float t0 = k * bar;
    for (int c = 0; c < 4; ++c)
      if (chords[k][c] > 0) PlayNote(b, Instrument::Pad, {t0, chords[k][c], bar - 0.5f, 0.45f, (c - 1.5f) * 0.3f});
    PlayNote(b, Instrument::Bass, {t0, roots[k], beat * 1.2f, 0.8f, 0});
    PlayNote(b, Instrument::Bass, {t0 + 2 * beat, roots[k] + 7, beat * 0.8f, 0.65f, 0});
    PlayNote(b, Instrument::Bass, {t0 + 3.5f * beat, roots[k] + 12, beat * 0.4f, 0.5f, 0});
    for (auto& s : melody[k])
      PlayNote(mel, Instrument::Marimba, {t0 + s.beat * beat, s.midi, s.len * beat, 0.8f, 0.15f});
    // Bell sparkle an octave up on the last note of each second bar.
    if (k % 2 == 1) {
      auto& last = melody[k].back();
      PlayNote(mel, Instrument::Bell, {t0 + last.beat * beat, last.midi + 12, 0.1f, 0.3f, -0.4f});
    }
    for (int e = 0; e < 8; ++e)
      PlayDrum(b, Drum::Hat, t0 + e * beat * 0.5f, e % 2 ? 0.35f : 0.55f, 0.35f, uint32_t(k * 8 + e));
    PlayDrum(b, Drum::Kick, t0, 0.55f);
    PlayDrum(b, Drum::Kick, t0 + 2.5f * beat, 0.4f);
    PlayDrum(b, Drum::Clap, t0 + beat, 0.3f, -0.1f, uint32_t(k));
    PlayDrum(b, Drum::Clap, t0 + 3 * beat, 0.3f, -0.1f, uint32_t(k + 50));
  }
  Echo(mel, beat * 0.75f, 0.35f, 0.35f, true);
  for (size_t i = 0; i < b.data.size(); ++i) b.data[i] += mel.data[i];
  Reverb(b, 0.3f, 0.75f, 0.4f, true);
  Master(b, 0.7f, 0, 0);
  return ToClip(b, "sound_UiBGM", true);
}

// Match music: 138 BPM in A minor, sixteen bars over one eight-bar progression: a driving
// first half (eighth-note bass, pulse lead, full kit) and a second half that opens with four
// bars in half time (quarter-note bass, longer lower lead lines) and builds back with a snare
// fill into the loop's start, so a whole match does not hear the same phrase every 14 s.
engine::AudioClipPtr BattleBgm() {
  const float beat = 60.0f / 138.0f, bar = 4 * beat;
  constexpr int kBars = 16;
  Buffer b(kMusicRate, 2, kBars * bar);
  Buffer lead(kMusicRate, 2, kBars * bar);
  static const float chords[8][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62},
                                     {57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {56, 59, 64}};
  static const float roots[8] = {33, 29, 36, 31, 33, 29, 31, 28};
  static const std::vector<Step> melody[kBars] = {
      {{0, 81, 0.5f},
       {0.5f, 76, 0.5f},
       {1, 81, 0.5f},
       {1.5f, 84, 1},
       {2.5f, 83, 0.5f},
       {3, 81, 0.5f},
       {3.5f, 79, 0.5f}},
      {{0, 81, 1}, {1, 77, 0.5f}, {1.5f, 81, 0.5f}, {2, 84, 1}, {3, 81, 1}},
      {{0, 79, 0.5f}, {0.5f, 76, 0.5f}, {1, 79, 0.5f}, {1.5f, 84, 1}, {2.5f, 86, 0.5f}, {3, 88, 1}},
      {{0, 86, 1.5f}, {1.5f, 83, 0.5f}, {2, 79, 1}, {3, 74, 1}},
      {{0, 76, 0.5f},
       {0.5f, 81, 0.5f},
       {1, 84, 0.5f},
       {1.5f, 88, 1},
       {2.5f, 86, 0.5f},
       {3, 84, 0.5f},
       {3.5f, 83, 0.5f}},
      {{0, 84, 1}, {1, 81, 0.5f}, {1.5f, 77, 0.5f}, {2, 81, 1}, {3, 84, 1}},
      {{0, 83, 1}, {1, 86, 0.5f}, {1.5f, 83, 0.5f}, {2, 79, 1}, {3, 83, 1}},
      {{0, 80, 1}, {1, 83, 0.5f}, {1.5f, 88, 1.5f}, {3, 86, 0.5f}, {3.5f, 83, 0.5f}},
      // Second half: chord tones in long values, then climbing back.
      {{0, 76, 1.5f}, {1.5f, 72, 0.5f}, {2, 69, 1}, {3, 72, 1}},
      {{0, 77, 1.5f}, {1.5f, 76, 0.5f}, {2, 72, 1}, {3, 69, 1}},
      {{0, 79, 1}, {1, 76, 1}, {2, 72, 0.5f}, {2.5f, 74, 0.5f}, {3, 76, 1}},
      {{0, 74, 2}, {2, 71, 1}, {3, 67, 1}},
      {{0, 81, 1}, {1, 79, 0.5f}, {1.5f, 76, 0.5f}, {2, 72, 1}, {3, 76, 1}},
      {{0, 77, 1}, {1, 81, 1}, {2, 84, 1.5f}, {3.5f, 81, 0.5f}},
      {{0, 83, 1}, {1, 79, 0.5f}, {1.5f, 74, 0.5f}, {2, 79, 1}, {3, 83, 1}},
      {{0, 76, 1}, {1, 80, 0.5f}, {1.5f, 83, 0.5f}, {2, 88, 1}, {3, 80, 1}},
  };
  for (int k = 0; k < kBars; ++k) {
    const float t0 = k * bar;
    const int h = k % 8;                     // place in the progression
    const bool halfTime = k >= 8 && k < 12;  // the second half's quiet opening
    for (int c = 0; c < 3; ++c) PlayNote(b, Instrument::Pad, {t0, chords[h][c], bar - 0.3f, 0.35f, (c - 1) * 0.5f});
    for (int e = 0; e < 8; ++e) {
      if (!halfTime || e % 2 == 0) {
        float m = roots[h] + ((e == 3 || e == 7 || (halfTime && e == 6)) ? 12.0f : 0.0f);
        PlayNote(b, Instrument::Bass,
                 {t0 + e * beat * 0.5f, m, beat * (halfTime ? 0.8f : 0.35f), e % 2 ? 0.7f : 0.9f, 0});
      }
      // Bell arpeggio climbing the chord, quiet, panned across; falling in the second half.
      const int step = k < 8 ? e : 7 - e;
      float a = chords[h][step % 3] + 12.0f * float((step / 3) % 2);
      PlayNote(lead, Instrument::Bell,
               {t0 + e * beat * 0.5f, a + 12, 0.05f, halfTime ? 0.24f : 0.18f, (e % 2 ? 0.6f : -0.6f)});
      if (!halfTime || e % 2 == 0)
        PlayDrum(b, e % 4 == 3 ? Drum::OpenHat : Drum::Hat, t0 + e * beat * 0.5f, e % 2 ? 0.6f : 0.4f, 0.3f,
                 uint32_t(k * 8 + e + 100));
    }
    for (auto& s : melody[k])
      PlayNote(lead, Instrument::Lead,
               {t0 + s.beat * beat, s.midi, s.len * beat * 0.9f, halfTime ? 0.75f : 0.85f, -0.1f});
    PlayDrum(b, Drum::Kick, t0, 1.0f);
    if (halfTime) {
      PlayDrum(b, Drum::Snare, t0 + 2 * beat, 0.8f, 0.05f, uint32_t(k + 200));
      continue;
    }
    PlayDrum(b, Drum::Kick, t0 + 1.5f * beat, 0.7f);
    PlayDrum(b, Drum::Kick, t0 + 2 * beat, 1.0f);
    PlayDrum(b, Drum::Snare, t0 + beat, 0.8f, 0.05f, uint32_t(k + 200));
    PlayDrum(b, Drum::Snare, t0 + 3 * beat, 0.8f, 0.05f, uint32_t(k + 300));
    if (h == 7) PlayDrum(b, Drum::Snare, t0 + 3.5f * beat, 0.5f, 0.05f, uint32_t(400 + k));
    if (k == kBars - 1)  // the fill back into the top of the loop
      for (int f = 0; f < 4; ++f)
        PlayDrum(b, Drum::Snare, t0 + (3 + f * 0.25f) * beat, 0.35f + 0.1f * f, 0.05f, 500 + f);
  }
  Echo(lead, beat * 0.75f, 0.3f, 0.3f, true);
  for (size_t i = 0; i < b.data.size(); ++i) b.data[i] += lead.data[i];
  Reverb(b, 0.22f, 0.6f, 0.45f, true);
  Master(b, 0.72f, 0, 0);
  return ToClip(b, "sound_BattleBGM", true);
}

const std::map<std::string, std::function<engine::AudioClipPtr()>>& Makers() {
  static const std::map<std::string, std::function<engine::AudioClipPtr()>> m = {
      {"sound_FireGo", FireGo}, {"sound_Peng", Peng},           {"sound_DieBomb", DieBomb},
      {"sound_UiBGM", UiBgm},   {"sound_BattleBGM", BattleBgm}, {"sound_Winner", Winner},
      {"sound_Loser", Loser},   {"sound_GameOver", GameOver},   {kButtonClick, Click},
  };
  return m;
}
}  // namespace

const std::vector<std::string>& SoundNames() {
  static const std::vector<std::string> names = {"sound_FireGo", "sound_Peng",      "sound_DieBomb",
                                                 "sound_UiBGM",  "sound_BattleBGM", "sound_Winner",
                                                 "sound_Loser",  "sound_GameOver",  kButtonClick};
  return names;
}

engine::AudioClipPtr MakeSound(const std::string& name) {
  auto it = Makers().find(name);
  if (it == Makers().end()) {
    engine::Log::Warning("no synthesised sound named ", name);
    return nullptr;
  }
  return it->second();
}

namespace {
// Made sounds are kept under the state directory so later start-ups only read them.
std::string CachePath(const std::string& name) { return engine::Paths::StateDir() + "/sounds/" + name + ".pcm"; }

struct CacheHead {
  char magic[4] = {'W', 'B', 'S', 'N'};
  int32_t version = kSoundVersion, rate = 0, channels = 0, isMusic = 0, count = 0;
};

// A kept copy that is damaged, or made by another version, is made again (and kept anew).
engine::AudioClipPtr ReadCached(const std::string& name) {
  std::string bytes;
  if (!engine::Paths::ReadFile(CachePath(name), bytes)) return nullptr;  // not made yet
  CacheHead h;
  if (bytes.size() >= sizeof h) std::memcpy(&h, bytes.data(), sizeof h);
  if (bytes.size() >= sizeof h && std::memcmp(h.magic, "WBSN", 4) == 0 && h.version != kSoundVersion) {
    engine::Log::Info("kept sound ", name, " is from another version; making it again");
    return nullptr;
  }
  if (bytes.size() < sizeof h || std::memcmp(h.magic, "WBSN", 4) != 0 || h.count <= 0 || h.channels < 1 ||
      h.channels > 2 || h.rate < 8000 || h.rate > 192000 || (h.isMusic != 0 && h.isMusic != 1) ||
      bytes.size() != sizeof h + size_t(h.count) * 2) {
    engine::Log::Warning("kept sound ", name, " is damaged; making it again");
    return nullptr;
  }
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = name;
  clip->sampleRate = h.rate;
  clip->channels = h.channels;
  clip->isMusic = h.isMusic != 0;
  clip->samples.resize(size_t(h.count));
  std::memcpy(clip->samples.data(), bytes.data() + sizeof h, size_t(h.count) * 2);
  return clip;
}

void WriteCached(const engine::AudioClip& c) {
  CacheHead h;
  h.rate = c.sampleRate;
  h.channels = c.channels;
  h.isMusic = c.isMusic;
  h.count = int32_t(c.samples.size());
  std::string bytes(sizeof h + c.samples.size() * 2, '\0');
  std::memcpy(bytes.data(), &h, sizeof h);
  std::memcpy(bytes.data() + sizeof h, c.samples.data(), c.samples.size() * 2);
  if (!engine::Paths::Ensure(engine::Paths::StateDir() + "/sounds") ||
      !engine::Paths::WriteFileAtomic(CachePath(c.name), bytes))
    engine::Log::Warning("could not keep the made sound ", c.name, " for later start-ups");
}
}  // namespace

void RegisterSounds(bool useCache) {
  std::vector<std::string> missing;
  for (auto& n : SoundNames()) {
    if (engine::AudioClips::Get(n)) continue;
    if (auto c = useCache ? ReadCached(n) : nullptr)
      engine::AudioClips::Register(c);
    else
      missing.push_back(n);
  }
  if (missing.empty()) return;
  // The music loops take most of the time: make the clips on every core at once.
  std::vector<engine::AudioClipPtr> made(missing.size());
  const size_t workers = std::max(1u, std::min(std::thread::hardware_concurrency(), unsigned(missing.size())));
  std::vector<std::thread> pool;
  for (size_t w = 0; w < workers; ++w)
    pool.emplace_back([&, w] {
      engine::NameThisThread("sound-make");
      for (size_t i = w; i < missing.size(); i += workers) made[i] = MakeSound(missing[i]);
    });
  for (auto& t : pool) t.join();
  for (auto& c : made) {
    if (!c) continue;
    engine::AudioClips::Register(c);
    if (useCache) WriteCached(*c);
  }
}

}  // namespace world
