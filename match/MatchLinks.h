// The match's calls into the other subsystems (LAN client and host, player store, analytics,
// results titles, UI manager, popups, seat hub, game configuration, remote error log), gathered in
// one place. Each forwards to the real class; tests can replace a call through Hooks() to watch it
// without building the whole front end.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "match/LogicFrame.h"

class Role;
class LocalServerLogic;
class GameLogic;
struct Replay;

namespace MatchLinks {

// Optional replacements; an empty function means "call the real class".
struct Hooks {
  std::function<void(int playerId, KeyAction a)> c2sKeyAction;
  std::function<void(int levelId, int round)> startSingleGame;
  std::function<void(int levelId, int round, bool isWin, int ms)> openPanelScoreAsSingle;
  std::function<void(const std::vector<Role*>& list, const std::map<int, engine::Color>& colors)> openPanelScore;
  std::function<void(const std::string& text)> popup;
  std::function<void(int roleId, int energyLv)> roleEatProp;
  // Watches (does not replace) the end of each mission round.
  std::function<void(int levelId, int round, bool won, int ms)> roundResult;
  std::function<void(int levelId, int ms)> setLevelRecord;
  std::function<int()> getGold;
  std::function<void(int gold)> setGold;
  std::function<int()> usePtId;
  std::function<int()> useModelId;
  std::function<void(const Replay& replay)> replayRecorded;
  std::function<void()> replayEnded;
};
Hooks& hooks();
// Forgets every hook (tests).
void ResetForTests();

// LAN client and host.
void AddClientComponent(engine::GameObject* node);
void ClientSelectLocalServer();
void ClientKeyAction(int playerId, KeyAction a);
void ClientClean();
// Adds a host component to node; null when it cannot work (it is removed again).
LocalServerLogic* CreateServer(engine::GameObject* node, int hostKey);
// Removes the host component from node when it is still there.
void DestroyServer(engine::GameObject* node, LocalServerLogic* server);
void ServerGameOver(LocalServerLogic* server);

// Player store.
int UsePtId();
int UseModelId();
int GetGold();
void SetGold(int gold);
void SetLevelRecordById(int levelId, int ms);

// Analytics.
void TouchAnalytics();
void StartAnalytics();
void EndAnalytics();
void OnStartLevel(int levelId);
void OnFinishLevel(int levelId);
void OnFailedLevel(int levelId, const std::string& cause);
void LogOtherEvent(const std::string& name, const std::string& sub);
void LogClickBtnEvent(const std::string& name);

// Round titles of a mission: the strip that counts the rounds won.
void TitlesShow();
void TitlesSetYesOrNo(int round, bool yes);
void TitlesSetTime(int round, int ms);
int TitlesYesCount();

// UI manager and popups.
void OpenPlaneMain();
void StartSingleGame(int levelId, int round);
void OpenPanelScoreAsSingle(int levelId, int round, bool isWin, int ms);
void OpenPanelScore(const std::vector<Role*>& list, const std::map<int, engine::Color>& colors);
void PopupText(const std::string& text);

// Seat hub.
void SubscribeSeatEvents(GameLogic& logic);
void RoleEatProp(int roleId, int energyLv);

// Replays. ReplayRecorded: a match's recording is complete (main thread); ReplayEnded: the
// replay being played reached its end (any thread; the watcher hears of it on the main thread).
// UtcNow: the wall-clock time for the list of replays.
void ReplayRecorded(const Replay& replay);
void ReplayEnded();
std::string UtcNow();

// Game configuration and remote error log.
void GameConfigInit();
void ShowAd();
void RemoteLogSubscribe();
void RemoteLogWrite(const std::string& message, const std::string& stackTrace);

}  // namespace MatchLinks
