// Forwarding of the front end's calls through its port (see FrontLinks.h).
#include "ui/FrontLinks.h"

#include "engine/core/Port.h"

namespace frontlink {

WB_PORT_DEFINITIONS("frontlink")

namespace {
void Record(const std::string& what, const std::string& arg = "") {
  if (auto& r = hooks().record) r(what, arg);
}
}  // namespace

int RoleCount() {
  return Fwd<int>("roleCount", hooks().roleCount);
}
bool IsModel(GameModel model) {
  return Fwd<bool>("isModel", hooks().isModel, static_cast<int>(model));
}
int CurRound() {
  return Fwd<int>("curRound", hooks().curRound);
}
engine::Color RoleColor(int id) {
  return Fwd<engine::Color>("roleColor", hooks().roleColor, id);
}
std::map<int, engine::Color> RoleColors() {
  return Fwd<std::map<int, engine::Color>>("roleColors", hooks().roleColors);
}
void ClearMatch() {
  Record("Clear");
  return Fwd<void>("clearMatch", hooks().clearMatch);
}
void SetMatchPaused(bool paused) {
  Record(paused ? "Pause" : "Resume");
  return Fwd<void>("setMatchPaused", hooks().setMatchPaused, paused);
}
bool MatchPaused() {
  return Fwd<bool>("matchPaused", hooks().matchPaused);
}
int LevelId() {
  return Fwd<int>("levelId", hooks().levelId);
}
void ChangeCamera() {
  Record("ChangeCamera");
  return Fwd<void>("changeCamera", hooks().changeCamera);
}
void CreateAsSingle(int levelId, int round) {
  Record("CreateAsSingle", std::to_string(levelId) + "," + std::to_string(round));
  return Fwd<void>("createAsSingle", hooks().createAsSingle, levelId, round);
}
void CreateAsMulti() {
  Record("CreateAsMulti");
  return Fwd<void>("createAsMulti", hooks().createAsMulti);
}
void PlayerGo(const std::string& path) {
  Record("OnPlayerGo", path);
  return Fwd<void>("playerGo", hooks().playerGo, path);
}
void PlayerStop(const std::string& path) {
  Record("OnPlayerStop", path);
  return Fwd<void>("playerStop", hooks().playerStop, path);
}
void PlayerRE(const std::string& path) {
  Record("OnPlayerRE", path);
  return Fwd<void>("playerRE", hooks().playerRE, path);
}
void PlayerAuto(const std::string& path) {
  Record("OnPlayerAuto", path);
  return Fwd<void>("playerAuto", hooks().playerAuto, path);
}
double SecondsSinceLastFrame() {
  return Fwd<double>("secondsSinceLastFrame", hooks().secondsSinceLastFrame);
}
bool LanWaitingForStart() {
  return Fwd<bool>("lanWaitingForStart", hooks().lanWaitingForStart);
}
void ClientSocketQuit() {
  Record("SocketQuit");
  return Fwd<void>("clientSocketQuit", hooks().clientSocketQuit);
}
void ClientStartGame() {
  Record("LocalClientLogic.StartGame");
  return Fwd<void>("clientStartGame", hooks().clientStartGame);
}
void ResaultTitleHide() {
  Record("ResaultTitleCtrl.Hide");
  return Fwd<void>("resaultTitleHide", hooks().resaultTitleHide);
}
void ShowResult(engine::GameObject* panel, const std::vector<Role*>& scoreList, const std::map<int, engine::Color>& colors) {
  Record("PanelResult.Show", std::to_string(scoreList.size()));
  return Fwd<void>("showResult", hooks().showResult, panel, scoreList, colors);
}
void ShowResultSingle(engine::GameObject* panel, bool isWin, int dtTime, int levelId, int round) {
  Record("PanelResult.SingleShow", std::to_string(isWin) + "," + std::to_string(dtTime) + "," + std::to_string(levelId) + "," + std::to_string(round));
  return Fwd<void>("showResultSingle", hooks().showResultSingle, panel, isWin, dtTime, levelId, round);
}
std::string GetText(const std::string& key) {
  return Fwd<std::string>("getText", hooks().getText, key);
}
void LogOtherEvent(const std::string& name, const std::string& value) {
  Record("logOtherEvent", name + "=" + value);
  return Fwd<void>("logOtherEvent", hooks().logOtherEvent, name, value);
}
void LogClickBtnEvent(const std::string& name) {
  Record("logClickBtnEvent", name);
  return Fwd<void>("logClickBtnEvent", hooks().logClickBtnEvent, name);
}
void LogMissionComplete(int levelId, int stars) {
  Record("logMissionComplete", std::to_string(levelId) + "," + std::to_string(stars));
  return Fwd<void>("logMissionComplete", hooks().logMissionComplete, levelId, stars);
}
void GameCenterInit() {
  Record("GameCenterInit");
  return Fwd<void>("gameCenterInit", hooks().gameCenterInit);
}
void ReportAchievement(const std::string& id, int percent) {
  Record("ReportAchievement", id + "," + std::to_string(percent));
  return Fwd<void>("reportAchievement", hooks().reportAchievement, id, percent);
}
void ReportProgress2Stars(int level) {
  Record("ReportProgress2Stars", std::to_string(level));
  return Fwd<void>("reportProgress2Stars", hooks().reportProgress2Stars, level);
}
void ReportProgress3Stars(int level) {
  Record("ReportProgress3Stars", std::to_string(level));
  return Fwd<void>("reportProgress3Stars", hooks().reportProgress3Stars, level);
}
void ReportScore(int level, int score) {
  Record("ReportScore", std::to_string(level) + "," + std::to_string(score));
  return Fwd<void>("reportScore", hooks().reportScore, level, score);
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
bool HasRecordSwitch(engine::GameObject* node) {
  return Fwd<bool>("hasRecordSwitch", hooks().hasRecordSwitch, node);
}
bool FlipRecordSwitch(engine::GameObject* node) {
  return Fwd<bool>("flipRecordSwitch", hooks().flipRecordSwitch, node);
}
engine::AudioClipPtr Clip(const std::string& name) {
  return Fwd<engine::AudioClipPtr>("clip", hooks().clip, name);
}

std::string VideosDir() { return Fwd<std::string>("videosDir", hooks().videosDir); }

bool IsModelValue(int model) { return IsModel(static_cast<GameModel>(model)); }
void PlayerGo() { PlayerGo("Role/Role_3"); }
void PlayerStop() { PlayerStop("Role/Role_3"); }
void PlayerRE() { PlayerRE("Role/Role_3"); }
void PlayerAuto() { PlayerAuto("Role/Role_3"); }

}  // namespace frontlink
