// The match's real neighbours above it: the LAN client and host, the player store, analytics, the
// round strip, the UI manager, popups, the seat hub, the game configuration and the remote error
// log. What happened in a match goes to the flow (app/flow), its listener.
#include "app/wiring/Wiring.h"

#include <ctime>

#include "data/DataCenter.h"
#include "data/GameConfig.h"
#include "engine/core/Log.h"
#include "lan/LocalClientLogic.h"
#include "lan/LocalServerLogic.h"
#include "match/GameLogic.h"
#include "match/MatchLinks.h"
#include "services/RemoteLog.h"
#include "services/ThirdSdk.h"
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
  // Analytics.
  h.touchAnalytics = [] { (void)ThirdSdk::Instance(); };
  h.startAnalytics = [] { ThirdSdk::Instance().StartService(); };
  h.endAnalytics = [] { ThirdSdk::Instance().EndService(); };
  h.onStartLevel = [](int levelId) { ThirdSdk::Instance().onStartLevel(levelId); };
  h.logOtherEvent = [](const std::string& name, const std::string& sub) { ThirdSdk::Instance().logOtherEvent(name, sub); };
  h.logClickBtnEvent = [](const std::string& name) { ThirdSdk::Instance().logClickBtnEvent(name); };
  // Round strip: without one in the scene nothing is shown (the tally still counts).
  h.titlesShow = [] {
    if (auto* t = ResaultTitleCtrl::Instance()) t->Show();
  };
  // UI manager and popups.
  h.openPlaneMain = [] {
    if (auto* ui = UIManger::Instance()) ui->OpenPlaneMain();
  };
  h.popup = [](const std::string& text) { PopupManager::AddText(text); };
  // Seat hub.
  h.subscribeSeatEvents = SubscribeSeatEvents;
  // Replays.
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
