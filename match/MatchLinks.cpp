// Forwarding of the match's calls through its port (see MatchLinks.h).
#include "match/MatchLinks.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/core/Port.h"

namespace MatchLinks {

WB_PORT_DEFINITIONS("MatchLinks")

void AddClientComponent(engine::GameObject* node) { return Fwd<void>("addClientComponent", hooks().addClientComponent, node); }
void ClientSelectLocalServer() { return Fwd<void>("clientSelectLocalServer", hooks().clientSelectLocalServer); }
void ClientKeyAction(int playerId, KeyAction a) { return Fwd<void>("c2sKeyAction", hooks().c2sKeyAction, playerId, a); }
void ClientClean() { return Fwd<void>("clientClean", hooks().clientClean); }
LocalServerLogic* CreateServer(engine::GameObject* node, int hostKey) { return Fwd<LocalServerLogic*>("createServer", hooks().createServer, node, hostKey); }
void DestroyServer(engine::GameObject* node, LocalServerLogic* server) { return Fwd<void>("destroyServer", hooks().destroyServer, node, server); }
void ServerGameOver(LocalServerLogic* server) { return Fwd<void>("serverGameOver", hooks().serverGameOver, server); }
int UsePtId() { return Fwd<int>("usePtId", hooks().usePtId); }
int UseModelId() { return Fwd<int>("useModelId", hooks().useModelId); }
void TouchAnalytics() { return Fwd<void>("touchAnalytics", hooks().touchAnalytics); }
void StartAnalytics() { return Fwd<void>("startAnalytics", hooks().startAnalytics); }
void EndAnalytics() { return Fwd<void>("endAnalytics", hooks().endAnalytics); }
void OnStartLevel(int levelId) { return Fwd<void>("onStartLevel", hooks().onStartLevel, levelId); }
void LogOtherEvent(const std::string& name, const std::string& sub) { return Fwd<void>("logOtherEvent", hooks().logOtherEvent, name, sub); }
void LogClickBtnEvent(const std::string& name) { return Fwd<void>("logClickBtnEvent", hooks().logClickBtnEvent, name); }
void TitlesShow() { return Fwd<void>("titlesShow", hooks().titlesShow); }
void OpenPlaneMain() { return Fwd<void>("openPlaneMain", hooks().openPlaneMain); }
void PopupText(const std::string& text) { return Fwd<void>("popup", hooks().popup, text); }
void SubscribeSeatEvents() { return Fwd<void>("subscribeSeatEvents", hooks().subscribeSeatEvents); }
void GameConfigInit() { return Fwd<void>("gameConfigInit", hooks().gameConfigInit); }
void ShowAd() { return Fwd<void>("showAd", hooks().showAd); }
void RemoteLogSubscribe() { return Fwd<void>("remoteLogSubscribe", hooks().remoteLogSubscribe); }
void RemoteLogWrite(const std::string& message, const std::string& stackTrace) { return Fwd<void>("remoteLogWrite", hooks().remoteLogWrite, message, stackTrace); }
std::string UtcNow() { return Fwd<std::string>("utcNow", hooks().utcNow); }
void ReplayEnded() {
  engine::PostMain([] {
    if (hooks().replayEnded) hooks().replayEnded();
  });
}

}  // namespace MatchLinks
