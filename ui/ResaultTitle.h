// One round title of the mission strip: a won mark, a lost mark and the round's time.
#pragma once
#include <string>

#include "engine/Object.h"

class ResaultTitle : public engine::Component {
 public:
  // Set by the layout; any of them may be missing.
  engine::GameObject* Yes = nullptr;
  engine::GameObject* No = nullptr;
  engine::GameObject* timeText = nullptr;

  void Awake() override;

  void SetNone();
  void SetTime(int tm);
  void SetYes(bool isYes);
  bool isYes() const;

  // "12.345s" for 12345 ms.
  static std::string FormatTime(int tm);
};
