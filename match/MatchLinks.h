// The match's port: its calls up into the other subsystems while it runs (LAN client and host,
// player store, analytics, UI manager, popups, seat hub, round-title strip, game configuration,
// remote error log). What happened in a match goes out through its listener instead
// (match/MatchListener.h). The application installs the real neighbours (app/wiring); a call whose
// hook is empty does nothing and is logged once, so the match runs alone in tests and tools.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "match/LogicFrame.h"

class Role;
class LocalServerLogic;  // the LAN host, opaque to the match
struct Replay;

namespace MatchLinks {

struct Hooks {
  // LAN client and host.
  std::function<void(engine::GameObject* node)> addClientComponent;
  std::function<void()> clientSelectLocalServer;
  std::function<void(int playerId, KeyAction a)> c2sKeyAction;
  std::function<void()> clientClean;
  std::function<LocalServerLogic*(engine::GameObject* node, int hostKey)> createServer;
  std::function<void(engine::GameObject* node, LocalServerLogic* server)> destroyServer;
  std::function<void(LocalServerLogic* server)> serverGameOver;
  // Player store.
  std::function<int()> usePtId;
  std::function<int()> useModelId;
  // Analytics.
  std::function<void()> touchAnalytics;
  std::function<void()> startAnalytics;
  std::function<void()> endAnalytics;
  std::function<void(int levelId)> onStartLevel;
  std::function<void(const std::string& name, const std::string& sub)> logOtherEvent;
  std::function<void(const std::string& name)> logClickBtnEvent;
  // Round-title strip of a mission: shows the match's round tally.
  std::function<void()> titlesShow;
  // UI manager and popups.
  std::function<void()> openPlaneMain;
  std::function<void(const std::string& text)> popup;
  // Seat hub.
  std::function<void()> subscribeSeatEvents;
  // Game configuration and remote error log.
  std::function<void()> gameConfigInit;
  std::function<void()> showAd;
  std::function<void()> remoteLogSubscribe;
  std::function<void(const std::string& message, const std::string& stackTrace)> remoteLogWrite;

  // Replays: the wall-clock time for the list.
  std::function<std::string()> utcNow;
  // Watches: the replay being played reached its end (heard on the main thread).
  std::function<void()> replayEnded;
};
// The live hooks; tests replace single ones.
Hooks& hooks();
// The real neighbours (app/wiring); ResetForTests() returns to them.
void Install(const Hooks& real);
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

// Analytics.
void TouchAnalytics();
void StartAnalytics();
void EndAnalytics();
void OnStartLevel(int levelId);
void LogOtherEvent(const std::string& name, const std::string& sub);
void LogClickBtnEvent(const std::string& name);

// Round-title strip.
void TitlesShow();

// UI manager and popups.
void OpenPlaneMain();
void PopupText(const std::string& text);

// Seat hub: its seat events reach GameLogic::Instance() (looked up at each event).
void SubscribeSeatEvents();

// Replays. ReplayEnded: the replay being played reached its end (any thread; the watcher hears
// of it on the main thread). UtcNow: the wall-clock time for the list of replays.
void ReplayEnded();
std::string UtcNow();

// Game configuration and remote error log.
void GameConfigInit();
void ShowAd();
void RemoteLogSubscribe();
void RemoteLogWrite(const std::string& message, const std::string& stackTrace);

}  // namespace MatchLinks
