// The LAN client's links to the rest of the game, as no-ops: the fuzz targets exercise parsing
// and the stream, not the match session or the screens.
#include "lan/LanLinks.h"

namespace LanLinks {
Hooks& hooks() {
  static Hooks h;
  return h;
}
void ResetForTests() { hooks() = Hooks{}; }
void SetPlayerId(int) {}
void AddRoleInScene(int, const std::string&) {}
void AddRoleInScene(int) {}
void OpenControls(bool) {}
void UpdateServerList() {}
void StartGame() {}
void AddLogicFrames(const std::vector<LogicFrame>&) {}
void PopupText(const std::string&) {}
void MajorEvent(const std::string&) {}
int NowFrame() { return 0; }
int DeviceHostKey() { return 123456789; }
std::string DeviceModelName() { return "fuzz"; }
}  // namespace LanLinks
