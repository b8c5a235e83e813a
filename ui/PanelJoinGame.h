// A minimal join panel: it can only hide itself.
#pragma once
#include "engine/core/Object.h"

class PanelJoinGame : public engine::Cloneable<PanelJoinGame> {
 public:
  void HideSelf();
};
