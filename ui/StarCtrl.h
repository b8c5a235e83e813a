// A row of three stars showing how many rounds of a mission were won.
#pragma once
#include <memory>

#include "engine/core/Object.h"

class StarCtrl : public engine::Cloneable<StarCtrl> {
 public:
  engine::GameObject* star1 = nullptr;
  engine::GameObject* star2 = nullptr;
  engine::GameObject* star3 = nullptr;

  void Awake() override;
  // A copy finds its stars again as the children "Star1".."Star3" (anywhere below it).
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<StarCtrl>(); }

  void setStarNum(int n);
  // Stars currently lit (tests and diagnostics).
  int shownStars() const;
};
