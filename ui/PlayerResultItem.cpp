// One row of the ranking.
#include "ui/PlayerResultItem.h"

#include <string>

#include "engine/ui/Graphic.h"
#include "ui/ResaultTitle.h"
#include "ui/ViewBits.h"

using namespace engine;

// Fills one ranking row from the values handed to it. Resolve looks up the child objects that
// aren't set yet, and SetData and SetPlayer both call it first, so either may run before the
// other. SetPortrait does its own lookup. Children absent from the layout are skipped.
void PlayerResultItem::Resolve() {
  auto* self = gameObject();
  if (!self) return;
  if (!textIndex) textIndex = self->FindDeep("TextIndex");
  if (!textDate) textDate = self->FindDeep("TextDate");
  if (!head) head = self->FindDeep("Head");
  if (!winner) winner = self->FindDeep("Winner");
}

void PlayerResultItem::SetData(int rank, int lifeTimeMs, Color color) {
  Resolve();
  if (textIndex)
    if (auto* t = textIndex->GetComponent<ui::Text>()) t->SetText(std::to_string(rank));
  auto* date = textDate ? textDate->GetComponent<ui::Text>() : nullptr;
  // The winner's own time is the match's length: not a survival time to rank by, so it stands
  // apart from the time column, named for what it is.
  std::string lasted;
  // The first row shows the winner mark and leaves the time column blank; its time goes into the
  // separate label, and only if above zero. Other ranks put their time in the column, even when it
  // is 0.
  if (rank == 1) {
    if (winner) winner->SetActive(true);
    if (date) {
      date->SetText("");
      date->color = WinnerTimeColor();
    }
    if (lifeTimeMs > 0)
      lasted = viewbits::Format1(ResaultTitle::TextOr("result.lasted", "Lasted {0}"), ResaultTitle::FormatTime(lifeTimeMs));
  } else {
    if (winner) winner->SetActive(false);
    if (date) date->SetText(ResaultTitle::FormatTime(lifeTimeMs));
  }
  if (GameObject* o = gameObject() ? gameObject()->FindDeep("TextLasted") : nullptr) {
    if (auto* t = o->GetComponent<ui::Text>()) t->SetText(lasted);
    // The label is active only with text in it, so a reused row doesn't keep an old winner's time.
    o->SetActive(!lasted.empty());
  }
  if (head)
    if (auto* img = head->GetComponent<ui::Image>()) img->color = color;
}

void PlayerResultItem::SetPlayer(const std::string& name, const std::string& hero, const std::string& number, bool isYou,
                                 const std::string& wins) {
  Resolve();
  GameObject* self = gameObject();
  // Empty strings are written too, which clears whatever the template or an earlier call left in
  // the label.
  auto set = [self](const char* child, const std::string& text) {
    if (GameObject* o = self->FindDeep(child))
      if (auto* t = o->GetComponent<ui::Text>()) t->SetText(text);
  };
  set("TextName", name);
  set("TextHero", hero);
  set("TextWins", wins);
  if (head)
    if (GameObject* n = head->Find("Number"))
      if (auto* t = n->GetComponent<ui::Text>()) t->SetText(number);
  if (GameObject* you = self->FindDeep("You")) you->SetActive(isYou);
}

// Shows the picture, or hides the portrait object when it is null.
void PlayerResultItem::SetPortrait(ui::SpritePtr picture) {
  GameObject* self = gameObject();
  GameObject* o = self ? self->FindDeep("Portrait") : nullptr;
  if (!o) return;
  if (auto* img = o->GetComponent<ui::Image>()) img->sprite = picture;
  o->SetActive(picture != nullptr);
}
