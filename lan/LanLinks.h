// The LAN subsystem's port: its calls into the match session, the UI manager, popups, language
// data, analytics, the server browser and the game configuration. The application installs the
// real neighbours (app/wiring); a call whose hook is empty does nothing and is logged once.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "lan/LanTypes.h"

namespace LanLinks {

struct Hooks {
  std::function<void(int playerId)> setPlayerId;
  std::function<void(int id, const std::string& label)> addRoleLabelled;
  std::function<void(int id)> addRole;
  // The host's player list: each seated role id with the name its device joined with.
  std::function<void(const std::vector<std::pair<int, std::string>>& names)> playerNames;
  std::function<void(bool showBtnStart)> openControls;
  std::function<void()> startGame;
  std::function<void(const std::vector<LogicFrame>& frames)> addLogicFrames;
  std::function<void(const std::string& key)> popupText;
  std::function<void()> updateServerList;
  std::function<void(const std::string& name)> majorEvent;
  std::function<int()> nowFrame;
  std::function<int()> deviceHostKey;
  std::function<std::string()> deviceModelName;
  std::function<void()> hostLeft;
};
// The live hooks; tests replace single ones.
Hooks& hooks();
// The real neighbours (app/wiring); ResetForTests() returns to them.
void Install(const Hooks& real);
void ResetForTests();

// Main thread (posted by the client).
void SetPlayerId(int playerId);
void AddRoleInScene(int id, const std::string& label);
void AddRoleInScene(int id);
void PlayerNames(const std::vector<std::pair<int, std::string>>& names);
void OpenControls(bool showBtnStart);
void UpdateServerList();
// The chosen host is gone: a device still in its lobby or match leaves with a notice.
void HostLeft();
// Stream worker.
void StartGame();
void AddLogicFrames(const std::vector<LogicFrame>& frames);
void PopupText(const std::string& key);
// Any thread.
void MajorEvent(const std::string& name);
int NowFrame();
// The device's player key (the match session's hostKey): a hosting device's host key.
int DeviceHostKey();
std::string DeviceModelName();

}  // namespace LanLinks
