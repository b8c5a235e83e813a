// The front end's calls out of its screens: straight down, or through its port (see FrontLinks.h).
#include "ui/FrontLinks.h"

#include "data/LanguageData.h"
#include "engine/core/Port.h"
#include "lan/LocalClientLogic.h"
#include "match/GameLogic.h"
#include "match/ResNode.h"
#include "ui/PopupManager.h"
#include "ui/ResaultTitleCtrl.h"
#include "ui/State_Main.h"
#include "ui/UIManger.h"

namespace frontlink {

// Gives the screens one set of free functions for reaching the match, the LAN client, the UI
// singletons and the platform services. Match and UI calls go straight to their singletons, while
// services such as logging, achievements and the recorder go through Fwd with a hook. Most calls
// that act are first reported to the record hook, and plain queries are not.
WB_PORT_DEFINITIONS("frontlink")

namespace {
// Does nothing when no record hook is set. Callers run it before the action, so an entry shows
// that the call was made, not that it had an effect.
void Record(const std::string& what, const std::string& arg = "") {
  if (auto& r = hooks().record) r(what, arg);
}
GameLogic& GL() { return GameLogic::Instance(); }
}  // namespace

int RoleCount() {
  return GL().getRoleCount();
}
bool IsModel(GameModel model) {
  return GL().isModel(model);
}
int CurRound() {
  return GL().getCurRound();
}
engine::Color RoleColor(int id) {
  return GameLogic::GetRoleColor(id);
}
std::map<int, engine::Color> RoleColors() {
  return GL().getRoleColors();
}
void ClearMatch() {
  Record("Clear");
  GL().Clear();
}
void SetMatchPaused(bool paused) {
  Record(paused ? "Pause" : "Resume");
  GL().SetPaused(paused);
}
bool MatchPaused() {
  return GL().isPaused();
}
int LevelId() {
  return GL().getLevelId();
}
void ChangeCamera() {
  Record("ChangeCamera");
  GL().ChangeCamera();
}
// Recorded as level and round joined by a comma: level 2 with 5 rounds gives "2,5".
void CreateAsSingle(int levelId, int round) {
  Record("CreateAsSingle", std::to_string(levelId) + "," + std::to_string(round));
  GL().CreateAsSingle(levelId, round);
  // The round strip shows the mission's tally from its first round on.
  if (auto* t = ResaultTitleCtrl::Instance()) t->Show();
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
// True only in a LAN match, as host or client, whose start flag is still unset; in any other model
// it is false whatever the flag says.
bool LanWaitingForStart() {
  GameLogic& gl = GL();
  const bool lan = gl.isModel(GameModel::LanClient) || gl.isModel(GameModel::LanServer);
  return lan && !gl.startGame.load();
}
// Without a LAN client this is recorded but otherwise does nothing. The same holds for the other
// calls here that test Instance() first.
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
void Popup(const std::string& text) {
  Record("popup", text);
  PopupManager::AddText(text);
}
void ChangedInfo() {
  Record("changedInfo");
  // Needs both the manager and at least one subscriber; the record entry is written either way.
  if (auto* ui = UIManger::Instance(); ui && ui->ChangedInfoEvent.HasSubscribers()) ui->ChangedInfoEvent.Raise();
}
void ChangedHead() {
  Record("changedHead");
  if (auto* ui = UIManger::Instance()) ui->changedHead();
}
void ChangeArea() {
  Record("changeArea");
  GL().ChangeArea();
}
void PlayButtonClick() {
  Record("click");
  if (auto* ui = UIManger::Instance()) ui->PlayButtonClick();
}
// Recorded as "on" or "off", whereas OpenRecorder writes "1" or "0", so code that compares entries
// has to tell them apart.
void ShowMallCamera(bool show) {
  Record("mallCamera", show ? "on" : "off");
  if (auto* ui = UIManger::Instance()) ui->ShowMallCamera(show);
}
void ShowGameModelPanel() {
  Record("showGameModelPanel");
  State_Main::Instance()->ShowGameModelPanel();
}
std::string GetText(const std::string& key) {
  return LanguageData::Instance().GetText(key, "");
}
void LogOtherEvent(const std::string& name, const std::string& value) {
  // The record joins name and value with "=", but the hook receives them as two arguments.
  Record("logOtherEvent", name + "=" + value);
  return Fwd<void>("logOtherEvent", hooks().logOtherEvent, name, value);
}
void LogClickBtnEvent(const std::string& name) {
  Record("logClickBtnEvent", name);
  return Fwd<void>("logClickBtnEvent", hooks().logClickBtnEvent, name);
}
void GameCenterInit() {
  Record("GameCenterInit");
  return Fwd<void>("gameCenterInit", hooks().gameCenterInit);
}
void ReportAchievement(const std::string& id, int percent) {
  Record("ReportAchievement", id + "," + std::to_string(percent));
  return Fwd<void>("reportAchievement", hooks().reportAchievement, id, percent);
}
void ShowLeaderboard() {
  Record("ShowLeaderboard");
  return Fwd<void>("showLeaderboard", hooks().showLeaderboard);
}
void ShowAchievements() {
  Record("ShowAchievements");
  return Fwd<void>("showAchievements", hooks().showAchievements);
}
void OpenRecorder(bool on) {
  Record("OpenRecorder", on ? "1" : "0");
  return Fwd<void>("openRecorder", hooks().openRecorder, on);
}
// Neither this query nor FlipRecordSwitch below leaves a record entry, although the flip is an
// action.
bool HasRecordSwitch(engine::GameObject* node) {
  return Fwd<bool>("hasRecordSwitch", hooks().hasRecordSwitch, node);
}
bool FlipRecordSwitch(engine::GameObject* node) {
  return Fwd<bool>("flipRecordSwitch", hooks().flipRecordSwitch, node);
}
// Prefers the clip set on the ResNode for the five names listed. A missing node, an empty slot or
// any other name falls through to the lookup by name, so "sound_Winner" with an empty slot is
// still looked up there.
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

std::string VideosDir() { return Fwd<std::string>("videosDir", hooks().videosDir); }

// For callers that hold the model as a plain number; the cast does no range check.
bool IsModelValue(int model) { return IsModel(static_cast<GameModel>(model)); }
// The four versions without an argument act on the fixed path "Role/Role_3". They go through the
// versions that take a path, so they are recorded with it.
void PlayerGo() { PlayerGo("Role/Role_3"); }
void PlayerStop() { PlayerStop("Role/Role_3"); }
void PlayerRE() { PlayerRE("Role/Role_3"); }
void PlayerAuto() { PlayerAuto("Role/Role_3"); }

}  // namespace frontlink
