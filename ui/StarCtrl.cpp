// The row of three stars.
#include "ui/StarCtrl.h"

// Lights a row of three stars from a count, finding by name those not already set.
void StarCtrl::Awake() {
  auto* self = gameObject();
  if (!star1) star1 = self->FindDeep("Star1");
  if (!star2) star2 = self->FindDeep("Star2");
  if (!star3) star3 = self->FindDeep("Star3");
}

void StarCtrl::setStarNum(int n) {
  // Lets a call that comes before Awake work too; n = 2 lights the first two.
  if (!star1 && !star2 && !star3 && gameObject()) Awake();
  if (star1) star1->SetActive(n > 0);
  if (star2) star2->SetActive(n > 1);
  if (star3) star3->SetActive(n > 2);
}

int StarCtrl::shownStars() const {
  int n = 0;
  for (auto* s : {star1, star2, star3})
    if (s && s->activeSelf()) ++n;
  return n;
}
