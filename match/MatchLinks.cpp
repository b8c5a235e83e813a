// Forwarding of the match's calls into the other subsystems: each call goes to the real class, or
// to a test's hook when one is set.
#include "match/MatchLinks.h"

#include "data/DataCenter.h"
#include "data/GameConfig.h"
#include "lan/LocalClientLogic.h"
#include "lan/LocalServerLogic.h"
#include "services/RemoteLog.h"
#include "services/ThirdSdk.h"
#include "ui/PopupManager.h"
#include "ui/ResaultTitleCtrl.h"
#include "ui/State_RoleCtrl.h"
#include "ui/UIManger.h"

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Settings.h"
#include "match/GameLogic.h"
#include "match/ReplayStore.h"

#include <ctime>

namespace MatchLinks {

namespace {
struct SeatSubscriptions {
  State_RoleCtrl* hub = nullptr;
  uint64_t add = 0, del = 0, open = 0, off = 0, start = 0;
};
SeatSubscriptions& Seats() {
  static SeatSubscriptions s;
  return s;
}
}  // namespace

Hooks& hooks() {
  static Hooks h;
  return h;
}

void ResetForTests() { hooks() = Hooks{}; }

// ---- LAN ----
void AddClientComponent(engine::GameObject* node) {
  if (node && !node->GetComponent<LocalClientLogic>()) node->AddComponent<LocalClientLogic>();
}

void ClientSelectLocalServer() {
  if (auto* c = LocalClientLogic::Instance()) c->SelectLocalServer();
}

void ClientKeyAction(int playerId, KeyAction a) {
  if (hooks().c2sKeyAction) return hooks().c2sKeyAction(playerId, a);
  if (auto* c = LocalClientLogic::Instance()) c->c2sKeyAction(playerId, a);
}

void ClientClean() {
  if (auto* c = LocalClientLogic::Instance()) c->Clean();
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
  s->SetHostPlayerKey(hostKey);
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

void ServerGameOver(LocalServerLogic* server) {
  if (server) server->GameOver();
}

// ---- player store ----
int UsePtId() {
  if (hooks().usePtId) return hooks().usePtId();
  return DataCenter::Instance().GetUsePtId();
}

int UseModelId() {
  if (hooks().useModelId) return hooks().useModelId();
  return DataCenter::Instance().GetUseModelId();
}

int GetGold() {
  if (hooks().getGold) return hooks().getGold();
  return DataCenter::Instance().GetGold();
}

void SetGold(int gold) {
  if (hooks().setGold) return hooks().setGold(gold);
  DataCenter::Instance().SetGold(gold);
}

void SetLevelRecordById(int levelId, int ms) {
  if (hooks().setLevelRecord) return hooks().setLevelRecord(levelId, ms);
  DataCenter::Instance().SetLevelRecordById(levelId, ms);
}

// ---- analytics ----
void TouchAnalytics() {
  (void)ThirdSdk::Instance();
}
void StartAnalytics() {
  ThirdSdk::Instance().StartService();
}
void EndAnalytics() {
  ThirdSdk::Instance().EndService();
}
void OnStartLevel(int levelId) {
  ThirdSdk::Instance().onStartLevel(levelId);
}
void OnFinishLevel(int levelId) {
  ThirdSdk::Instance().onFinishLevel(levelId);
}
void OnFailedLevel(int levelId, const std::string& cause) {
  ThirdSdk::Instance().onFailedLevel(levelId, cause);
}
void LogOtherEvent(const std::string& name, const std::string& sub) {
  ThirdSdk::Instance().logOtherEvent(name, sub);
}
void LogClickBtnEvent(const std::string& name) {
  ThirdSdk::Instance().logClickBtnEvent(name);
}

// ---- round titles ----
// Without a strip in the scene nothing is recorded (a missing scene object does nothing).
void TitlesShow() {
  if (auto* t = ResaultTitleCtrl::Instance()) t->Show();
}

void TitlesSetYesOrNo(int round, bool yes) {
  if (auto* t = ResaultTitleCtrl::Instance()) t->setYesOrNo(round, yes);
}

void TitlesSetTime(int round, int ms) {
  if (auto* t = ResaultTitleCtrl::Instance()) t->setTime(round, ms);
}

int TitlesYesCount() {
  auto* t = ResaultTitleCtrl::Instance();
  return t ? t->getYesCount() : 0;
}

// ---- UI ----
void OpenPlaneMain() {
  if (auto* ui = UIManger::Instance()) ui->OpenPlaneMain();
}

void StartSingleGame(int levelId, int round) {
  if (hooks().startSingleGame) return hooks().startSingleGame(levelId, round);
  if (auto* ui = UIManger::Instance()) return ui->StartSingleGame(levelId, round);
  engine::Log::Info("match: next mission round " + std::to_string(round) + " of level " +
                    std::to_string(levelId) + " (no UI manager)");
}

void OpenPanelScoreAsSingle(int levelId, int round, bool isWin, int ms) {
  if (hooks().openPanelScoreAsSingle) return hooks().openPanelScoreAsSingle(levelId, round, isWin, ms);
  if (auto* ui = UIManger::Instance()) return ui->OpenPanelScoreAsSingle(levelId, round, isWin, ms);
}

void OpenPanelScore(const std::vector<Role*>& list, const std::map<int, engine::Color>& colors) {
  if (hooks().openPanelScore) return hooks().openPanelScore(list, colors);
  if (auto* ui = UIManger::Instance()) return ui->OpenPanelScore(list, colors);
}

void PopupText(const std::string& text) {
  if (hooks().popup) return hooks().popup(text);
  PopupManager::AddText(text);
}

// ---- seat hub ----
void SubscribeSeatEvents(GameLogic& logic) {
  (void)logic;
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

void RoleEatProp(int roleId, int energyLv) {
  if (hooks().roleEatProp) return hooks().roleEatProp(roleId, energyLv);
  if (auto* hub = State_RoleCtrl::Instance()) hub->RoleEatProp(roleId, energyLv);
}

// ---- replays ----
void ReplayRecorded(const Replay& replay) {
  if (hooks().replayRecorded) return hooks().replayRecorded(replay);
  ReplayStore store(ReplayStore::DefaultDir());
  std::string path;
  if (store.Save(replay, engine::Settings::Instance().GetInt("replay.keep", 20), &path))
    engine::Log::Info("replay: kept ", path);
}

void ReplayEnded() {
  engine::PostMain([] {
    if (hooks().replayEnded) hooks().replayEnded();
  });
}

std::string UtcNow() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char b[32];
  std::strftime(b, sizeof b, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return b;
}

// ---- configuration and error log ----
void GameConfigInit() {
  GameConfig::Instance().Init();
}
void ShowAd() {
  GameConfig::Instance().ShowAd();
}
void RemoteLogSubscribe() {
  RemoteLog::Instance().Subscribe();
}
void RemoteLogWrite(const std::string& message, const std::string& stackTrace) {
  RemoteLog::Instance().writeLog(message, stackTrace);
}

}  // namespace MatchLinks
