// Forwarding of the match's calls into the other subsystems. Each subsystem is reached only when
// its header is part of the build, so the match library also builds and runs on its own (the
// headless runner, the match tests).
#include "match/MatchLinks.h"

#include <mutex>

#include "engine/Log.h"
#include "match/GameLogic.h"

#if __has_include("lan/LocalClientLogic.h")
#include "lan/LocalClientLogic.h"
#define WB_HAS_CLIENT 1
#endif
#if __has_include("lan/LocalServerLogic.h")
#include "lan/LocalServerLogic.h"
#define WB_HAS_SERVER 1
#endif
#if __has_include("data/DataCenter.h")
#include "data/DataCenter.h"
#define WB_HAS_DATACENTER 1
#endif
#if __has_include("data/GameConfig.h")
#include "data/GameConfig.h"
#define WB_HAS_GAMECONFIG 1
#endif
#if __has_include("services/ThirdSdk.h")
#include "services/ThirdSdk.h"
#define WB_HAS_THIRDSDK 1
#endif
#if __has_include("services/RemoteLog.h")
#include "services/RemoteLog.h"
#define WB_HAS_REMOTELOG 1
#endif
#if __has_include("ui/ResaultTitleCtrl.h")
#include "ui/ResaultTitleCtrl.h"
#define WB_HAS_TITLES 1
#endif
#if __has_include("ui/UIManger.h")
#include "ui/UIManger.h"
#define WB_HAS_UIMANGER 1
#endif
#if __has_include("ui/PopupManager.h")
#include "ui/PopupManager.h"
#define WB_HAS_POPUP 1
#endif
#if __has_include("ui/State_RoleCtrl.h")
#include "ui/State_RoleCtrl.h"
#define WB_HAS_SEATHUB 1
#endif

