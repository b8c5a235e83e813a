// Pointer events of the UI and listener lists that code subscribes to. See engine/ui/UI.h.
#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

// A list of listeners. AddListener returns a handle for RemoveListener. Invoke calls a
// snapshot, so listeners may add or remove listeners (or destroy the sender) while it runs.
template <class... Args>
class UIEvent {
 public:
  using Fn = std::function<void(Args...)>;
  int AddListener(Fn f) {
    _items.push_back({++_next, std::move(f)});
    return _next;
  }
  void RemoveListener(int handle) {
    for (size_t i = 0; i < _items.size(); ++i)
      if (_items[i].first == handle) { _items.erase(_items.begin() + i); return; }
  }
  void RemoveAllListeners() { _items.clear(); }
  size_t listenerCount() const { return _items.size(); }
  void Invoke(Args... args) const {
    auto copy = _items;
    for (auto& it : copy)
      if (it.second) it.second(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  std::vector<std::pair<int, Fn>> _items;
  int _next = 0;
};

struct PointerEventData {
  int pointerId = 0;       // 0 the mouse, touches 1.. (engine::PointerEvent::id)
  Vec2 position;           // screen pixels, top-left origin
  Vec2 pressPosition;      // where the press began
  Vec2 delta;              // movement since the last event, screen pixels
  float scroll = 0;        // wheel steps (positive: away from the user / up)
  GameObject* pressed = nullptr;  // object that received the press (null if none)
  GameObject* hovered = nullptr;  // object under the pointer now
  bool dragging = false;
  bool eligibleForClick = true;   // cleared once a drag starts
  float canvasScale = 1;          // screen pixels per canvas unit of the pressed object's canvas
};

// Implemented by components that react to pointers. The UI finds, for each event, the first
// object from the hit element up through its parents that has a handler for that kind of
// event (press/click go to the same handler: the pressed one), so a label inside a button
// lets the button take the press. The release always reaches the object that took the press,
// wherever the pointer is then; OnPointerClick follows only when it is released over it.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual bool WantsPress() const { return false; }   // down/up/click/enter/exit
  virtual bool WantsDrag() const { return false; }    // potential/begin/drag/end
  virtual bool WantsScroll() const { return false; }
  virtual void OnPointerEnter(PointerEventData&) {}
  virtual void OnPointerExit(PointerEventData&) {}
  virtual void OnPointerDown(PointerEventData&) {}
  virtual void OnPointerUp(PointerEventData&) {}
  virtual void OnPointerClick(PointerEventData&) {}
  virtual void OnInitializePotentialDrag(PointerEventData&) {}
  virtual void OnBeginDrag(PointerEventData&) {}
  virtual void OnDrag(PointerEventData&) {}
  virtual void OnEndDrag(PointerEventData&) {}
  virtual void OnScroll(PointerEventData&) {}
};

}  // namespace engine::ui
