// Forwarding of the LAN subsystem's calls through its port (see LanLinks.h).
#include "lan/LanLinks.h"

#include "engine/core/Port.h"

namespace LanLinks {

// Each wrapper reads its hook from hooks() at the moment of the call, so a hook replaced by a test
// takes effect on the next call.
WB_PORT_DEFINITIONS("LanLinks")

void PlayerNames(const std::vector<std::pair<int, std::string>>& names) {
  return Fwd<void>("playerNames", hooks().playerNames, names);
}
void OpenControls(bool showBtnStart) { return Fwd<void>("openControls", hooks().openControls, showBtnStart); }
void UpdateServerList() { return Fwd<void>("updateServerList", hooks().updateServerList); }
void HostLeft() { return Fwd<void>("hostLeft", hooks().hostLeft); }
void PopupText(const std::string& key) { return Fwd<void>("popupText", hooks().popupText, key); }
void MajorEvent(const std::string& name) { return Fwd<void>("majorEvent", hooks().majorEvent, name); }
// The one wrapper with a result: Fwd has to yield a string even when the hook is empty.
std::string DeviceModelName() { return Fwd<std::string>("deviceModelName", hooks().deviceModelName); }

}  // namespace LanLinks
