// Pointer routing: each pointer (mouse or finger) keeps its own pressed, hovered and dragged
// objects, held weakly so a screen destroyed mid-gesture simply drops out.
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

UISystem& UISystem::Instance() {
  static UISystem s;
  return s;
}

// The lookup by type makes repeated calls harmless: the one static instance is added once.
void UISystem::EnsureRegistered() {
  auto& e = Engine::Instance();
  if (!e.GetSystem<UISystem>()) e.AddSystem(&Instance());
}

void UISystem::SetScreenSize(int w, int h) {
  // A zero or negative side leaves the previous size in place, so canvases never scale to an empty
  // screen.
  if (w > 0 && h > 0) _screen = {float(w), float(h)};
}

// Gestures in progress are dropped silently: no handler gets an exit, up or end-drag call.
// dragThreshold keeps its current value.
void UISystem::ResetForTests() {
  _pointers.clear();
  _selected.reset();
  _confirmPressed.reset();
  _scope.reset();
  _screen = {1280, 720};
  navigationEnabled = true;
  onFeedback = nullptr;
}

std::vector<GameObject*> UISystem::Canvases() const {
  std::vector<Canvas*> all;
  if (GameObject* root = Scene::Root()) root->GetComponentsInChildren<Canvas>(all, false);
  std::vector<Canvas*> roots;
  for (auto* c : all) {
    GameObject* o = c->gameObject();
    if (!c->enabled || !o->activeInHierarchy()) continue;
    bool nested = false;
    // A canvas with another canvas anywhere above it is left out, because HitTest already reaches
    // it while walking the outer tree.
    for (GameObject* p = o->parent(); p; p = p->parent())
      if (p->GetComponent<Canvas>()) nested = true;
    if (!nested) roots.push_back(c);
  }
  // Stable, so canvases of equal sortingOrder keep their tree order. With A=0, B=5, C=0 the result
  // is A, C, B, and Raycast, going backwards, tries B first.
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<GameObject*> out;
  for (auto* c : roots) out.push_back(c->gameObject());
  return out;
}

namespace {

// Depth-first, topmost first: later siblings draw over earlier ones, children over parents.
GameObject* HitTest(GameObject* o, Vec2 p, bool clipped) {
  if (!o->activeSelf()) return nullptr;
  auto* rt = o->GetComponent<RectTransform>();
  if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled && !g->blocksRaycasts && !g->ignoreParentGroups) return nullptr;
  // Tested before the children, so content scrolled out of a mask can't be hit even though its own
  // rectangle contains the point.
  if (rt && o->GetComponent<RectMask>() && !rt->ScreenRect().Contains(p)) return nullptr;
  (void)clipped;
  const auto& ch = o->children();
  for (auto it = ch.rbegin(); it != ch.rend(); ++it)
    if (GameObject* hit = HitTest(it->get(), p, clipped)) return hit;
  // The object's own rectangle is tested only after its children and never limits them, so a child
  // sticking out of its parent can still be hit.
  if (rt)
    if (auto* g = o->GetComponent<Graphic>(); g && g->enabled && g->raycastTarget && rt->ScreenRect().Contains(p)) return o;
  return nullptr;
}

// Calls f on each enabled PointerHandler of o. A handler may destroy the object or change its
// components, so every round locks the weak reference again and rechecks the index; the lock also
// keeps the object alive during the call. The count is taken up front, so components appended by a
// handler wait for the next event.
template <class F>
void ForHandlers(GameObject* o, F&& f) {
  if (!o || o->isDestroyed()) return;
  GameObjectWeak w = o->Weak();
  size_t n = o->components().size();
  for (size_t i = 0; i < n; ++i) {
    auto sp = w.lock();
    if (!sp || sp->isDestroyed() || i >= sp->components().size()) return;
    Component* c = sp->components()[i].get();
    if (c->isDestroyed() || !c->enabled) continue;
    if (auto* h = dynamic_cast<PointerHandler*>(c)) f(*h);
  }
}

