// Achievement rows: name, how it is earned, progress from the player's stars and records.
#include "services/AchieveItem.h"

#include <algorithm>

#include "data/DataCenter.h"
#include "data/LanguageData.h"
#include "engine/ui/Graphic.h"
#include "services/GameCenterManager_old.h"

namespace {
// Builds the view of an achievement row and writes it into the row's child objects. Refresh takes
// the item number from its game object's name, Describe turns that number into texts and an earned
// flag from the local records and star counts, and Refresh paints the result dimmed or lit. Text
// fills n into the translated string only when n is above 0.
std::string Text(const char* key, int n) {
  std::string t = LanguageData::Instance().GetText(key, "");
  return n > 0 ? LanguageData::FormatArgs(t, n) : t;
}

std::string Stars(int have, int of) {
  std::string s;
  for (int k = 0; k < of; ++k) s += k < have ? "\xE2\x98\x85" : "\xE2\x98\x86";  // filled, hollow
  return s;
}
}  // namespace

AchieveItem::View AchieveItem::Describe(int i) {
  View v;
  auto& gc = GameCenterManager_old::GetInstance();
  if (i >= 0 && i < 10) {
    // Two items share a level: item 7 gives 7 / 2 + 1 = 4, and being odd it is the perfect one.
    const int level = i / 2 + 1;
    const bool perfect = i % 2 == 1;
    const std::string id = perfect ? gc.MissonPerfectCompleteId(level) : gc.MissonCompleteId(level);
    v.badge = level;
    v.name = Text(perfect ? "achieve.perfect.name" : "achieve.passed.name", level);
    v.what = Text(perfect ? "achieve.perfect.what" : "achieve.passed.what", level);
    v.earned = gc.records().GetAchievementRecordById(id) == GameCenterManager_old::completeAchievement;
    const int need = perfect ? 3 : 2;
    // Stars are looked up from 0, so level 1 asks for 0. The clamp keeps 3 stars on a passed row
    // at 2 of 2, and an earned row shows full whatever the star count says.
    const int stars = v.earned ? need : std::clamp(DataCenter::Instance().GetLevelStarNumByID(level - 1), 0, need);
    v.progress = Stars(stars, need);
    return v;
  }
  // Anything outside 0 to 9 lands here, and all but 11 read as the same-screen match.
  const bool lan = i == 11;
  v.name = Text(lan ? "achieve.lan4.name" : "achieve.local4.name", 0);
  v.what = Text(lan ? "achieve.lan4.what" : "achieve.local4.what", 0);
  v.earned = gc.records().GetAchievementRecordById(std::string(GameCenterManager_old::Prefix) +
                                                   (lan ? "Wifi_Arena_p2" : "Multiplayer_Arena_p2")) >= 100;
  v.progress = v.earned ? "1/1" : "0/1";
  return v;
}

void AchieveItem::Refresh() {
  engine::GameObject* o = gameObject();
  if (!o) return;
  const std::string& name = o->name();
  // Only names of one or two digits pass, because std::stoi throws on text without a number; a row
  // named otherwise keeps its look.
  if (name.empty() || name.size() > 2 || name.find_first_not_of("0123456789") != std::string::npos) return;
  const View v = Describe(std::stoi(name));
  // Locked rows are dimmed, earned ones lit: a fresh profile must not look complete.
  const float alpha = v.earned ? 1.0f : 0.5f;
  // A child that is absent or has no Text component is skipped, so a layout may leave parts out.
  auto set = [&](const char* child, const std::string& text, engine::Color c) {
    if (engine::GameObject* g = o->Find(child))
      if (auto* t = g->GetComponent<engine::ui::Text>()) {
        t->text = text;
        t->color = c;
      }
  };
  const engine::Color light(0.96f, 0.97f, 1.0f, alpha), dim(0.72f, 0.76f, 0.88f, alpha),
      gold(1.0f, 0.80f, 0.26f, v.earned ? 1.0f : 0.6f);
  set("Badge/Text", v.badge > 0 ? std::to_string(v.badge) : "4", light);
  set("Name", v.name, light);
  set("What", v.what, dim);
  set("Stars", v.progress, gold);
  set("State", v.earned ? "\xE2\x9C\x93 " + Text("achieve.earned", 0) : Text("achieve.locked", 0),
      v.earned ? gold : dim);
  if (engine::GameObject* badge = o->Find("Badge"))
    if (auto* img = badge->GetComponent<engine::ui::Image>())
      img->color = v.earned ? engine::Color(1.0f, 0.80f, 0.26f, 0.9f) : engine::Color(1, 1, 1, 0.12f);
}
