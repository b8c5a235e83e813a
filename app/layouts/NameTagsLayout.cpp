// The layer of name tags over the vehicles.
#include "app/layouts/NameTagsLayout.h"

#include <string>

#include "app/layouts/seat/Style.h"
#include "match/RolePalette.h"
#include "ui/NameTags.h"

namespace layouts {

using namespace engine;
using namespace engine::ui;
namespace st = layouts::style;

// Makes the layer with six tags, one for each role id from 1 to 6. Every tag and its leader line
// start inactive and the name starts empty, so the layer shows nothing until tags are filled in
// and switched on.
GameObject* BuildNameTags(GameObject* parent, bool placedByOwner) {
  st::EnsureSprites();
  GameObject* tags = CreateUIObject("NameTags", parent, {0, 0});
  tags->AddComponent<NameTags>()->placedByOwner = placedByOwner;
  for (int id = 1; id <= 6; ++id) {
    GameObject* tag = CreateUIObject("Tag_" + std::to_string(id), tags, {112, 30});
    GameObject* leader = CreateUIObject("Leader", tag, {2, 10});
    // None of the images takes pointer hits, so a tag over the arena does not block what lies
    // under it.
    st::AddImage(leader, "UI/Panel", rolepalette::Light(id))->raycastTarget = false;
    leader->SetActive(false);
    Color back = rolepalette::Dark(id);
    back.a = 0.86f;
    st::AddImage(tag, "UI/Pill", back)->raycastTarget = false;
    GameObject* chip = CreateUIObject("Chip", tag, {24, 24});
    st::Place(chip, {0, 0.5f}, {3, 0});
    st::AddImage(chip, "UI/Round", rolepalette::Main(id))->raycastTarget = false;
    st::Label(chip, "Number", rolepalette::Mark(id), 17, rolepalette::Ink(id), true);
    GameObject* name = st::Label(tag, "Name", "", 18, rolepalette::Light(id), true, {80, 26});
    // The chip covers 3 to 27, so the name starts at 29 and ends at 109 of the tag's 112.
    st::Place(name, {0, 0.5f}, {29, 0});
    name->GetComponent<Text>()->alignment = TextAnchor::MiddleLeft;
    tag->SetActive(false);
  }
  return tags;
}

}  // namespace layouts
