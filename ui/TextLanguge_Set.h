// Binds one on-screen label to one text key and rewrites it whenever the language changes.
#pragma once
#include <string>

#include "engine/core/Object.h"

namespace engine::ui {
class Text;
}

class TextLanguge_Set : public engine::Cloneable<TextLanguge_Set> {
 public:
  TextLanguge_Set() = default;
  explicit TextLanguge_Set(std::string k) : key(std::move(k)) {}
  // A copy (a screen instantiated from its template) subscribes on its own when it starts.
  TextLanguge_Set(const TextLanguge_Set& o) : engine::Cloneable<TextLanguge_Set>(), key(o.key) {}

  std::string key;
  engine::ui::Text* selfText = nullptr;

  void Start() override;
  void OnDestroy() override;
  void setText();

 private:
  int _subscription = 0;
};
