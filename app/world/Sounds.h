// The game's sound clips, made by the synthesiser: effects of the match, jingles of the results
// screen, the button click and the two music loops.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Audio.h"

namespace world {

// Name of the short click the buttons play.
inline constexpr const char* kButtonClick = "sound_ButtonClick";

// Every clip name this file makes, in a fixed order.
const std::vector<std::string>& SoundNames();
// Synthesises one clip; null for an unknown name.
engine::AudioClipPtr MakeSound(const std::string& name);
// Registers every clip with engine::AudioClips that is not registered yet: read from the copy
// kept under the state directory, or made (on all cores) and kept there.
void RegisterSounds(bool useCache = true);

}  // namespace world
