// The main menu: the player's level, experience and gold, the mode grid, and the sub-panels
// (missions, shop, leaderboard, achievements, LAN list, settings) that show on the menu hub's
// events.
#pragma once
#include <memory>

#include "engine/core/Object.h"
#include "ui/Event.h"

class PanelMain_new : public engine::Component {
 public:
  engine::GameObject* panelGameModel = nullptr;  // the mode grid (child "GameModel")
  engine::GameObject* levelText = nullptr;       // "Info/Level"
  engine::GameObject* goldText = nullptr;        // "Info/Gold"
  engine::GameObject* expText = nullptr;         // "Info/LoadingBar/Exp"
  engine::GameObject* fillBar = nullptr;         // "Info/LoadingBar/Fill"
  engine::GameObject* curHead = nullptr;         // "Info/Head"

  void showGameModel(bool isShow = true);
  void setInfoData();
  // Rewrites every label of the menu that names its text key in its tag ("lang:menu.multi").
  void ApplyLanguage();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<PanelMain_new>(); }

 private:
  Subscription _gridSub, _infoSub;
  int _langSub = 0;
};
