// The synthesised clips: present under their names, loud enough but never clipped, music marked
// as music, loops without a click at the seam, and the same bits on every run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/world/Sounds.h"
#include "app/world/Synth.h"
#include "engine/core/Audio.h"
#include "engine/core/Paths.h"

namespace {

struct Stats {
  double peak = 0, rms = 0;
};

Stats Measure(const engine::AudioClip& c) {
  Stats s;
  double sum = 0;
  for (short v : c.samples) {
    double x = v / 32768.0;
    s.peak = std::max(s.peak, std::fabs(x));
    sum += x * x;
  }
  s.rms = std::sqrt(sum / std::max<size_t>(1, c.samples.size()));
  return s;
}

// Kept beside the screenshots so a person can listen to what the game plays.
void WriteWav(const engine::AudioClip& c, const std::string& path) {
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  uint32_t bytes = uint32_t(c.samples.size() * 2);
  f.write("RIFF", 4);
  u32(36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(uint16_t(c.channels));
  u32(uint32_t(c.sampleRate));
  u32(uint32_t(c.sampleRate * c.channels * 2));
  u16(uint16_t(c.channels * 2));
  u16(16);
  f.write("data", 4);
  u32(bytes);
  f.write(reinterpret_cast<const char*>(c.samples.data()), bytes);
}

struct Expect {
  const char* name;
  bool music;
  double minSeconds, maxSeconds;
};

const Expect kClips[] = {
    {"sound_FireGo", false, 0.3, 1.0}, {"sound_Peng", false, 0.2, 0.8},   {"sound_DieBomb", false, 1.0, 2.5},
    {"sound_UiBGM", true, 12, 40},     {"sound_BattleBGM", true, 10, 40}, {"sound_Winner", false, 1.5, 4},
    {"sound_Loser", false, 1.5, 4},    {"sound_GameOver", false, 1.5, 5}, {world::kButtonClick, false, 0.03, 0.2},
};

TEST(Sounds, EveryClipIsMadeWithItsNameLengthAndLevel) {
  engine::AudioClips::Clear();
  world::RegisterSounds(false);
  // Kept beside the build, for anyone who wants to listen, never in the folder the test runs in.
  const std::filesystem::path listen = std::filesystem::path(WB_BIN_DIR).parent_path() / "sound-check";
  std::filesystem::create_directories(listen);
  for (const auto& e : kClips) {
    SCOPED_TRACE(e.name);
    auto clip = engine::AudioClips::Get(e.name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, e.name);
    EXPECT_EQ(clip->isMusic, e.music);
    EXPECT_GE(clip->Length(), e.minSeconds);
    EXPECT_LE(clip->Length(), e.maxSeconds);
    Stats s = Measure(*clip);
    EXPECT_GT(s.peak, 0.4);   // audible next to the others
    EXPECT_LT(s.peak, 0.97);  // headroom: never hard-clipped
    EXPECT_GT(s.rms, 0.02);
    WriteWav(*clip, (listen / (std::string(e.name) + ".wav")).string());
  }
}

TEST(Sounds, MusicLoopsJoinWithoutAClick) {
  for (const char* name : {"sound_UiBGM", "sound_BattleBGM"}) {
    SCOPED_TRACE(name);
    auto clip = world::MakeSound(name);
    ASSERT_TRUE(clip);
    const int ch = clip->channels;
    const size_t n = clip->samples.size();
    // The jump from the last frame to the first must look like any neighbouring pair of
    // frames, not like a cut: compare it with the largest step inside the loop.
    double seam = 0, inner = 0;
    for (int c = 0; c < ch; ++c) seam = std::max(seam, double(std::abs(clip->samples[c] - clip->samples[n - ch + c])));
    for (size_t i = ch; i < n; ++i) inner = std::max(inner, double(std::abs(clip->samples[i] - clip->samples[i - ch])));
    EXPECT_LE(seam, inner * 0.5) << "seam step " << seam << " inner max " << inner;
    // And the reverb tail carried over the seam: the first 50 ms are not silent.
    double head = 0;
    for (size_t i = 0; i < size_t(clip->sampleRate / 20) * ch; ++i)
      head = std::max(head, double(std::abs(clip->samples[i])));
    EXPECT_GT(head, 200);
  }
}

TEST(Sounds, KeptCopyReadsBackTheSameClips) {
  engine::AudioClips::Clear();
  world::RegisterSounds(true);  // makes and keeps them (or reads an earlier run's copy)
  auto first = engine::AudioClips::Get("sound_Winner");
  engine::AudioClips::Clear();
  world::RegisterSounds(true);  // now read back
  auto second = engine::AudioClips::Get("sound_Winner");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->samples, second->samples);
  EXPECT_EQ(first->sampleRate, second->sampleRate);
  EXPECT_EQ(second->samples, world::MakeSound("sound_Winner")->samples);
}

// A damaged kept copy (cut short, a header of nonsense, another version) is made again, never
// played as it is, and kept anew for the next start.
TEST(Sounds, DamagedKeptCopiesAreMadeAgain) {
  engine::AudioClips::Clear();
  world::RegisterSounds(true);
  const std::string path = engine::Paths::StateDir() + "/sounds/sound_Peng.pcm";
  std::string good;
  ASSERT_TRUE(engine::Paths::ReadFile(path, good));
  const auto expected = world::MakeSound("sound_Peng")->samples;
  std::string zeroRate = good;
  std::memset(zeroRate.data() + 8, 0, 4);  // the sample rate
  std::string oldVersion = good;
  oldVersion[4] = char(oldVersion[4] - 1);
  for (const std::string& damaged :
       {good.substr(0, good.size() / 2), std::string("WBSN"), zeroRate, oldVersion, std::string(good.size(), '\xff')}) {
    ASSERT_TRUE(engine::Paths::WriteFileAtomic(path, damaged));
    engine::AudioClips::Clear();
    world::RegisterSounds(true);
    auto clip = engine::AudioClips::Get("sound_Peng");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->sampleRate, 44100);
    EXPECT_EQ(clip->samples, expected);
    std::string kept;
    ASSERT_TRUE(engine::Paths::ReadFile(path, kept));
    EXPECT_EQ(kept, good);
  }
}

TEST(Sounds, SynthesisIsRepeatableAndUnknownNamesGiveNothing) {
  auto a = world::MakeSound("sound_DieBomb");
  auto b = world::MakeSound("sound_DieBomb");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->samples, b->samples);
  EXPECT_EQ(world::MakeSound("sound_Nope"), nullptr);
}

// A resonant filter tuned above what the rate allows once blew up to infinity and silenced a
// whole music loop; at any rate and cutoff it must stay finite and near the input's level.
TEST(Sounds, FiltersStayStableAtAnyRateAndCutoff) {
  for (int rate : {11025, 22050, 32000, 44100, 48000})
    for (float q : {0.6f, 0.8f, 1.5f, 3.0f})
      for (float cutoff : {200.0f, 3200.0f, 7000.0f, 12000.0f, 30000.0f})
        for (auto mode : {world::Svf::Low, world::Svf::Band, world::Svf::High}) {
          SCOPED_TRACE(testing::Message() << rate << " Hz, q " << q << ", cutoff " << cutoff << ", mode " << mode);
          world::Svf f(mode, q);
          world::Noise n(7);
          float peak = 0;
          for (int i = 0; i < rate / 4; ++i) peak = std::max(peak, std::fabs(f.Process(n.Next(), cutoff, rate)));
          ASSERT_TRUE(std::isfinite(peak));
          EXPECT_LT(peak, 20.0f);
        }
}

}  // namespace
