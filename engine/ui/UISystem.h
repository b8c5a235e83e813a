// Routes pointers and navigation keys to the UI, and knows the screen size the canvases scale
// to. See engine/ui/UI.h.
#pragma once
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/ui/Events.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class UISystem : public System {
 public:
  static UISystem& Instance();
  // Adds the system to the engine if it is not there yet (canvases call it when they wake).
  static void EnsureRegistered();

  const char* Name() const override { return "ui"; }
  // Handles this frame's Input pointer events and navigation keys (runs after the window and
  // the scripted driver fed them, and before the components' Update).
  void PollInput() override;

  // Output size in pixels that canvases scale to (the window's drawable size; offscreen: the
  // target size). Before a window exists it is 1280x720.
  void SetScreenSize(int w, int h);
  Vec2 ScreenSize() const { return _screen; }

  // Routes one pointer event at once (tests, drivers).
  void Dispatch(const PointerEvent& e);
  // Topmost element under a screen point that catches pointers, or null.
  GameObject* Raycast(Vec2 screenPos) const;
  // Screen point at the centre of an element (what a script taps).
  static Vec2 ScreenCenterOf(GameObject* o);

  // Keyboard / remote navigation: arrows move the selection between navigable Selectables of
  // the same canvas, confirm (key 10) presses and releases the selected one. Nothing happens
  // while nothing is selected, so screens that read the arrows themselves are not disturbed.
  void SetSelected(GameObject* o);
  GameObject* selected() const;
  // Drops the confirm press in progress: its release clicks nothing. For screens on which this
  // frame's confirm belonged to something else (a controller's A that took a seat).
  void CancelConfirm();
  // While set, the arrows move only between the Selectables under this object (an overlay over
  // a screen that has buttons of its own). Null: the whole canvas.
  void SetNavigationScope(GameObject* o);
  GameObject* navigationScope() const;
  bool navigationEnabled = true;
  // Called when the arrows move the selection, and when a pointer's click or confirm lands on an
  // interactable Selectable (the game's button click hangs here, so every press sounds).
  std::function<void()> onFeedback;

  // Pixels a pointer must move before a press turns into a drag.
  float dragThreshold = 10.0f;

  // Canvases in draw order (renderer, raycasts).
  std::vector<GameObject*> Canvases() const;
  void ResetForTests();

 private:
  struct PointerState {
    PointerEventData data;
    GameObjectWeak pressed;   // handler object of the press
    GameObjectWeak dragTarget;
    GameObjectWeak hovered;
    bool down = false;
  };
  void SetHovered(PointerState& st, GameObject* handlerObj);
  void Navigate(Vec2 dir);
  void NotifyPress(GameObject* o);
  Vec2 _screen{1280, 720};
  std::map<int, PointerState> _pointers;
  GameObjectWeak _selected;
  GameObjectWeak _confirmPressed;
  GameObjectWeak _scope;
};

// The first object from o up through its parents with a PointerHandler wanting that kind.
enum class HandlerKind { Press, Drag, Scroll };
GameObject* FindHandlerObject(GameObject* o, HandlerKind kind);

}  // namespace engine::ui
