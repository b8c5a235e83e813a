// What a finished mission or match earns, and its results screen (see ResultsFlow.h).
#include "app/flow/ResultsFlow.h"

#include "data/DataCenter.h"
#include "data/GoldPayer.h"
#include "match/GameLogic.h"
#include "match/Role.h"
#include "services/GameCenterManager_old.h"
#include "services/ThirdSdk.h"
#include "ui/PanelResult.h"
#include "ui/Progression.h"
#include "ui/ResaultTitleCtrl.h"
#include "ui/UIManger.h"

namespace flow {

void OpenMissionResults(int levelId, int round, bool isWin, int ms) {
  // Earned when its results open: a run without screens (the headless tools) earns nothing.
  auto* ui = UIManger::Instance();
  if (!ui) return;
  auto* titles = ResaultTitleCtrl::Instance();
  auto& dc = DataCenter::Instance();
  MissionOutcome o;
  o.stars = titles ? titles->getYesCount() : 0;
  ThirdSdk::Instance().logMissionComplete(levelId, o.stars);
  // A lost mission keeps its stars too.
  dc.SetLevelStarNumByID(levelId, o.stars);
  progression::Outcome earned;
  earned.mode = GameModel::Single;
  earned.stars = o.stars;
  earned.won = isWin;
  if (isWin) {
    o.gold = GoldPayer::PayMission(levelId, o.stars);
    GameCenterManager_old::Instance().ReportProgress2Stars(levelId + 1, 100);
    o.threeRoundMs = titles ? titles->get3rTime() : 0;
    if (o.threeRoundMs > 0) {
      const int t = o.threeRoundMs;
      o.bestMs = dc.SetLevelRecord3rById(levelId, t);
      GameCenterManager_old::Instance().ReportProgress3Stars(levelId + 1, 100);
      earned.newRecord = o.bestMs == t;
      GameCenterManager_old::Instance().ReportScore(levelId + 1, o.bestMs >= 1 && o.bestMs <= t - 1 ? o.bestMs : t);
    }
  }
  ui->OpenPanelScoreAsSingle(levelId, round, isWin, ms, o);
  // After the screen is up: a level gained shows its popup and fanfare over it.
  progression::Award(earned);
}

void OpenStandings(const std::vector<Role*>& standings, const std::map<int, engine::Color>& colors) {
  auto* ui = UIManger::Instance();
  if (!ui) return;
  ui->OpenPanelScore(standings, colors);
  GameLogic& gl = GameLogic::Instance();
  const bool network = gl.isModel(GameModel::LanServer) || gl.isModel(GameModel::LanClient);
  if (standings.size() >= 4) {
    if (gl.isModel(GameModel::Multi))
      GameCenterManager_old::Instance().ReportAchievement("Multiplayer_Arena_p2", 100);
    else if (network)
      GameCenterManager_old::Instance().ReportAchievement("Wifi_Arena_p2", 100);
  }
  progression::Outcome earned;
  earned.mode = gl.curModel();
  earned.won = !standings.empty() && standings.back() && standings.back()->_id == gl.getPlayerId();
  progression::Award(earned);
}

}  // namespace flow
