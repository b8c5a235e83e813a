// Version text and device model for the error reports, from the game configuration.
#pragma once
#include <string>

namespace GameInfo {
std::string Version();
std::string DeviceModel();
}  // namespace GameInfo
