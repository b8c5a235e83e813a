// The match's real neighbours: the LAN client and host, the player store, analytics, the round
// strip, the UI manager, popups, the seat hub, the game configuration and the remote error log.
#include "app/wiring/Wiring.h"

#include <ctime>

#include "data/DataCenter.h"
#include "data/GameConfig.h"
#include "data/Rewards.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "lan/LocalClientLogic.h"
#include "lan/LocalServerLogic.h"
#include "match/GameLogic.h"
#include "match/MatchLinks.h"
#include "match/ReplayPlayback.h"
#include "match/ReplayStore.h"
#include "match/Role.h"
#include "services/RemoteLog.h"
#include "services/ThirdSdk.h"
#include "ui/MatchHud.h"
#include "ui/PopupManager.h"
#include "ui/ResaultTitleCtrl.h"
#include "ui/State_RoleCtrl.h"
#include "ui/UIManger.h"

namespace wiring {

namespace {
struct SeatSubscriptions {
  State_RoleCtrl* hub = nullptr;
  uint64_t add = 0, del = 0, open = 0, off = 0, start = 0;
};
SeatSubscriptions& Seats() {
  static SeatSubscriptions s;
  return s;
}

void SubscribeSeatEvents() {
  auto* hub = State_RoleCtrl::Instance();
  if (!hub) return;
  auto& s = Seats();
  if (s.hub == hub) {
    hub->RoleAddEvent.Unsubscribe(s.add);
    hub->RoleDelEvent.Unsubscribe(s.del);
    hub->RoleOpenAutoEvent.Unsubscribe(s.open);
    hub->RoleOffAutoEvent.Unsubscribe(s.off);
    hub->GameStartEvent.Unsubscribe(s.start);
  }
  // The handlers look the session up at call time: tests replace it.
  s.hub = hub;
  s.add = hub->RoleAddEvent.Subscribe([](int id) { GameLogic::Instance().addRoleInScene(id); });
  s.del = hub->RoleDelEvent.Subscribe([](int id) { GameLogic::Instance().delRoleInScene(id); });
  s.open = hub->RoleOpenAutoEvent.Subscribe([](int id) { GameLogic::Instance().roleAutoOpen(id); });
  s.off = hub->RoleOffAutoEvent.Subscribe([](int id) { GameLogic::Instance().roleAutoOff(id); });
  s.start = hub->GameStartEvent.Subscribe([] { GameLogic::Instance().gamestartNotice(); });
}

LocalServerLogic* CreateServer(engine::GameObject* node, int hostKey) {
  if (!node) return nullptr;
  if (auto* old = node->GetComponent<LocalServerLogic>()) engine::Destroy(old);
  auto* s = node->AddComponent<LocalServerLogic>();
  if (!s->isWork()) {
    engine::Destroy(s);
    return nullptr;
  }
  s->SetHostKey(hostKey);
  // The host player is this device's own client, known by its key before anything can arrive
  // from the network; the announced host key is never a player's key.
  auto* c = LocalClientLogic::Instance();
  s->SetHostPlayerKey(c ? c->clientKey() : hostKey);
  return s;
}

void DestroyServer(engine::GameObject* node, LocalServerLogic* server) {
  if (!node || !server) return;
  for (auto& c : node->components())
    if (c.get() == server && !c->isDestroyed()) {
      engine::Destroy(server);
      return;
    }
}
}  // namespace

MatchLinks::Hooks MatchWiring() {
  MatchLinks::Hooks h;
  // LAN client and host.
  h.addClientComponent = [](engine::GameObject* node) {
    if (node && !node->GetComponent<LocalClientLogic>()) node->AddComponent<LocalClientLogic>();
  };
  h.clientSelectLocalServer = [] {
    if (auto* c = LocalClientLogic::Instance()) c->SelectLocalServer();
  };
  h.c2sKeyAction = [](int playerId, KeyAction a) {
    if (auto* c = LocalClientLogic::Instance()) c->c2sKeyAction(playerId, a);
  };
  h.clientClean = [] {
    if (auto* c = LocalClientLogic::Instance()) c->Clean();
  };
  h.createServer = CreateServer;
  h.destroyServer = DestroyServer;
  h.serverGameOver = [](LocalServerLogic* server) {
    if (server) server->GameOver();
  };
  // Player store.
  h.usePtId = [] { return DataCenter::Instance().GetUsePtId(); };
  h.useModelId = [] { return DataCenter::Instance().GetUseModelId(); };
  h.payNetworkPlace = [](int place, bool winner, int roleCount) {
    DataCenter::Instance().AddGold(Rewards::NetworkPlaceGold(place, winner, roleCount));
  };
  h.setLevelRecord = [](int levelId, int ms) { DataCenter::Instance().SetLevelRecordById(levelId, ms); };
  // Analytics.
  h.touchAnalytics = [] { (void)ThirdSdk::Instance(); };
  h.startAnalytics = [] { ThirdSdk::Instance().StartService(); };
  h.endAnalytics = [] { ThirdSdk::Instance().EndService(); };
  h.onStartLevel = [](int levelId) { ThirdSdk::Instance().onStartLevel(levelId); };
  h.onFinishLevel = [](int levelId) { ThirdSdk::Instance().onFinishLevel(levelId); };
  h.onFailedLevel = [](int levelId, const std::string& cause) { ThirdSdk::Instance().onFailedLevel(levelId, cause); };
  h.logOtherEvent = [](const std::string& name, const std::string& sub) { ThirdSdk::Instance().logOtherEvent(name, sub); };
  h.logClickBtnEvent = [](const std::string& name) { ThirdSdk::Instance().logClickBtnEvent(name); };
  // Round strip: without one in the scene nothing is shown (the tally still counts).
  h.titlesShow = [] {
    if (auto* t = ResaultTitleCtrl::Instance()) t->Show();
  };
  h.titlesRefresh = [](int round) {
    if (auto* t = ResaultTitleCtrl::Instance()) t->Refresh(round);
  };
  // UI manager and popups.
  h.openPlaneMain = [] {
    if (auto* ui = UIManger::Instance()) ui->OpenPlaneMain();
  };
  h.startSingleGame = [](int levelId, int round) {
    if (auto* ui = UIManger::Instance()) return ui->StartSingleGame(levelId, round);
    engine::Log::Info("match: next mission round " + std::to_string(round) + " of level " +
                      std::to_string(levelId) + " (no UI manager)");
  };
  // The results wait for the end to play out on the in-match panel: the last crash, then the
  // winner (in a mission, the player's own role when it won the round).
  h.openPanelScoreAsSingle = [](int levelId, int round, bool isWin, int ms) {
    auto open = [=] {
      if (auto* ui = UIManger::Instance()) ui->OpenPanelScoreAsSingle(levelId, round, isWin, ms);
    };
    GameLogic& gl = GameLogic::Instance();
    Role* own = gl.FindRoleById(gl.getPlayerId());
    if (!MatchHud::EndWith(own && !own->_IsDead ? own->_id : 0, open)) open();
  };
  h.holdRoundEnd = [](int, int round, bool won, std::function<void()> next) {
    if (!MatchHud::EndRoundWith(round, won, GameLogic::Instance().getPlayerId(), next)) next();
  };
  h.openPanelScore = [](const std::vector<Role*>& list, const std::map<int, engine::Color>& colors) {
    auto open = [list, colors] {
      if (auto* ui = UIManger::Instance()) ui->OpenPanelScore(list, colors);
    };
    if (!MatchHud::EndWith(list.empty() || !list.back() ? 0 : list.back()->_id, open)) open();
  };
  h.popup = [](const std::string& text) { PopupManager::AddText(text); };
  // Seat hub.
  h.subscribeSeatEvents = SubscribeSeatEvents;
  h.roleEatProp = [](int roleId, int energyLv) {
    if (auto* hub = State_RoleCtrl::Instance()) hub->RoleEatProp(roleId, energyLv);
  };
  // Replays.
  h.replayRecorded = [](const Replay& replay) {
    ReplayPlayback::Remember(replay);  // the results screen's Replay
    ReplayStore store(ReplayStore::DefaultDir());
    std::string path;
    if (store.Save(replay, engine::Settings::Instance().GetInt("replay.keep", 20), &path))
      engine::Log::Info("replay: kept ", path);
  };
  h.utcNow = [] {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char b[32];
    std::strftime(b, sizeof b, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return std::string(b);
  };
  // Configuration and error log.
  h.gameConfigInit = [] { GameConfig::Instance().Init(); };
  h.showAd = [] { GameConfig::Instance().ShowAd(); };
  h.remoteLogSubscribe = [] { RemoteLog::Instance().Subscribe(); };
  h.remoteLogWrite = [](const std::string& message, const std::string& stackTrace) {
    RemoteLog::Instance().writeLog(message, stackTrace);
  };
  return h;
}

}  // namespace wiring
