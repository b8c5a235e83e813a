// Experience for a finished match (the amounts are data/Rewards' rules) and the level-up that follows.
#include "ui/Progression.h"

#include "data/DataCenter.h"
#include "data/Rewards.h"
#include "engine/core/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Object.h"
#include "ui/FrontLinks.h"
#include "ui/PopupManager.h"
#include "ui/ViewBits.h"

namespace progression {

namespace {
constexpr double kLevelUpDelay = 1.3;

// A result of "+_+" or an empty one counts as a missing text, so the popup shows the built-in
// English wording instead.
std::string TextOr(const std::string& key, const std::string& fallback) {
  std::string t = frontlink::GetText(key);
  return t == "+_+" || t.empty() ? fallback : t;
}
}  // namespace

int ExpFor(const Outcome& o) {
  switch (o.mode) {
    case GameModel::Multi: return Rewards::SameScreenExp();
    case GameModel::LanServer:
    case GameModel::LanClient:
    case GameModel::Arena: return Rewards::NetworkExp(o.won);
    case GameModel::Single: return Rewards::MissionExp(o.stars, o.won, o.newRecord);
    // Any other mode, such as the BackGround an Outcome starts with, yields 0, and Award then
    // stops before touching the store.
    default: return 0;
  }
}

bool Award(const Outcome& o) {
  const int exp = ExpFor(o);
  if (exp <= 0) return false;
  auto& dc = DataCenter::Instance();
  // Read before SetAddExp, because a level gained shows only as a difference between the two
  // readings.
  const int before = dc.GetLevel();
  dc.SetAddExp(exp);
  const int level = dc.GetLevel();
  engine::Log::Info("progress: +", exp, " experience, level ", level, " ", dc.GetCurExp(), "/", dc.GetMaxExp());
  PopupManager::AddText(viewbits::Format1(TextOr("progress.exp", "+{0} XP"), std::to_string(exp)));
  // Several levels gained at once still give one popup, naming the last: from 3 to 5 it says level
  // 5.
  if (level <= before) return false;
  // After the experience popup has risen out of the way and the results' jingle has played.
  const std::string text = viewbits::Format1(TextOr("progress.levelUp", "Level up! Level {0}"), std::to_string(level));
  engine::PostMain(
      [text] {
        // The text is captured by value because Award has returned by now; a missing sound object
        // leaves only the popup.
        PopupManager::AddText(text);
        if (engine::GameObject* o = engine::Scene::FindDeep("LevelUpSound"))
          if (auto* s = o->GetComponent<engine::AudioSource>()) s->Play();
      },
      kLevelUpDelay);
  return true;
}

}  // namespace progression
