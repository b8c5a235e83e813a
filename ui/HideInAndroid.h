// Hides its object when it starts. Despite the name it does so on every platform.
#pragma once
#include "engine/core/Object.h"

class HideInAndroid : public engine::Cloneable<HideInAndroid> {
 public:
  void Start() override;
};
