// Version and device model sources of the remote error log.
#include "services/GameInfo.h"

#include "data/GameConfig.h"

namespace GameInfo {

std::string Version() { return GameConfig::Instance().version; }

// Empty until the game configuration has read it at start-up.
std::string DeviceModel() { return GameConfig::Instance().SystemInfo_deviceModel; }

}  // namespace GameInfo
