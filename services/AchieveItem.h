// One row of the achievements panel (part of its layout): item i stands for level i / 2 + 1,
// completed (even i) or completed with three stars (odd i), and shows a tick once the local
// record holds the achievement as complete.
#pragma once
#include "engine/core/Object.h"

class AchieveItem : public engine::Cloneable<AchieveItem> {
 public:
  void Awake() override { Refresh(); }
  void OnEnable() override { Refresh(); }
  void Refresh();
};
