// Forwarding of the match's calls through its port (see MatchLinks.h).
#include "match/MatchLinks.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/core/Port.h"

namespace MatchLinks {

WB_PORT_DEFINITIONS("MatchLinks")

void ClientKeyAction(int playerId, KeyAction a) { return Fwd<void>("c2sKeyAction", hooks().c2sKeyAction, playerId, a); }
void ClientClean() { return Fwd<void>("clientClean", hooks().clientClean); }
bool StartHost(engine::GameObject* node, int hostKey) { return Fwd<bool>("startHost", hooks().startHost, node, hostKey); }
void StopHost() { return Fwd<void>("stopHost", hooks().stopHost); }
void HostGameOver() { return Fwd<void>("hostGameOver", hooks().hostGameOver); }
// CreateAsReport adds the role id to this for its second try when a recorded model cannot be
// built: a result of 10 gives role 3 model 13.
int UsePtId() { return Fwd<int>("usePtId", hooks().usePtId); }
int UseModelId() { return Fwd<int>("useModelId", hooks().useModelId); }
void OnStartLevel(int levelId) { return Fwd<void>("onStartLevel", hooks().onStartLevel, levelId); }
void LogOtherEvent(const std::string& name, const std::string& sub) { return Fwd<void>("logOtherEvent", hooks().logOtherEvent, name, sub); }
void LogClickBtnEvent(const std::string& name) { return Fwd<void>("logClickBtnEvent", hooks().logClickBtnEvent, name); }
void PopupText(const std::string& text) { return Fwd<void>("popup", hooks().popup, text); }
void RemoteLogWrite(const std::string& message, const std::string& stackTrace) { return Fwd<void>("remoteLogWrite", hooks().remoteLogWrite, message, stackTrace); }
std::string UtcNow() { return Fwd<std::string>("utcNow", hooks().utcNow); }
// Can come more than once for one replay: SeekReport sets startGame again, so playing on to the
// end, even within the quiet seek itself, reports it again.
void ReplayEnded() {
  // Callers are inside a step or hold the match lock, so the hook is queued for the main thread
  // instead of being called here.
  engine::PostMain([] {
    // The hook is looked up when the task runs, not when it is posted; an unset one is skipped.
    if (hooks().replayEnded) hooks().replayEnded();
  });
}

}  // namespace MatchLinks
