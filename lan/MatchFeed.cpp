// The LAN code's feed into the match session (see MatchFeed.h).
#include "lan/MatchFeed.h"

#include <atomic>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "match/GameLogic.h"

namespace {

class SessionFeed final : public MatchFeed {
 public:
  void SetPlayerId(int playerId) override { GameLogic::Instance().setPlayerId(playerId); }
  void AddRole(int id, const std::string& label) override {
    if (label.empty())
      GameLogic::Instance().addRoleInScene(id);
    else
      GameLogic::Instance().addRoleInScene(id, label);
  }
  void StartGame() override {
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
  }
  void AddLogicFrames(const std::vector<LogicFrame>& frames) override { GameLogic::Instance().OnAddLogicFrames(frames); }
  int NowFrame() override { return GameLogic::Instance().nowFrame(); }
  int DeviceHostKey() override { return GameLogic::Instance().getHostKey(); }
};

SessionFeed g_session;
std::atomic<MatchFeed*> g_feed{nullptr};

}  // namespace

namespace matchfeed {

MatchFeed& Feed() {
  MatchFeed* f = g_feed.load();
  return f ? *f : g_session;
}

void SetForTests(MatchFeed* feed) { g_feed.store(feed); }

}  // namespace matchfeed
