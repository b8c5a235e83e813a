// The front end's real neighbours above it: analytics, achievements and leaderboards, and the
// recorder.
#include "app/wiring/Wiring.h"
#include "services/GameCenterManager_old.h"
#include "services/GameplayRecorder.h"
#include "services/ThirdSdk.h"
#include "services/VideoRecToggle.h"
#include "services/VideoRecord.h"
#include "ui/FrontLinks.h"

namespace wiring {

// No lambda captures anything, and each calls Instance() in its own body, so building this table
// touches no service; the lookup happens when a hook runs.
frontlink::Hooks FrontWiring() {
  frontlink::Hooks h;
  h.logOtherEvent = [](const std::string& name, const std::string& value) { ThirdSdk::Instance().logOtherEvent(name, value); };
  h.logClickBtnEvent = [](const std::string& name) { ThirdSdk::Instance().logClickBtnEvent(name); };
  h.gameCenterInit = [] { GameCenterManager_old::Instance().Init(); };
  h.reportAchievement = [](const std::string& id, int percent) { GameCenterManager_old::Instance().ReportAchievement(id, percent); };
  h.showLeaderboard = [] { GameCenterManager_old::Instance().ShowLeaderboard(); };
  h.showAchievements = [] { GameCenterManager_old::Instance().ShowAchievements(); };
  h.openRecorder = [](bool on) { VideoRecord::Instance().OpenRecorder(on); };
  // A null node counts as having no switch, so callers need not check it first.
  h.hasRecordSwitch = [](engine::GameObject* node) { return node && node->GetComponentInChildren<VideoRecToggle>() != nullptr; };
  // The result says whether a toggle was found under the node, not which state it ended in: a null
  // node, or one without a toggle, gives false and nothing is called.
  h.flipRecordSwitch = [](engine::GameObject* node) {
    auto* t = node ? node->GetComponentInChildren<VideoRecToggle>() : nullptr;
    if (t) t->OnValueChanged();
    return t != nullptr;
  };
  h.videosDir = [] { return GameplayRecorder::DefaultOutputDir(); };
  return h;
}

}  // namespace wiring
