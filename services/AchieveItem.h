// One row of the achievements panel (part of its layout): item i stands for mission i / 2 + 1
// passed (even i) or won in all three rounds (odd i) for i below 10; item 10 is a same-screen
// match of four, item 11 a LAN match of four or more. It shows the achievement's name, what earns
// it, the progress towards it, and a dimmed, locked look until the local record holds it earned.
#pragma once
#include <string>

#include "engine/core/Object.h"

class AchieveItem : public engine::Cloneable<AchieveItem> {
 public:
  static constexpr int Count = 12;

  struct View {
    int badge = 0;        // the mission's number, 0 for the match achievements
    std::string name, what, progress;
    bool earned = false;
  };
  // What item i shows now, in the current language.
  static View Describe(int i);

  void Awake() override { Refresh(); }
  void OnEnable() override { Refresh(); }
  void Refresh();
};
