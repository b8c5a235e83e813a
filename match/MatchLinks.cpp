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
void PayNetworkPlace(int place, bool winner, int roleCount) {
  return Fwd<void>("payNetworkPlace", hooks().payNetworkPlace, place, winner, roleCount);
}
void SetLevelRecordById(int levelId, int ms) { return Fwd<void>("setLevelRecord", hooks().setLevelRecord, levelId, ms); }
void TouchAnalytics() { return Fwd<void>("touchAnalytics", hooks().touchAnalytics); }
void StartAnalytics() { return Fwd<void>("startAnalytics", hooks().startAnalytics); }
void EndAnalytics() { return Fwd<void>("endAnalytics", hooks().endAnalytics); }
void OnStartLevel(int levelId) { return Fwd<void>("onStartLevel", hooks().onStartLevel, levelId); }
void OnFinishLevel(int levelId) { return Fwd<void>("onFinishLevel", hooks().onFinishLevel, levelId); }
void OnFailedLevel(int levelId, const std::string& cause) { return Fwd<void>("onFailedLevel", hooks().onFailedLevel, levelId, cause); }
void LogOtherEvent(const std::string& name, const std::string& sub) { return Fwd<void>("logOtherEvent", hooks().logOtherEvent, name, sub); }
void LogClickBtnEvent(const std::string& name) { return Fwd<void>("logClickBtnEvent", hooks().logClickBtnEvent, name); }
void TitlesShow() { return Fwd<void>("titlesShow", hooks().titlesShow); }
void TitlesRefresh(int round) { return Fwd<void>("titlesRefresh", hooks().titlesRefresh, round); }
void OpenPlaneMain() { return Fwd<void>("openPlaneMain", hooks().openPlaneMain); }
void StartSingleGame(int levelId, int round) { return Fwd<void>("startSingleGame", hooks().startSingleGame, levelId, round); }
void HoldRoundEnd(int levelId, int round, bool won, std::function<void()> next) {
  // Without a screen to play the end out on, the next round comes at once, as it always did.
  if (hooks().holdRoundEnd) return hooks().holdRoundEnd(levelId, round, won, std::move(next));
  if (next) next();
}
void OpenPanelScoreAsSingle(int levelId, int round, bool isWin, int ms) { return Fwd<void>("openPanelScoreAsSingle", hooks().openPanelScoreAsSingle, levelId, round, isWin, ms); }
void OpenPanelScore(const std::vector<Role*>& list, const std::map<int, engine::Color>& colors) { return Fwd<void>("openPanelScore", hooks().openPanelScore, list, colors); }
void PopupText(const std::string& text) { return Fwd<void>("popup", hooks().popup, text); }
void SubscribeSeatEvents() { return Fwd<void>("subscribeSeatEvents", hooks().subscribeSeatEvents); }
void RoleEatProp(int roleId, int energyLv) { return Fwd<void>("roleEatProp", hooks().roleEatProp, roleId, energyLv); }
void GameConfigInit() { return Fwd<void>("gameConfigInit", hooks().gameConfigInit); }
void ShowAd() { return Fwd<void>("showAd", hooks().showAd); }
void RemoteLogSubscribe() { return Fwd<void>("remoteLogSubscribe", hooks().remoteLogSubscribe); }
void RemoteLogWrite(const std::string& message, const std::string& stackTrace) { return Fwd<void>("remoteLogWrite", hooks().remoteLogWrite, message, stackTrace); }
void ReplayRecorded(const Replay& replay) { return Fwd<void>("replayRecorded", hooks().replayRecorded, replay); }
std::string UtcNow() { return Fwd<std::string>("utcNow", hooks().utcNow); }
void ReplayEnded() {
  engine::PostMain([] {
    if (hooks().replayEnded) hooks().replayEnded();
  });
}

}  // namespace MatchLinks
