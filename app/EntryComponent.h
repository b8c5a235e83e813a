// Entry component of the start scene: brings the services and the match session up (the
// composition root's, so it calls them all directly).
#pragma once
#include "engine/core/Object.h"

class Main : public engine::Component {
 public:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationResume() override;
};
