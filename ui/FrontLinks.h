// The front end's calls into the match session, the LAN client, the data stores and the
// services, gathered in one place so the screens read as the game's rules and tests can see
// every call that crosses into another subsystem.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Math.h"
#include "engine/Object.h"

enum class GameModel : int;
class Role;

namespace frontlink {

// Match session.
int RoleCount();
bool IsModel(GameModel model);
bool IsModelValue(int model);  // same, by the mode's number (0 idle .. 6)
int CurRound();
engine::Color RoleColor(int id);
std::map<int, engine::Color> RoleColors();
void ClearMatch();
void ChangeCamera();
void CreateAsSingle(int levelId, int round);
void CreateAsMulti();
void PlayerGo(const std::string& path);
void PlayerStop(const std::string& path);
void PlayerRE(const std::string& path);
void PlayerAuto(const std::string& path);
// The device's own role ("Role/Role_3").
void PlayerGo();
void PlayerStop();
void PlayerRE();
void PlayerAuto();
// Seconds since the last lockstep frame reached this device in a running LAN match as a client
// or host player; negative when no such match runs.
double SecondsSinceLastFrame();

// A LAN match (as client or host player) whose host has not started it yet.
bool LanWaitingForStart();

// LAN client.
void ClientSocketQuit();
void ClientStartGame();

// Results screen strip and results screen.
void ResaultTitleHide();
void ShowResult(engine::GameObject* panel, const std::vector<Role*>& scoreList,
                const std::map<int, engine::Color>& colors);
void ShowResultSingle(engine::GameObject* panel, bool isWin, int dtTime, int levelId, int round);

// Language data: the text of key, "+_+" when missing.
std::string GetText(const std::string& key);

// Services.
void LogOtherEvent(const std::string& name, const std::string& value);
void LogClickBtnEvent(const std::string& name);
void GameCenterInit();

// Sound table.
engine::AudioClipPtr Clip(const std::string& name);  // "sound_BattleBGM", "sound_UiBGM", ...

// Tests replace single links (null restores the real one). Calls go through these when set.
struct Overrides {
  std::function<int()> roleCount;
  std::function<bool(int)> isModel;
  std::function<int()> curRound;
  std::function<void(const std::string& what, const std::string& arg)> record;  // every call
  std::function<double()> secondsSinceLastFrame;
  std::function<bool()> lanWaitingForStart;
};
Overrides& TestOverrides();

}  // namespace frontlink
