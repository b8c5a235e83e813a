// The front end's calls out of its screens. Those into the match session, the LAN client, the
// language data and the sound table go straight down (the front end links them), those into the
// UI manager, the menu hub, the popups and the round strip straight across; only the calls up
// into the services (analytics, achievements and leaderboards, the recorder) are hooks, whose
// real bodies the application installs (app/wiring). A call whose hook
// is empty does nothing and is logged once. Every call, direct or not, is told to the `record`
// watch, so a test of the screens sees what they asked for.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Audio.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

enum class GameModel : int;
class Role;

namespace frontlink {

struct Hooks {
  // Services: analytics, achievements and leaderboards, recording.
  std::function<void(const std::string& name, const std::string& value)> logOtherEvent;
  std::function<void(const std::string& name)> logClickBtnEvent;
  std::function<void()> gameCenterInit;
  std::function<void(const std::string& id, int percent)> reportAchievement;
  std::function<void()> showLeaderboard;
  std::function<void()> showAchievements;
  std::function<void(bool on)> openRecorder;
  std::function<bool(engine::GameObject* node)> hasRecordSwitch;
  std::function<bool(engine::GameObject* node)> flipRecordSwitch;
  // Where videos go (the recorder's folder): the replay list makes its videos there.
  std::function<std::string()> videosDir;
  // Watches every call that crosses (installed by no one; tests): its name and argument.
  std::function<void(const std::string& what, const std::string& arg)> record;
};
// The live hooks; tests replace single ones.
Hooks& hooks();
// The real neighbours (app/wiring); ResetForTests() returns to them.
void Install(const Hooks& real);
void ResetForTests();

// Match session (direct).
int RoleCount();
bool IsModel(GameModel model);
bool IsModelValue(int model);  // same, by the mode's number (0 idle .. 6)
int CurRound();
engine::Color RoleColor(int id);
std::map<int, engine::Color> RoleColors();
void ClearMatch();
// Pause of a local match (ignored in network matches); whether it is paused.
void SetMatchPaused(bool paused);
bool MatchPaused();
// The mission being played (-1 outside missions).
int LevelId();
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
// A LAN match (as client or host player) whose host has not started it yet.
bool LanWaitingForStart();

// LAN client (direct).
void ClientSocketQuit();
void ClientStartGame();

// Results screen strip (direct).
void ResaultTitleHide();

// UI manager, menu hub, popups and the arena on show (direct): what the shop asks for.
void Popup(const std::string& text);
void ChangedInfo();  // the level, experience or gold shown changed (UIManger.ChangedInfoEvent)
void ChangedHead();  // the player's hero changed
void ChangeArea();   // the arena in use is put on show
void PlayButtonClick();
void ShowMallCamera(bool show);
void ShowGameModelPanel();

// Language data (direct): the text of key, "+_+" when missing.
std::string GetText(const std::string& key);

// Services (hooks): analytics, achievements and leaderboards, recording.
void LogOtherEvent(const std::string& name, const std::string& value);
void LogClickBtnEvent(const std::string& name);
void GameCenterInit();
void ReportAchievement(const std::string& id, int percent);
void ShowLeaderboard();
void ShowAchievements();
void OpenRecorder(bool on);
// The recorder's own switch component under node: whether there is one, and flipping it (false
// when there is none).
bool HasRecordSwitch(engine::GameObject* node);
bool FlipRecordSwitch(engine::GameObject* node);

// Sound table (direct).
engine::AudioClipPtr Clip(const std::string& name);  // "sound_BattleBGM", "sound_UiBGM", ...

// The folder of gameplay videos.
std::string VideosDir();

}  // namespace frontlink
