// What follows a mission round or a match (see MatchFlow.h).
#include "app/flow/MatchFlow.h"

#include <string>

#include "app/flow/ResultsFlow.h"
#include "data/DataCenter.h"
#include "data/GoldPayer.h"
#include "data/PreferencesStore.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "match/GameLogic.h"
#include "match/ReplayPlayback.h"
#include "match/ReplayStore.h"
#include "match/Role.h"
#include "services/ThirdSdk.h"
#include "ui/MatchHud.h"
#include "ui/ResaultTitleCtrl.h"
#include "ui/State_RoleCtrl.h"
#include "ui/UIManger.h"

namespace flow {

namespace {

// The results wait for the end to play out on the in-match panel: the last crash, then the
// winner (0: none to show). Without that panel they open at once.
void AfterTheEnd(int winnerId, std::function<void()> open) {
  if (!MatchHud::EndWith(winnerId, open)) open();
}

void NextRound(const RoundEnd& e) {
  const int level = e.levelId, round = e.round;
  auto next = [level, round] {
    GameLogic::Instance().Clear();
    if (auto* ui = UIManger::Instance()) return ui->StartSingleGame(level, round + 1);
    engine::Log::Info("match: next mission round " + std::to_string(round + 1) + " of level " +
                      std::to_string(level) + " (no UI manager)");
  };
  // The round's last crash plays out on screen first (the tally and the strip already show the
  // round); the step is over by now, so nothing of the match changes while it does.
  if (!MatchHud::EndRoundWith(round, e.won, GameLogic::Instance().getPlayerId(), next)) next();
}

}  // namespace

void MatchFlow::RoundEnded(const RoundEnd& e) {
  if (auto* t = ResaultTitleCtrl::Instance()) t->Refresh(e.round);
  if (e.won) DataCenter::Instance().SetLevelRecordById(e.levelId, e.ms);
  if (!e.missionOver) {
    NextRound(e);
  } else {
    const int level = e.levelId, round = e.round, ms = e.ms;
    const bool passed = e.passed;
    GameLogic& gl = GameLogic::Instance();
    // In a mission the winner shown is the player's own role, when it won the round.
    Role* own = gl.FindRoleById(gl.getPlayerId());
    AfterTheEnd(own && !own->_IsDead ? own->_id : 0, [=] { OpenMissionResults(level, round, passed, ms); });
  }
  if (e.won)
    ThirdSdk::Instance().onFinishLevel(e.levelId);
  else
    ThirdSdk::Instance().onFailedLevel(e.levelId, "die");
}

void MatchFlow::MatchEnded(const MatchEnd& e) {
  // Only a network (or arena) match pays, and only this device's own player, for its place.
  if (e.mode == GameModel::LanServer || e.mode == GameModel::LanClient || e.mode == GameModel::Arena) {
    for (size_t i = 0; i < e.standings.size(); ++i)
      if (e.standings[i] && e.standings[i]->_id == e.playerId)
        GoldPayer::PayNetworkPlace(static_cast<int>(i), i + 1 == e.standings.size(), e.roleCount);
  }
  const std::vector<Role*> list = e.standings;
  const std::map<int, engine::Color> colors = e.colors;
  AfterTheEnd(list.empty() || !list.back() ? 0 : list.back()->_id, [list, colors] { OpenStandings(list, colors); });
}

void MatchFlow::ReplayRecorded(const Replay& replay) {
  ReplayPlayback::Remember(replay);  // the results screen's Replay
  // A second window on the save folder saves nothing there, replays included: its writes and
  // prunes would take files from the window that holds the folder.
  if (PreferencesStore::Instance().readOnly()) {
    engine::Log::Info("replay: not kept: another whirlbump holds the save folder");
    return;
  }
  ReplayStore store(ReplayStore::DefaultDir());
  std::string path;
  // Replays never take the last free space: the progress (a few kilobytes, written through a
  // temporary copy) must still fit beside them.
  constexpr long long kKeepForProgress = 4LL * PreferencesStore::MaxFileBytes;
  if (store.Save(replay, engine::Settings::Instance().GetInt("replay.keep", 20), &path, kKeepForProgress))
    engine::Log::Info("replay: kept ", path);
}

void MatchFlow::Pickup(int roleId, int energyLevel) {
  // The hub posts to the energy bars itself: this comes from the logic thread.
  if (auto* hub = State_RoleCtrl::Instance()) hub->RoleEatProp(roleId, energyLevel);
}

MatchFlow& TheMatchFlow() {
  static MatchFlow f;
  return f;
}

}  // namespace flow
