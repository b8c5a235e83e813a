// The LAN subsystem's port: its calls up into the UI manager, popups, language data, analytics,
// the server browser and the game configuration, and the flow's answer to a host that left. The
// application installs the real neighbours (app/wiring); a call whose hook is empty does nothing
// and is logged once. Its calls into the match session go straight down (lan/MatchFeed.h).
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "lan/LanTypes.h"

namespace LanLinks {

struct Hooks {
  // The host's player list: each seated role id with the name its device joined with.
  std::function<void(const std::vector<std::pair<int, std::string>>& names)> playerNames;
  std::function<void(bool showBtnStart)> openControls;
  std::function<void(const std::string& key)> popupText;
  std::function<void()> updateServerList;
  std::function<void(const std::string& name)> majorEvent;
  std::function<std::string()> deviceModelName;
  std::function<void()> hostLeft;
};
// The live hooks; tests replace single ones.
Hooks& hooks();
// The real neighbours (app/wiring); ResetForTests() returns to them.
void Install(const Hooks& real);
void ResetForTests();

// Main thread (posted by the client).
void PlayerNames(const std::vector<std::pair<int, std::string>>& names);
void OpenControls(bool showBtnStart);
void UpdateServerList();
// The chosen host is gone: a device still in its lobby or match leaves with a notice.
void HostLeft();
// Stream worker.
void PopupText(const std::string& key);
// Any thread.
void MajorEvent(const std::string& name);
std::string DeviceModelName();

}  // namespace LanLinks
