// The instruments of the game's sounds and music, each a function that renders one note or hit
// into a buffer at a time in seconds.
#pragma once
#include "app/world/Synth.h"

namespace world {

enum class Instrument {
  Marimba,  // soft mallet: the menu melody
  Bell,     // FM bell: sparkles, jingles
  Pad,      // detuned saws, slow swell: chords
  Bass,     // plucked saw bass with a closing filter
  Lead,     // pulse lead with vibrato: the battle melody
  Brass,    // saw stack with a filter swell: fanfares
};

struct NoteSpec {
  float start = 0;    // seconds
  float midi = 60;    // note number (69 = A 440)
  float hold = 0.2f;  // seconds the key is held
  float velocity = 0.8f;
  float pan = 0;  // -1 left .. 1 right
};

void PlayNote(Buffer& b, Instrument ins, const NoteSpec& n);

enum class Drum { Kick, Snare, Hat, OpenHat, Clap };
void PlayDrum(Buffer& b, Drum d, float start, float velocity, float pan = 0, uint32_t seed = 1);

// A chord of notes (midi numbers) all starting together.
void PlayChord(Buffer& b, Instrument ins, float start, std::initializer_list<float> midis, float hold, float velocity,
               float spread = 0.5f);

}  // namespace world
