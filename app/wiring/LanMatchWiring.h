// The LAN port's calls that reach the match session, apart from the rest of the LAN wiring so
// that the LAN tests can play a real session through the real bodies without linking the screens
// and services.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "lan/LanLinks.h"
#include "match/GameLogic.h"

namespace wiring {

inline void WireLanToMatch(LanLinks::Hooks& h) {
  h.setPlayerId = [](int playerId) { GameLogic::Instance().setPlayerId(playerId); };
  h.addRoleLabelled = [](int id, const std::string& label) { GameLogic::Instance().addRoleInScene(id, label); };
  h.addRole = [](int id) { GameLogic::Instance().addRoleInScene(id); };
  h.startGame = [] {
    // The seats this host reported before its start are still in the main-thread queue as role
    // additions. The start sorts the roles into their playing order, so it must come after them:
    // a device that started first and added its roles later played them in another order and its
    // whole match parted from the others'. The queue keeps the order things were posted in.
    engine::PostMain([] {
      GameLogic& gl = GameLogic::Instance();
      // The player may have left the LAN game in the frame between the host's start and this turn.
      if (!gl.isModel(GameModel::LanServer) && !gl.isModel(GameModel::LanClient)) {
        engine::Log::Info("LanLinks# host's start after leaving the LAN game ignored");
        return;
      }
      gl.StartGame();
    });
  };
  h.addLogicFrames = [](const std::vector<LogicFrame>& frames) { GameLogic::Instance().OnAddLogicFrames(frames); };
  h.nowFrame = [] { return GameLogic::Instance().nowFrame(); };
  h.deviceHostKey = [] { return GameLogic::Instance().getHostKey(); };
}

}  // namespace wiring
