// Energy bar.
#include "ui/EnergyBar.h"

#include "ui/ViewBits.h"

void EnergyBar::SetEnergyLevel(int level) {
  // A limit of zero or less gives 0 instead of dividing; level 2 of 3 gives about 0.67.
  _fill = _MaxLimit > 0 ? static_cast<float>(level) / _MaxLimit : 0.0f;
  viewbits::SetFill(iBar, _fill);
}

void EnergyBar::Awake() {
  if (!iBar) iBar = gameObject()->FindDeep("Fill");
}

// iBar stays null in the copy, so its own Awake looks up its own "Fill".
std::unique_ptr<engine::Component> EnergyBar::Clone() const {
  auto c = std::make_unique<EnergyBar>();
  c->iEnergyID = iEnergyID;
  c->_MaxLimit = _MaxLimit;
  c->_fill = _fill;
  return c;
}
