// The achievements panel of the main menu: one row per achievement (see AchieveItem).
#pragma once
#include "engine/core/Object.h"
#include "ui/Event.h"

class PanelAchieve : public engine::Cloneable<PanelAchieve> {
 public:
  static constexpr int ItemCount = 12;

  void Awake() override;
  void OnDestroy() override;
  // Escape (a remote's back, a controller's B) or the up arrow closes the panel, as its x does.
  void Update() override;
  void show();
  void HideSelf();

  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<PanelAchieve>(); }

 private:
  Event<>::Id _showId = 0;
  long long _shownFrame = -1;  // the key that opened the panel does not also close it
};