namespace MatchLinks {

namespace {
struct FallbackTitles {
  std::mutex lock;
  int yes[4] = {-1, -1, -1, -1};  // -1 unset, 0 lost, 1 won; index = round
  int time[4] = {};
};
FallbackTitles& Titles() {
  static FallbackTitles t;
  return t;
}
#ifdef WB_HAS_SEATHUB
struct SeatSubscriptions {
  State_RoleCtrl* hub = nullptr;
  uint64_t add = 0, del = 0, open = 0, off = 0, start = 0;
};
SeatSubscriptions& Seats() {
  static SeatSubscriptions s;
  return s;
}
#endif
}  // namespace

Hooks& hooks() {
  static Hooks h;
  return h;
}

void ResetForTests() {
  hooks() = Hooks{};
  auto& t = Titles();
  std::lock_guard<std::mutex> g(t.lock);
  for (int i = 0; i < 4; ++i) t.yes[i] = -1, t.time[i] = 0;
}

// ---- LAN ----
void AddClientComponent(engine::GameObject* node) {
#ifdef WB_HAS_CLIENT
  if (node && !node->GetComponent<LocalClientLogic>()) node->AddComponent<LocalClientLogic>();
#else
  (void)node;
#endif
}

void ClientSelectLocalServer() {
#ifdef WB_HAS_CLIENT
  if (auto* c = LocalClientLogic::Instance()) c->SelectLocalServer();
#endif
}

void ClientKeyAction(int playerId, KeyAction a) {
  if (hooks().c2sKeyAction) return hooks().c2sKeyAction(playerId, a);
#ifdef WB_HAS_CLIENT
  if (auto* c = LocalClientLogic::Instance()) c->c2sKeyAction(playerId, a);
#endif
}

void ClientClean() {
#ifdef WB_HAS_CLIENT
  if (auto* c = LocalClientLogic::Instance()) c->Clean();
#endif
}

LocalServerLogic* CreateServer(engine::GameObject* node, int hostKey) {
#ifdef WB_HAS_SERVER
  if (!node) return nullptr;
  if (auto* old = node->GetComponent<LocalServerLogic>()) engine::Destroy(old);
  auto* s = node->AddComponent<LocalServerLogic>();
  if (!s->isWork()) {
    engine::Destroy(s);
    return nullptr;
  }
  s->SetHostKey(hostKey);
  s->SetHostPlayerKey(hostKey);
  return s;
#else
  (void)node;
  (void)hostKey;
  return nullptr;
#endif
}

void DestroyServer(engine::GameObject* node, LocalServerLogic* server) {
#ifdef WB_HAS_SERVER
  if (!node || !server) return;
  for (auto& c : node->components())
    if (c.get() == server && !c->isDestroyed()) {
      engine::Destroy(server);
      return;
    }
#else
  (void)node;
  (void)server;
#endif
}

void ServerGameOver(LocalServerLogic* server) {
#ifdef WB_HAS_SERVER
  if (server) server->GameOver();
#else
  (void)server;
#endif
}

// ---- player store ----
int UsePtId() {
  if (hooks().usePtId) return hooks().usePtId();
#ifdef WB_HAS_DATACENTER
  return DataCenter::Instance().GetUsePtId();
#else
  return 1000;
#endif
}

int UseModelId() {
  if (hooks().useModelId) return hooks().useModelId();
#ifdef WB_HAS_DATACENTER
  return DataCenter::Instance().GetUseModelId();
#else
  return 1;
#endif
}

int GetGold() {
  if (hooks().getGold) return hooks().getGold();
#ifdef WB_HAS_DATACENTER
  return DataCenter::Instance().GetGold();
#else
  return 0;
#endif
}

void SetGold(int gold) {
  if (hooks().setGold) return hooks().setGold(gold);
#ifdef WB_HAS_DATACENTER
  DataCenter::Instance().SetGold(gold);
#else
  (void)gold;
#endif
}

void SetLevelRecordById(int levelId, int ms) {
  if (hooks().setLevelRecord) return hooks().setLevelRecord(levelId, ms);
#ifdef WB_HAS_DATACENTER
  DataCenter::Instance().SetLevelRecordById(levelId, ms);
#else
  (void)levelId;
  (void)ms;
#endif
}

// ---- analytics ----
void TouchAnalytics() {
#ifdef WB_HAS_THIRDSDK
  (void)ThirdSdk::Instance();
#endif
}
void StartAnalytics() {
#ifdef WB_HAS_THIRDSDK
  ThirdSdk::Instance().StartService();
#endif
}
void EndAnalytics() {
#ifdef WB_HAS_THIRDSDK
  ThirdSdk::Instance().EndService();
#endif
}
void OnStartLevel(int levelId) {
#ifdef WB_HAS_THIRDSDK
  ThirdSdk::Instance().onStartLevel(levelId);
#else
  (void)levelId;
#endif
}
void OnFinishLevel(int levelId) {
#ifdef WB_HAS_THIRDSDK
  ThirdSdk::Instance().onFinishLevel(levelId);
#else
  (void)levelId;
#endif
}
void OnFailedLevel(int levelId, const std::string& cause) {
#ifdef WB_HAS_THIRDSDK
  ThirdSdk::Instance().onFailedLevel(levelId, cause);
#else
  (void)levelId;
  (void)cause;
#endif
}
void LogOtherEvent(const std::string& name, const std::string& sub) {
#ifdef WB_HAS_THIRDSDK
  ThirdSdk::Instance().logOtherEvent(name, sub);
#else
  (void)name;
  (void)sub;
#endif
}
void LogClickBtnEvent(const std::string& name) {
#ifdef WB_HAS_THIRDSDK
  ThirdSdk::Instance().logClickBtnEvent(name);
#else
  (void)name;
#endif
}

// ---- round titles ----
void TitlesShow() {
#ifdef WB_HAS_TITLES
  if (auto* t = ResaultTitleCtrl::Instance()) return t->Show();
#endif
  auto& t = Titles();
  std::lock_guard<std::mutex> g(t.lock);
  (void)t;
}

void TitlesSetYesOrNo(int round, bool yes) {
#ifdef WB_HAS_TITLES
  if (auto* t = ResaultTitleCtrl::Instance()) return t->setYesOrNo(round, yes);
#endif
  if (round < 1 || round > 3) return;
  auto& t = Titles();
  std::lock_guard<std::mutex> g(t.lock);
  t.yes[round] = yes ? 1 : 0;
  // A new mission starts at round 1: forget the later rounds of the previous one.
  if (round == 1) t.yes[2] = t.yes[3] = -1;
}

void TitlesSetTime(int round, int ms) {
#ifdef WB_HAS_TITLES
  if (auto* t = ResaultTitleCtrl::Instance()) return t->setTime(round, ms);
#endif
  if (round < 1 || round > 3) return;
  auto& t = Titles();
  std::lock_guard<std::mutex> g(t.lock);
  t.time[round] = ms;
}

int TitlesYesCount() {
#ifdef WB_HAS_TITLES
  if (auto* t = ResaultTitleCtrl::Instance()) return t->getYesCount();
#endif
  auto& t = Titles();
  std::lock_guard<std::mutex> g(t.lock);
  int n = 0;
  for (int r = 1; r <= 3; ++r) n += t.yes[r] == 1;
  return n;
}

// ---- UI ----
void OpenPlaneMain() {
#ifdef WB_HAS_UIMANGER
  if (auto* ui = UIManger::Instance()) ui->OpenPlaneMain();
#endif
}

void StartSingleGame(int levelId, int round) {
  if (hooks().startSingleGame) return hooks().startSingleGame(levelId, round);
#ifdef WB_HAS_UIMANGER
  if (auto* ui = UIManger::Instance()) return ui->StartSingleGame(levelId, round);
#endif
  engine::Log::Info("match: next mission round " + std::to_string(round) + " of level " +
                    std::to_string(levelId) + " (no UI manager)");
}

void OpenPanelScoreAsSingle(int levelId, int round, bool isWin, int ms) {
  if (hooks().openPanelScoreAsSingle) return hooks().openPanelScoreAsSingle(levelId, round, isWin, ms);
#ifdef WB_HAS_UIMANGER
  if (auto* ui = UIManger::Instance()) return ui->OpenPanelScoreAsSingle(levelId, round, isWin, ms);
#endif
}

void OpenPanelScore(const std::vector<Role*>& list, const std::map<int, engine::Color>& colors) {
  if (hooks().openPanelScore) return hooks().openPanelScore(list, colors);
#ifdef WB_HAS_UIMANGER
  if (auto* ui = UIManger::Instance()) return ui->OpenPanelScore(list, colors);
#endif
}

void PopupText(const std::string& text) {
  if (hooks().popup) return hooks().popup(text);
#ifdef WB_HAS_POPUP
  PopupManager::AddText(text);
#else
  engine::Log::Info(text);
#endif
}

// ---- seat hub ----
void SubscribeSeatEvents(GameLogic& logic) {
  (void)logic;
#ifdef WB_HAS_SEATHUB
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
#endif
}

void RoleEatProp(int roleId, int energyLv) {
  if (hooks().roleEatProp) return hooks().roleEatProp(roleId, energyLv);
#ifdef WB_HAS_SEATHUB
  if (auto* hub = State_RoleCtrl::Instance()) hub->RoleEatProp(roleId, energyLv);
#else
  (void)roleId;
  (void)energyLv;
#endif
}

// ---- configuration and error log ----
void GameConfigInit() {
#ifdef WB_HAS_GAMECONFIG
  GameConfig::Instance().Init();
#endif
}
void ShowAd() {
#ifdef WB_HAS_GAMECONFIG
  GameConfig::Instance().ShowAd();
#endif
}
void RemoteLogSubscribe() {
#ifdef WB_HAS_REMOTELOG
  RemoteLog::Instance().Subscribe();
#endif
}
void RemoteLogWrite(const std::string& message, const std::string& stackTrace) {
#ifdef WB_HAS_REMOTELOG
  RemoteLog::Instance().writeLog(message, stackTrace);
#else
  engine::Log::Error(message + "\n" + stackTrace);
#endif
}

}  // namespace MatchLinks
