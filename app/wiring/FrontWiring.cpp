// The front end's real neighbours: the match session, the LAN client, the language data, the
// results screen, the sound table and the services.
#include "app/wiring/Wiring.h"
#include "data/LanguageData.h"
#include "engine/core/Clock.h"
#include "lan/LocalClientLogic.h"
#include "match/GameLogic.h"
#include "match/ResNode.h"
#include "services/GameCenterManager_old.h"
#include "services/GameplayRecorder.h"
#include "services/ThirdSdk.h"
#include "services/VideoRecToggle.h"
#include "services/VideoRecord.h"
#include "ui/FrontLinks.h"
#include "ui/PanelResult.h"
#include "ui/ResaultTitleCtrl.h"

namespace wiring {

namespace {
GameLogic& GL() { return GameLogic::Instance(); }

double SecondsSinceLastFrame() {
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
}  // namespace

frontlink::Hooks FrontWiring() {
  frontlink::Hooks h;
  // Match session.
  h.roleCount = [] { return GL().getRoleCount(); };
  h.isModel = [](int model) { return GL().isModel(static_cast<GameModel>(model)); };
  h.curRound = [] { return GL().getCurRound(); };
  h.setMatchPaused = [](bool paused) { GL().SetPaused(paused); };
  h.matchPaused = [] { return GL().isPaused(); };
  h.levelId = [] { return GL().getLevelId(); };
  h.roleColor = [](int id) { return GameLogic::GetRoleColor(id); };
  h.roleColors = [] { return GL().getRoleColors(); };
  h.clearMatch = [] { GL().Clear(); };
  h.changeCamera = [] { GL().ChangeCamera(); };
  h.createAsSingle = [](int levelId, int round) { GL().CreateAsSingle(levelId, round); };
  h.createAsMulti = [] { GL().CreateAsMulti(); };
  h.playerGo = [](const std::string& path) { GL().OnPlayerGo(path); };
  h.playerStop = [](const std::string& path) { GL().OnPlayerStop(path); };
  h.playerRE = [](const std::string& path) { GL().OnPlayerRE(path); };
  h.playerAuto = [](const std::string& path) { GL().OnPlayerAuto(path); };
  h.secondsSinceLastFrame = SecondsSinceLastFrame;
  h.lanWaitingForStart = [] {
    GameLogic& gl = GL();
    bool lan = gl.isModel(GameModel::LanClient) || gl.isModel(GameModel::LanServer);
    return lan && !gl.startGame.load();
  };
  // LAN client.
  h.clientSocketQuit = [] {
    if (auto* c = LocalClientLogic::Instance()) c->SocketQuit();
  };
  h.clientStartGame = [] {
    if (auto* c = LocalClientLogic::Instance()) c->StartGame();
  };
  // Round strip and results screen.
  h.resaultTitleHide = [] {
    if (auto* t = ResaultTitleCtrl::Instance()) t->Hide();
  };
  h.showResult = [](engine::GameObject* panel, const std::vector<Role*>& scoreList,
                    const std::map<int, engine::Color>& colors) {
    if (auto* r = panel ? panel->GetComponent<PanelResult>() : nullptr) r->Show(scoreList, colors);
  };
  h.showResultSingle = [](engine::GameObject* panel, bool isWin, int dtTime, int levelId, int round) {
    if (auto* r = panel ? panel->GetComponent<PanelResult>() : nullptr) r->SingleShow(isWin, dtTime, levelId, round);
  };
  h.getText = [](const std::string& key) { return LanguageData::Instance().GetText(key, ""); };
  // Services.
  h.logOtherEvent = [](const std::string& name, const std::string& value) { ThirdSdk::Instance().logOtherEvent(name, value); };
  h.logClickBtnEvent = [](const std::string& name) { ThirdSdk::Instance().logClickBtnEvent(name); };
  h.logMissionComplete = [](int levelId, int stars) { ThirdSdk::Instance().logMissionComplete(levelId, stars); };
  h.gameCenterInit = [] { GameCenterManager_old::Instance().Init(); };
  h.reportAchievement = [](const std::string& id, int percent) { GameCenterManager_old::Instance().ReportAchievement(id, percent); };
  h.reportProgress2Stars = [](int level) { GameCenterManager_old::Instance().ReportProgress2Stars(level, 100); };
  h.reportProgress3Stars = [](int level) { GameCenterManager_old::Instance().ReportProgress3Stars(level, 100); };
  h.reportScore = [](int level, int score) { GameCenterManager_old::Instance().ReportScore(level, score); };
  h.showLeaderboard = [] { GameCenterManager_old::Instance().ShowLeaderboard(); };
  h.showAchievements = [] { GameCenterManager_old::Instance().ShowAchievements(); };
  h.openRecorder = [](bool on) { VideoRecord::Instance().OpenRecorder(on); };
  h.hasRecordSwitch = [](engine::GameObject* node) { return node && node->GetComponentInChildren<VideoRecToggle>() != nullptr; };
  h.flipRecordSwitch = [](engine::GameObject* node) {
    auto* t = node ? node->GetComponentInChildren<VideoRecToggle>() : nullptr;
    if (t) t->OnValueChanged();
    return t != nullptr;
  };
  h.clip = Clip;
  h.videosDir = [] { return GameplayRecorder::DefaultOutputDir(); };
  return h;
}

}  // namespace wiring