// Inactive objects count as gone here. The result is a raw pointer that keeps nothing alive, so
// lock again after running handlers that might destroy the object.
GameObject* Lock(const GameObjectWeak& w) {
  auto sp = w.lock();
  return sp && !sp->isDestroyed() && sp->activeInHierarchy() ? sp.get() : nullptr;
}

// The loop doesn't stop at the first match, so the outermost canvas decides the scale. Without
// one, a default Canvas supplies it.
float CanvasScaleOf(GameObject* o) {
  const Canvas* found = nullptr;
  for (GameObject* p = o; p; p = p->parent())
    if (auto* c = p->GetComponent<Canvas>()) found = c;
  if (found) return found->scaleFactor();
  Canvas def;
  return def.scaleFactor();
}

}  // namespace

// Press and drag are looked up separately from the same hit, so a press on a button inside a
// scrolling list can give the button the press and the list the drag.
GameObject* FindHandlerObject(GameObject* o, HandlerKind kind) {
  for (; o; o = o->parent()) {
    bool found = false;
    ForHandlers(o, [&](PointerHandler& h) {
      if ((kind == HandlerKind::Press && h.WantsPress()) || (kind == HandlerKind::Drag && h.WantsDrag()) ||
          (kind == HandlerKind::Scroll && h.WantsScroll()))
        found = true;
    });
    if (found) return o;
  }
  return nullptr;
}

GameObject* UISystem::Raycast(Vec2 p) const {
  auto canvases = Canvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
    if (GameObject* hit = HitTest(*it, p, false)) return hit;
  return nullptr;
}

Vec2 UISystem::ScreenCenterOf(GameObject* o) {
  if (!o) return {};
  return RT(o)->ScreenRect().Center();
}

void UISystem::SetHovered(PointerState& st, GameObject* handlerObj) {
  GameObject* old = Lock(st.hovered);
  if (old == handlerObj) return;
  // Set before the exit calls, so the object being left can already see where the pointer went.
  st.data.hovered = handlerObj;
  if (old) ForHandlers(old, [&](PointerHandler& h) { if (h.WantsPress()) h.OnPointerExit(st.data); });
  st.hovered = handlerObj ? handlerObj->Weak() : GameObjectWeak();
  if (handlerObj) ForHandlers(handlerObj, [&](PointerHandler& h) { if (h.WantsPress()) h.OnPointerEnter(st.data); });
}

