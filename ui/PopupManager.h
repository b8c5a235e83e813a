// Floating text popups: a yellow label on a sliced background that rises and fades in, stays,
// rises further and fades out, then is destroyed (2 s in all). AddText may be called from any
// thread; the label is built on the main thread.
//
// They show in a toast area under the top bar, above the screens' rows and buttons, one slot
// under the other: at most kSlots at once, the others wait their turn in order, so "+20 XP" and
// "Level up!" never land on one another or on the results.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine::ui {
class CanvasGroup;
class Graphic;
}  // namespace engine::ui

class PopupManager : public engine::Component {
 public:
  PopupManager();
  ~PopupManager() override;
  // The live manager (the last one constructed and not yet destroyed), or null.
  static PopupManager* Instance();

  // Posts the building of one popup to the main-thread queue and returns at once. Without a
  // manager in the scene at that frame the text is only logged.
  static void AddText(const std::string& content);

  // The popup animation: from the node's world y, rise 50 while fading in (0.5 s), wait 1 s,
  // rise to 100 while fading out (0.5 s), destroy the node. `group` is the node's canvas group.
  void FlyWithFadeOut(engine::GameObject* node, engine::ui::CanvasGroup* group);
  // The same rise and fade on one graphic, through its colour's alpha; destroys its object.
  void FlyTo(engine::ui::Graphic* graphic);

  // Layout fields: the text's font name and the background sprite name (empty: toolkit default).
  std::string textFont;
  std::string textBgSprite;
  int fontSize = 32;
  static constexpr int kSlots = 2;
  // The toast area: the first slot's top below the canvas's top edge, and the step between slots.
  static constexpr float kTop = 92, kSlotStep = 70;
  engine::Color textColor = engine::Color(1.0f, 0.92f, 0.016f, 1.0f);

  // Texts shown since start (newest last, at most 64); tests and diagnostics read it.
  static std::vector<std::string> History();
  static void ClearHistory();

  // Builds one popup now in a slot of the toast area (main thread); returns its background node.
  engine::GameObject* BuildPopup(const std::string& content, int slot = 0);

  void OnDestroy() override;
  void Update() override;
  // Texts waiting for a slot (tests).
  size_t waiting() const { return _waiting.size(); }

 private:
  void Show(const std::string& content, int slot);
  std::vector<std::string> _waiting;
  engine::GameObjectWeak _slots[kSlots];
};
