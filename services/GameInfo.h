// Version text and device model for the error reports. Reads the game configuration once it
// provides them; until then the build's version and the machine's own model name.
#pragma once
#include <string>

namespace GameInfo {
std::string Version();
std::string DeviceModel();
}  // namespace GameInfo