void UISystem::Dispatch(const PointerEvent& e) {
  PointerState& st = _pointers[e.id];
  st.data.pointerId = e.id;
  st.data.delta = e.pos - st.data.position;
  st.data.position = e.pos;
  st.data.scroll = e.scroll;
  switch (e.type) {
    case PointerType::Down: {
      GameObject* hit = Raycast(e.pos);
      GameObject* pressObj = FindHandlerObject(hit, HandlerKind::Press);
      GameObject* dragObj = FindHandlerObject(hit, HandlerKind::Drag);
      st.down = true;
      st.data.pressPosition = e.pos;
      // Otherwise this would be the jump from the pointer's last known position, which for a new
      // finger is just the default one.
      st.data.delta = {};
      st.data.dragging = false;
      st.data.eligibleForClick = true;
      st.data.pressed = pressObj;
      st.data.canvasScale = hit ? CanvasScaleOf(hit) : 1.0f;
      // A finger has no move before its press, so hovering here makes OnPointerEnter come before
      // OnPointerDown.
      SetHovered(st, pressObj);
      st.pressed = pressObj ? pressObj->Weak() : GameObjectWeak();
      st.dragTarget = dragObj ? dragObj->Weak() : GameObjectWeak();
      if (pressObj) ForHandlers(pressObj, [&](PointerHandler& h) { if (h.WantsPress()) h.OnPointerDown(st.data); });
      // Locked again because OnPointerDown may have destroyed or hidden the drag target.
      if (GameObject* d = Lock(st.dragTarget))
        ForHandlers(d, [&](PointerHandler& h) { if (h.WantsDrag()) h.OnInitializePotentialDrag(st.data); });
      break;
    }
    case PointerType::Move: {
      SetHovered(st, FindHandlerObject(Raycast(e.pos), HandlerKind::Press));
      if (!st.down) break;
      GameObject* d = Lock(st.dragTarget);
      if (d && !st.data.dragging) {
        // Measured from the press position, not from the last event, so slow movement adds up: at
        // a threshold of 10, an offset of (6, 8) has length 10 and starts the drag.
        Vec2 m = e.pos - st.data.pressPosition;
        if (std::sqrt(m.x * m.x + m.y * m.y) >= dragThreshold) {
          st.data.dragging = true;
          // Reached only with a drag target. Without one, a press may wander off, come back and
          // still click.
          st.data.eligibleForClick = false;
          ForHandlers(d, [&](PointerHandler& h) { if (h.WantsDrag()) h.OnBeginDrag(st.data); });
        }
      }
      if (d && st.data.dragging) ForHandlers(d, [&](PointerHandler& h) { if (h.WantsDrag()) h.OnDrag(st.data); });
      break;
    }
    case PointerType::Up:
    case PointerType::Cancel: {
      if (!st.down) break;
      // A release over another place still belongs to the press it ends.
      GameObject* under = FindHandlerObject(Raycast(e.pos), HandlerKind::Press);
      SetHovered(st, under);
      st.down = false;
      // Lock() isn't used here, because an object hidden during the press must still get its
      // OnPointerUp.
      auto pressedSp = st.pressed.lock();
      GameObject* pressed = pressedSp && !pressedSp->isDestroyed() ? pressedSp.get() : nullptr;
      if (pressed) {
        ForHandlers(pressed, [&](PointerHandler& h) { if (h.WantsPress()) h.OnPointerUp(st.data); });
        if (e.type == PointerType::Up && st.data.eligibleForClick && under == pressed) {
          // Comes before the click handlers, which may destroy the object or turn it off and so
          // silence the feedback.
          NotifyPress(pressed);
          ForHandlers(pressed, [&](PointerHandler& h) { if (h.WantsPress()) h.OnPointerClick(st.data); });
        }
      }
      if (st.data.dragging)
        if (GameObject* d = Lock(st.dragTarget)) ForHandlers(d, [&](PointerHandler& h) { if (h.WantsDrag()) h.OnEndDrag(st.data); });
      st.data.dragging = false;
      st.data.pressed = nullptr;
      st.pressed.reset();
      st.dragTarget.reset();
      // Fingers leave the screen, so nothing stays hovered; the mouse stays where it is.
      if (e.id != 0 || e.type == PointerType::Cancel) SetHovered(st, nullptr);
      // This ends the life of st, so nothing may use it afterwards. The mouse, id 0, keeps its
      // entry and with it the hover state.
      if (e.id != 0) _pointers.erase(e.id);
      break;
    }
    case PointerType::Scroll: {
      if (GameObject* s = FindHandlerObject(Raycast(e.pos), HandlerKind::Scroll))
        ForHandlers(s, [&](PointerHandler& h) { if (h.WantsScroll()) h.OnScroll(st.data); });
      break;
    }
  }
}

void UISystem::NotifyPress(GameObject* o) {
  if (!onFeedback || !o) return;
  auto* s = o->GetComponent<Selectable>();
  if (s && s->enabled && s->IsInteractable()) onFeedback();
}

void UISystem::SetSelected(GameObject* o) { _selected = o ? o->Weak() : GameObjectWeak(); }

// A selected object that is hidden reads as null but isn't forgotten: it is selected again once it
// becomes active.
GameObject* UISystem::selected() const { return Lock(_selected); }

void UISystem::SetNavigationScope(GameObject* o) { _scope = o ? o->Weak() : GameObjectWeak(); }

