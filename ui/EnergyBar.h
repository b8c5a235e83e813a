// One role's energy bar on the in-match panel: 0 empty, 3 full.
#pragma once
#include "engine/core/Object.h"

class EnergyBar : public engine::Component {
 public:
  engine::GameObject* iBar = nullptr;  // the fill image: child "Fill" unless set
  int iEnergyID = -1;                  // the role whose energy it shows; -1 none
  float _MaxLimit = 3.0f;

  void SetEnergyLevel(int level);
  // The fill amount last set (0..1).
  float fillAmount() const { return _fill; }
  void Awake() override;
  std::unique_ptr<engine::Component> Clone() const override;

 private:
  float _fill = 0;
};
