// The LAN server browser: the hosts announced on the local network, one item each; tap or
// confirm to join.
#pragma once
#include <vector>

#include "engine/Object.h"

class PanelLanServerList : public engine::Component {
 public:
  // Refreshes the shown panel, if any (the LAN client posts this when a new host appears).
  static void UpdateList();
  static bool IsShow();

  engine::GameObject* content = nullptr;
  int curIndex = 0;
  std::vector<engine::GameObject*> servers;

  void Awake() override;
  void OnDestroy() override;

  void show();
  void HideSelf();
  void updateListToView();

 private:
  static PanelLanServerList*& Current();
};