GameObject* UISystem::navigationScope() const { return Lock(_scope); }

// Handlers still get OnPointerUp, so the element doesn't stay pressed. Clearing the reference
// leaves the later key release with nothing to click.
void UISystem::CancelConfirm() {
  if (GameObject* p = Lock(_confirmPressed)) {
    PointerEventData data;
    data.pointerId = -1;
    data.pressed = p;
    data.position = data.pressPosition = ScreenCenterOf(p);
    ForHandlers(p, [&](PointerHandler& h) { if (h.WantsPress()) h.OnPointerUp(data); });
  }
  _confirmPressed.reset();
}

// Picks the candidate with the lowest score: distance along dir plus twice the sideways offset.
// Going right, an element at (100, 0) scores 100 and beats a nearer one at (60, 30), which scores
// 60 + 2 * 30 = 120.
void UISystem::Navigate(Vec2 dir) {
  GameObject* cur = selected();
  if (!cur) return;
  GameObject* canvas = navigationScope();
  if (!canvas) {
    canvas = cur;
    while (canvas->parent() && !canvas->GetComponent<Canvas>()) canvas = canvas->parent();
  }
  std::vector<Selectable*> all;
  canvas->GetComponentsInChildren<Selectable>(all, false);
  Vec2 from = ScreenCenterOf(cur);
  Selectable* best = nullptr;
  float bestScore = 1e30f;
  for (auto* s : all) {
    GameObject* o = s->gameObject();
    if (o == cur || !s->navigable || !s->IsInteractable()) continue;
    Vec2 d = ScreenCenterOf(o) - from;
    float along = d.x * dir.x + d.y * dir.y;
    // Drops elements behind the current one or level with it; the one pixel of slack absorbs
    // rounding.
    if (along <= 1) continue;
    float across = std::fabs(d.x * dir.y - d.y * dir.x);
    float score = along + 2.0f * across;
    if (score < bestScore) bestScore = score, best = s;
  }
  if (!best) return;
  SetSelected(best->gameObject());
  if (onFeedback) onFeedback();
}

void UISystem::PollInput() {
  for (const auto& e : Input::PointerEvents()) Dispatch(e);
  if (!navigationEnabled) return;
  GameObject* sel = selected();
  if (!sel) return;
  if (Input::GetKeyDown(KeyCode::UpArrow)) Navigate({0, -1});
  else if (Input::GetKeyDown(KeyCode::DownArrow)) Navigate({0, 1});
  else if (Input::GetKeyDown(KeyCode::LeftArrow)) Navigate({-1, 0});
  else if (Input::GetKeyDown(KeyCode::RightArrow)) Navigate({1, 0});
  // Read again because Navigate may have moved the selection; an arrow and confirm in the same
  // frame press the new element.
  sel = selected();
  PointerEventData data;
  data.pointerId = -1;
  if (sel) data.position = data.pressPosition = ScreenCenterOf(sel);
  if (sel && Input::GetKeyDown(KeyCode::Confirm)) {
    data.pressed = sel;
    ForHandlers(sel, [&](PointerHandler& h) { if (h.WantsPress()) h.OnPointerDown(data); });
    // Remembered so that the release reaches this element even if the arrows move the selection
    // meanwhile.
    _confirmPressed = sel->Weak();
  }
  if (Input::GetKeyUp(KeyCode::Confirm)) {
    if (GameObject* p = Lock(_confirmPressed)) {
      data.pressed = p;
      ForHandlers(p, [&](PointerHandler& h) { if (h.WantsPress()) h.OnPointerUp(data); });
      // Checked after OnPointerUp, so moving the selection away, even from that handler, cancels
      // the click.
      if (p == selected()) {
        NotifyPress(p);
        ForHandlers(p, [&](PointerHandler& h) { if (h.WantsPress()) h.OnPointerClick(data); });
      }
    }
    _confirmPressed.reset();
  }
}

}  // namespace engine::ui
