// The match's port: its calls up into the other subsystems while it runs (LAN client and host,
// player store, analytics, popups, seat hub, remote error log). What happened in a match goes
// out through its listener instead (match/MatchListener.h). The application installs the real
// neighbours (app/wiring); a call whose hook is empty does nothing and is logged once, so the
// match runs alone in tests and tools.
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
struct Replay;

namespace MatchLinks {

struct Hooks {
  // LAN client and host.
  std::function<void(int playerId, KeyAction a)> c2sKeyAction;
  std::function<void()> clientClean;
  std::function<bool(engine::GameObject* node, int hostKey)> startHost;
  std::function<void()> stopHost;
  std::function<void()> hostGameOver;
  // Player store.
  std::function<int()> usePtId;
  std::function<int()> useModelId;
  // Analytics.
  std::function<void(int levelId)> onStartLevel;
  std::function<void(const std::string& name, const std::string& sub)> logOtherEvent;
  std::function<void(const std::string& name)> logClickBtnEvent;
  // Popups.
  std::function<void(const std::string& text)> popup;
  // Remote error log.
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
void ClientKeyAction(int playerId, KeyAction a);
void ClientClean();
// This device starts hosting a LAN match with its host component on node (any host from before
// goes first), and its own client joins it; false when the host cannot work (it is removed
// again). The host is the LAN code's; the match only knows whether it hosts.
bool StartHost(engine::GameObject* node, int hostKey);
// The host goes, when there is one.
void StopHost();
// The match is over: the host stops sending frames.
void HostGameOver();

// Player store.
int UsePtId();
int UseModelId();

// Analytics.
void OnStartLevel(int levelId);
void LogOtherEvent(const std::string& name, const std::string& sub);
void LogClickBtnEvent(const std::string& name);

// Popups.
void PopupText(const std::string& text);

// Replays. ReplayEnded: the replay being played reached its end (any thread; the watcher hears
// of it on the main thread). UtcNow: the wall-clock time for the list of replays.
void ReplayEnded();
std::string UtcNow();

// Remote error log.
void RemoteLogWrite(const std::string& message, const std::string& stackTrace);

}  // namespace MatchLinks
