// One round title of the mission strip: a won mark, a lost mark and the round's time.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

class ResaultTitle : public engine::Component {
 public:
  // Set by the layout; any of them may be missing.
  engine::GameObject* Yes = nullptr;
  engine::GameObject* No = nullptr;
  engine::GameObject* timeText = nullptr;  // carries a ui::Text

  void Awake() override;
  // A copy finds its marks again as the children "Yes", "No" and "Time".
  std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<ResaultTitle>(); }

  void SetNone();
  void SetTime(int tm);
  void SetYes(bool isYes);
  bool isYes() const;

  // "12.345s" for 12345 ms.
  static std::string FormatTime(int tm);
  // Fills the numbered places of a language text: "{0}", and "{1:000}" or "{1:D3}" for a number
  // padded with zeros to three digits. "{{" and "}}" stand for braces; a place with no argument
  // stays as written.
  // The language text of key, or fallback when the language data has no such text.
  static std::string TextOr(const std::string& key, const std::string& fallback);
  static std::string FormatText(const std::string& fmt, const std::vector<long long>& args);
};
