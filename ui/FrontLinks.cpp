// The front end's links to the other subsystems.
#include "ui/FrontLinks.h"

#include "data/LanguageData.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "lan/LocalClientLogic.h"
#include "match/GameLogic.h"
#include "match/ResNode.h"
#include "services/GameCenterManager_old.h"
#include "services/ThirdSdk.h"
#include "ui/PanelResult.h"
#include "ui/ResaultTitleCtrl.h"

namespace frontlink {

Overrides& TestOverrides() {
  static Overrides o;
  return o;
}

namespace {
void Record(const std::string& what, const std::string& arg = "") {
  if (auto& r = TestOverrides().record) r(what, arg);
}
GameLogic& GL() { return GameLogic::Instance(); }
}  // namespace

int RoleCount() {
  if (auto& f = TestOverrides().roleCount) return f();
  return GL().getRoleCount();
}
bool IsModel(GameModel model) {
  if (auto& f = TestOverrides().isModel) return f(static_cast<int>(model));
  return GL().isModel(model);
}
bool IsModelValue(int model) { return IsModel(static_cast<GameModel>(model)); }
int CurRound() {
  if (auto& f = TestOverrides().curRound) return f();
  return GL().getCurRound();
}
engine::Color RoleColor(int id) { return GameLogic::GetRoleColor(id); }
std::map<int, engine::Color> RoleColors() { return GL().getRoleColors(); }
void ClearMatch() {
  Record("Clear");
  GL().Clear();
}
void ChangeCamera() {
  Record("ChangeCamera");
  GL().ChangeCamera();
}
void CreateAsSingle(int levelId, int round) {
  Record("CreateAsSingle", std::to_string(levelId) + "," + std::to_string(round));
  GL().CreateAsSingle(levelId, round);
}
void CreateAsMulti() {
  Record("CreateAsMulti");
  GL().CreateAsMulti();
}
void PlayerGo(const std::string& path) {
  Record("OnPlayerGo", path);
  GL().OnPlayerGo(path);
}
void PlayerStop(const std::string& path) {
  Record("OnPlayerStop", path);
  GL().OnPlayerStop(path);
}
void PlayerRE(const std::string& path) {
  Record("OnPlayerRE", path);
  GL().OnPlayerRE(path);
}
void PlayerAuto(const std::string& path) {
  Record("OnPlayerAuto", path);
  GL().OnPlayerAuto(path);
}
void PlayerGo() { PlayerGo("Role/Role_3"); }
void PlayerStop() { PlayerStop("Role/Role_3"); }
void PlayerRE() { PlayerRE("Role/Role_3"); }
void PlayerAuto() { PlayerAuto("Role/Role_3"); }

double SecondsSinceLastFrame() {
  if (auto& f = TestOverrides().secondsSinceLastFrame) return f();
  // The played step count stands still exactly when no lockstep frame has arrived: watch it
  // from the main thread while a LAN match runs.
  static int lastFrame = -1;
  static double lastChange = 0;
  GameLogic& gl = GL();
  bool lan = gl.isModel(GameModel::LanClient) || gl.isModel(GameModel::LanServer);
  if (!lan || !gl.startGame.load()) {
    lastFrame = -1;
    return -1;
  }
  int now = gl.nowFrame();
  double t = engine::Time::Now();
  if (now != lastFrame) {
    lastFrame = now;
    lastChange = t;
  }
  return t - lastChange;
}

bool LanWaitingForStart() {
  if (auto& f = TestOverrides().lanWaitingForStart) return f();
  GameLogic& gl = GL();
  bool lan = gl.isModel(GameModel::LanClient) || gl.isModel(GameModel::LanServer);
  return lan && !gl.startGame.load();
}

void ClientSocketQuit() {
  Record("SocketQuit");
  if (auto* c = LocalClientLogic::Instance()) c->SocketQuit();
}
void ClientStartGame() {
  Record("LocalClientLogic.StartGame");
  if (auto* c = LocalClientLogic::Instance()) c->StartGame();
}
void ResaultTitleHide() {
  Record("ResaultTitleCtrl.Hide");
  if (auto* t = ResaultTitleCtrl::Instance()) t->Hide();
}
void ShowResult(engine::GameObject* panel, const std::vector<Role*>& scoreList,
                const std::map<int, engine::Color>& colors) {
  Record("PanelResult.Show", std::to_string(scoreList.size()));
  if (auto* r = panel ? panel->GetComponent<PanelResult>() : nullptr) r->Show(scoreList, colors);
}
void ShowResultSingle(engine::GameObject* panel, bool isWin, int dtTime, int levelId, int round) {
  Record("PanelResult.SingleShow", std::to_string(isWin) + "," + std::to_string(dtTime) + "," +
                                       std::to_string(levelId) + "," + std::to_string(round));
  if (auto* r = panel ? panel->GetComponent<PanelResult>() : nullptr) r->SingleShow(isWin, dtTime, levelId, round);
}
std::string GetText(const std::string& key) { return LanguageData::Instance().GetText(key, ""); }
void LogOtherEvent(const std::string& name, const std::string& value) {
  Record("logOtherEvent", name + "=" + value);
  ThirdSdk::Instance().logOtherEvent(name, value);
}
void LogClickBtnEvent(const std::string& name) {
  Record("logClickBtnEvent", name);
  ThirdSdk::Instance().logClickBtnEvent(name);
}
void GameCenterInit() {
  Record("GameCenterInit");
  GameCenterManager_old::Instance().Init();
}

engine::AudioClipPtr Clip(const std::string& name) {
  if (auto* r = ResNode::Instance()) {
    if (name == "sound_BattleBGM" && r->sound_BattleBGM) return r->sound_BattleBGM;
    if (name == "sound_UiBGM" && r->sound_UiBGM) return r->sound_UiBGM;
    if (name == "sound_Winner" && r->sound_Winner) return r->sound_Winner;
    if (name == "sound_Loser" && r->sound_Loser) return r->sound_Loser;
    if (name == "sound_GameOver" && r->sound_GameOver) return r->sound_GameOver;
  }
  return engine::AudioClips::Get(name);
}

}  // namespace frontlink
