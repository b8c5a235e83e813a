// Version and device model sources of the remote error log.
#include "services/GameInfo.h"

#include <sys/utsname.h>

#include "engine/Paths.h"

namespace GameInfo {

std::string Version() { return "1.0"; }

std::string DeviceModel() {
  std::string model;
  if (engine::Paths::ReadFile("/sys/devices/virtual/dmi/id/product_name", model)) {
    while (!model.empty() && (model.back() == '\n' || model.back() == ' ')) model.pop_back();
    if (!model.empty()) return model;
  }
  utsname u{};
  if (uname(&u) == 0) return std::string(u.sysname) + " " + u.machine;
  return "";
}

}  // namespace GameInfo
