// The match's real neighbours above it: the LAN client and host, the player store, analytics,
// popups, the seat hub and the remote error log. What happened in a match goes to the flow (app/flow), its listener.
#include "app/wiring/Wiring.h"

#include "app/wiring/LanHost.h"

#include <ctime>

#include "data/DataCenter.h"
#include "engine/core/Log.h"
#include "lan/LocalClientLogic.h"
#include "match/GameLogic.h"
#include "match/MatchLinks.h"
#include "services/RemoteLog.h"
#include "services/ThirdSdk.h"
#include "ui/PopupManager.h"
#include "ui/State_RoleCtrl.h"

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

}  // namespace

void ConnectMatchSession() {
  SubscribeSeatEvents();
  GameLogic& gl = GameLogic::Instance();
  engine::GameObject* node = gl._gameLogicNode.lock().get();
  if (node && !node->GetComponent<LocalClientLogic>()) node->AddComponent<LocalClientLogic>();
}

MatchLinks::Hooks MatchWiring() {
  MatchLinks::Hooks h;
  // LAN client and host.
  h.c2sKeyAction = [](int playerId, KeyAction a) {
    if (auto* c = LocalClientLogic::Instance()) c->c2sKeyAction(playerId, a);
  };
  h.clientClean = [] {
    if (auto* c = LocalClientLogic::Instance()) c->Clean();
  };
  h.startHost = StartHost;
  h.stopHost = StopHost;
  h.hostGameOver = HostGameOver;
  // Player store.
  h.usePtId = [] { return DataCenter::Instance().GetUsePtId(); };
  h.useModelId = [] { return DataCenter::Instance().GetUseModelId(); };
  // Analytics.
  h.onStartLevel = [](int levelId) { ThirdSdk::Instance().onStartLevel(levelId); };
  h.logOtherEvent = [](const std::string& name, const std::string& sub) { ThirdSdk::Instance().logOtherEvent(name, sub); };
  h.logClickBtnEvent = [](const std::string& name) { ThirdSdk::Instance().logClickBtnEvent(name); };
  // Popups.
  h.popup = [](const std::string& text) { PopupManager::AddText(text); };
  // Replays.
  h.utcNow = [] {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char b[32];
    std::strftime(b, sizeof b, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return std::string(b);
  };
  // Error log.
  h.remoteLogWrite = [](const std::string& message, const std::string& stackTrace) {
    RemoteLog::Instance().writeLog(message, stackTrace);
  };
  return h;
}

}  // namespace wiring
