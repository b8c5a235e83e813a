// One row of the ranking.
#include "ui/PlayerResultItem.h"

#include <string>

#include "engine/ui/Graphic.h"
#include "ui/ResaultTitle.h"

using namespace engine;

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
  if (rank == 1) {
    if (winner) winner->SetActive(true);
    if (date) {
      date->SetText("");
      date->color = WinnerTimeColor();
    }
  } else {
    if (winner) winner->SetActive(false);
    if (date) date->SetText(ResaultTitle::FormatTime(lifeTimeMs));
  }
  if (head)
    if (auto* img = head->GetComponent<ui::Image>()) img->color = color;
}

void PlayerResultItem::SetPlayer(const std::string& name, const std::string& hero, const std::string& number, bool isYou,
                                 const std::string& wins) {
  Resolve();
  GameObject* self = gameObject();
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
