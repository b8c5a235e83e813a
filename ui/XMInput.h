// The television remote: its arrows and centre key drive the device's own role ("Role/Role_3").
// A component of the main scene. (The desktop seat keys and controllers are read by the in-match
// panel, which knows which seats have controls.)
#pragma once
#include "engine/core/Input.h"
#include "engine/core/Object.h"

class XMInput : public engine::Cloneable<XMInput> {
 public:
  int DPAD_CENTER = engine::KeyCode::Confirm;  // the remote's confirm key

  void Update() override;
  // The remote's rule, one command per frame at most; true when it issued one.
  bool ReadRemote();
};
