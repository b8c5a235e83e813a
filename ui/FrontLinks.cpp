// The front end's links to the other subsystems.
#include "ui/FrontLinks.h"

#include "engine/Log.h"

namespace frontlink {

Overrides& TestOverrides() {
  static Overrides o;
  return o;
}

namespace {
void Record(const std::string& what, const std::string& arg = "") {
  if (auto& r = TestOverrides().record) r(what, arg);
}
}  // namespace

int RoleCount() {
  if (auto& f = TestOverrides().roleCount) return f();
  return 0;
}
bool IsModelValue(int model) {
  if (auto& f = TestOverrides().isModel) return f(model);
  return false;
}
bool IsModel(GameModel model) { return IsModelValue(static_cast<int>(model)); }
int CurRound() {
  if (auto& f = TestOverrides().curRound) return f();
  return 1;
}
engine::Color RoleColor(int id) {
  (void)id;
  return engine::Color::White();
}
std::map<int, engine::Color> RoleColors() { return {}; }
void ClearMatch() { Record("Clear"); }
void ChangeCamera() { Record("ChangeCamera"); }
void CreateAsSingle(int levelId, int round) { Record("CreateAsSingle", std::to_string(levelId) + "," + std::to_string(round)); }
void CreateAsMulti() { Record("CreateAsMulti"); }
void PlayerGo(const std::string& path) { Record("OnPlayerGo", path); }
void PlayerStop(const std::string& path) { Record("OnPlayerStop", path); }
void PlayerRE(const std::string& path) { Record("OnPlayerRE", path); }
void PlayerAuto(const std::string& path) { Record("OnPlayerAuto", path); }
void PlayerGo() { PlayerGo("Role/Role_3"); }
void PlayerStop() { PlayerStop("Role/Role_3"); }
void PlayerRE() { PlayerRE("Role/Role_3"); }
void PlayerAuto() { PlayerAuto("Role/Role_3"); }
double SecondsSinceLastFrame() {
  if (auto& f = TestOverrides().secondsSinceLastFrame) return f();
  return -1;
}
void ClientSocketQuit() { Record("SocketQuit"); }
void ClientStartGame() { Record("LocalClientLogic.StartGame"); }
void ResaultTitleHide() { Record("ResaultTitleCtrl.Hide"); }
void ShowResult(engine::GameObject*, const std::vector<Role*>& scoreList, const std::map<int, engine::Color>&) {
  Record("PanelResult.Show", std::to_string(scoreList.size()));
}
void ShowResultSingle(engine::GameObject*, bool isWin, int dtTime, int levelId, int round) {
  Record("PanelResult.SingleShow", std::to_string(isWin) + "," + std::to_string(dtTime) + "," +
                                       std::to_string(levelId) + "," + std::to_string(round));
}
std::string GetText(const std::string& key) { return "+_+"; }
void LogOtherEvent(const std::string& name, const std::string& value) { Record("logOtherEvent", name + "=" + value); }
void LogClickBtnEvent(const std::string& name) { Record("logClickBtnEvent", name); }
void GameCenterInit() { Record("GameCenterInit"); }
engine::AudioClipPtr Clip(const std::string& name) { return engine::AudioClips::Get(name); }

}  // namespace frontlink
