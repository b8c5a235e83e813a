// Achievement rows.
#include "services/AchieveItem.h"

#include <string>

#include "engine/ui/Graphic.h"
#include "services/GameCenterManager_old.h"

void AchieveItem::Refresh() {
  engine::GameObject* o = gameObject();
  if (!o) return;
  const std::string& name = o->name();
  // Accepting only one or two digits also keeps std::stoi from throwing; any other name leaves the
  // texts untouched. Row "7" gives level 4 with three stars, row "6" the same level merely
  // completed.
  if (name.empty() || name.size() > 2 || name.find_first_not_of("0123456789") != std::string::npos) return;
  int i = std::stoi(name);
  int level = i / 2 + 1;
  bool perfect = i % 2 == 1;
  auto set = [&](const char* child, const std::string& text) {
    if (engine::GameObject* c = o->Find(child))
      if (auto* t = c->GetComponent<engine::ui::Text>()) t->text = text;
  };
  auto& gc = GameCenterManager_old::GetInstance();
  std::string id = perfect ? gc.MissonPerfectCompleteId(level) : gc.MissonCompleteId(level);
  // The tick needs the exact value 999, so partial progress such as 99 shows none.
  bool done = gc.records().GetAchievementRecordById(id) == GameCenterManager_old::completeAchievement;
  set("Badge/Text", std::to_string(level));
  set("Stars", perfect ? "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85" : "\xE2\x98\x85\xE2\x98\x85");
  set("State", done ? "\xE2\x9C\x93" : "");
}
