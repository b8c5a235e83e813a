// Instrument voices: envelopes, filters and oscillator stacks for notes and drum hits.
#include "app/world/Instruments.h"

#include <algorithm>
#include <cmath>

namespace world {

// Synthesises single notes, chords and drum hits sample by sample and adds them to a buffer at a
// start time in seconds. PlayNote has one recipe per instrument: it makes oscillators or sine
// phases, shapes them with envelopes and often a low-pass filter, then scales by velocity and a
// per-voice level. PlayChord calls it once per note, while PlayDrum works alone from sines and
// seeded noise. Oscillators, filters and envelopes are local to each call and advance one step per
// frame, so each must be stepped exactly once per loop pass.
void PlayNote(Buffer& b, Instrument ins, const NoteSpec& n) {
  const int rate = b.rate;
  const float f = NoteHz(n.midi);
  const int s0 = int(n.start * rate);
  switch (ins) {
    case Instrument::Marimba: {
      // Fundamental plus a quickly fading fourth harmonic: the woody strike.
      const float len = std::min(1.2f, 0.35f + n.hold * 2);
      // The ring outlasts the key: a hold of 0.2 s gives 0.75 s, and from about 0.43 s on the 1.2
      // s cap applies.
      const int frames = int(len * rate);
      Decay body(5.5f, rate), strike(30, rate), tick(12, rate);
      float p1 = 0, p2 = 0, p3 = 0;
      const float d1 = f / rate, d2 = f * 3.98f / rate, d3 = f * 10.1f / rate;
      for (int i = 0; i < frames; ++i) {
        // A 2.5 ms ramp from zero, so the note does not start with a click.
        float attack = std::min(1.0f, float(i) * (400.0f / rate));
        float v = SinCycles(p1) + 0.35f * strike.Next() * SinCycles(p2) + 0.12f * tick.Next() * SinCycles(p3);
        p1 += d1;
        p2 += d2;
        p3 += d3;
        b.Add(s0 + i, v * body.Next() * attack * n.velocity * 0.5f, n.pan);
      }
      break;
    }
    case Instrument::Bell: {
      // Two-operator FM at a non-integer ratio gives the inharmonic bell partials.
      const float len = std::min(1.6f, 0.7f + n.hold * 6);
      const int frames = int(len * rate);
      Decay amp(3.0f, rate), index(4.0f, rate);
      float pc = 0, pm = 0;
      const float dc = f / rate, dm = f * 3.5f / rate;
      for (int i = 0; i < frames; ++i) {
        float attack = std::min(1.0f, float(i) * (300.0f / rate));
        // The modulator shifts the carrier's phase by up to 0.35 cycles. As index decays the shift
        // shrinks, so the bell starts bright and ends close to a pure sine.
        float v = SinCycles(pc + 0.35f * index.Next() * SinCycles(pm));
        pc += dc;
        pm += dm;
        b.Add(s0 + i, v * amp.Next() * attack * n.velocity * 0.35f, n.pan);
      }
      break;
    }
    case Instrument::Pad: {
      Adsr env{0.35f, 0.5f, 0.75f, 0.8f};
      const int frames = int(env.Length(n.hold) * rate);
      Osc o1(Wave::Saw, 0.0f), o2(Wave::Saw, 0.33f), o3(Wave::Saw, 0.66f);
      Svf lp(Svf::Low, 0.8f);
      for (int i = 0; i < frames; ++i) {
        float t = float(i) / rate;
        // The slight detuning makes the first two saws beat slowly: at 220 Hz they run at 219.1
        // and 220.9 Hz, about 1.8 beats a second. The third adds the octave above.
        float v = o1.Next(f * 0.996f, rate) + o2.Next(f * 1.004f, rate) + 0.6f * o3.Next(f * 2.001f, rate);
        // Sweeps the cutoff between 700 and 1600 Hz once every four seconds, starting from the
        // middle at 1150.
        float cut = 700 + 900 * (0.5f + 0.5f * SinCycles(0.25f * t));
        v = lp.Process(v, cut, rate);
        b.Add(s0 + i, v * env.At(t, n.hold) * n.velocity * 0.16f, n.pan);
      }
      break;
    }
    case Instrument::Bass: {
      Adsr env{0.004f, 0.18f, 0.55f, 0.08f};
      const int frames = int(env.Length(n.hold) * rate);
      Osc saw(Wave::Saw), sub(Wave::Sine);
      Svf lp(Svf::Low, 1.6f);
      Decay pluck(14, rate);
      // The sub sits an octave down only while that stays above what speakers can play; for the
      // lowest notes it doubles the fundamental instead of eating headroom as unheard rumble.
      const float subHz = f * 0.5f >= 40.0f ? f * 0.5f : f;
      for (int i = 0; i < frames; ++i) {
        float t = float(i) / rate;
        // Midi 40 is 82.4 Hz, so the sub plays 41.2 Hz; midi 39 would halve to 38.9, below the
        // limit, so the sub plays 77.8 Hz instead.
        float v = 0.7f * saw.Next(f, rate) + 0.8f * sub.Next(subHz, rate);
        float cut = 180 + 1800 * pluck.Next();
        v = lp.Process(v, cut, rate);
        b.Add(s0 + i, v * env.At(t, n.hold) * n.velocity * 0.45f, n.pan);
      }
      break;
    }
    case Instrument::Lead: {
      Adsr env{0.01f, 0.12f, 0.7f, 0.15f};
      const int frames = int(env.Length(n.hold) * rate);
      Osc p(Wave::Pulse25), s(Wave::Saw, 0.5f);
      Svf lp(Svf::Low, 1.2f);
      Decay bright(6, rate);
      for (int i = 0; i < frames; ++i) {
        float t = float(i) / rate;
        // Vibrato fades in after the attack, as a player would add it.
        float vib = 1.0f + 0.006f * std::min(1.0f, t * 3) * SinCycles(5.5f * t);
        float v = 0.6f * p.Next(f * vib, rate) + 0.4f * s.Next(f * vib * 1.003f, rate);
        v = lp.Process(v, 1400 + 2600 * bright.Next(), rate);
        b.Add(s0 + i, v * env.At(t, n.hold) * n.velocity * 0.22f, n.pan);
      }
      break;
    }
    case Instrument::Brass: {
      Adsr env{0.05f, 0.2f, 0.8f, 0.25f};
      const int frames = int(env.Length(n.hold) * rate);
      Osc a(Wave::Saw), c(Wave::Saw, 0.4f);
      Svf lp(Svf::Low, 1.0f);
      Decay fall(3, rate);
      for (int i = 0; i < frames; ++i) {
        float t = float(i) / rate;
        float v = a.Next(f * 0.998f, rate) + c.Next(f * 1.002f, rate);
        // The cutoff opens from 500 Hz during the first eighth of a second, then settles towards
        // 2250 Hz as fall dies away.
        v = lp.Process(v, 500 + 2500 * std::min(1.0f, t * 8) * (0.7f + 0.3f * fall.Next()), rate);
        b.Add(s0 + i, v * env.At(t, n.hold) * n.velocity * 0.2f, n.pan);
      }
      break;
    }
  }
}

void PlayChord(Buffer& b, Instrument ins, float start, std::initializer_list<float> midis, float hold, float velocity,
               float spread) {
  int k = 0, count = int(midis.size());
  for (float m : midis) {
    // Spreads the notes evenly from left to right: three notes at spread 0.5 get -0.5, 0 and 0.5.
    // A single note stays centred, which also avoids dividing by zero.
    float pan = count > 1 ? spread * (2.0f * k / (count - 1) - 1.0f) : 0.0f;
    // Dividing by the square root of the count keeps big chords from getting much louder: four
    // notes at 0.8 play at 0.4 each. The values follow NoteSpec's field order; all are floats, so
    // a swapped pair would still compile.
    PlayNote(b, ins, {start, m, hold, velocity / std::sqrt(float(count)), pan});
    ++k;
  }
}

void PlayDrum(Buffer& b, Drum d, float start, float velocity, float pan, uint32_t seed) {
  const int rate = b.rate;
  const int s0 = int(start * rate);
  // Unsigned arithmetic wraps, which scatters neighbouring seeds far apart. The same seed repeats
  // the same hit.
  Noise noise(seed * 2654435761u + 17);
  switch (d) {
    case Drum::Kick: {
      const int frames = int(0.45f * rate);
      float phase = 0;
      Decay sweep(28, rate), amp(7.5f, rate), click(300, rate);
      for (int i = 0; i < frames; ++i) {
        float f = 45 + 110 * sweep.Next();
        // The pitch drops from about 155 towards 45 Hz, so phase is accumulated step by step;
        // multiplying the changing f by time would give the wrong pitch. The snare's fixed 185 Hz
        // can use time directly.
        phase += f / rate;
        float v = SinCycles(phase) * amp.Next();
        v += 0.25f * noise.Next() * click.Next();  // beater click
        b.Add(s0 + i, v * velocity * 0.8f, pan);
      }
      break;
    }
    case Drum::Snare: {
      const int frames = int(0.3f * rate);
      Svf bp(Svf::Band, 0.9f);
      Decay bodyEnv(25, rate), rattleEnv(14, rate);
      for (int i = 0; i < frames; ++i) {
        float t = float(i) / rate;
        float body = SinCycles(185 * t) * bodyEnv.Next();
        float rattle = bp.Process(noise.Next(), 3200, rate) * rattleEnv.Next();
        b.Add(s0 + i, (0.5f * body + 0.9f * rattle) * velocity * 0.5f, pan);
      }
      break;
    }
    case Drum::Clap: {
      const int frames = int(0.3f * rate);
      Svf bp(Svf::Band, 1.5f);
      for (int i = 0; i < frames; ++i) {
        float t = float(i) / rate;
        // Three quick bursts then a short tail: several hands, not one.
        float e = std::exp(-std::fmod(t, 0.011f) * 300) * (t < 0.033f ? 1.0f : 0.0f) + std::exp(-t * 18) * 0.6f;
        // The first term of e restarts at 0, 11 and 22 ms and is cut off at 33 ms, leaving only
        // the slower tail. The filter runs on steady noise and the envelope comes after it, which
        // keeps the bursts sharp.
        float v = bp.Process(noise.Next(), 1400, rate) * e;
        b.Add(s0 + i, v * velocity * 0.6f, pan);
      }
      break;
    }
    case Drum::Hat:
    case Drum::OpenHat: {
      // Both hats share one recipe; the open one fades more slowly, so it also needs the longer
      // render or its tail would be cut off.
      const float decay = d == Drum::Hat ? 60.0f : 12.0f;
      const int frames = int((d == Drum::Hat ? 0.08f : 0.35f) * rate);
      Svf hp(Svf::High, 0.8f);
      Decay env(decay, rate);
      for (int i = 0; i < frames; ++i) {
        float v = hp.Process(noise.Next(), 7000, rate) * env.Next();
        b.Add(s0 + i, v * velocity * 0.22f, pan);
      }
      break;
    }
  }
}

}  // namespace world
