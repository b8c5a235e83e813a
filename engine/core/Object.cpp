// Scene tree and component lifecycle.
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Holds the live tree of game objects and drives component callbacks through one process-wide
// state. UpdateAll opens a frame, LateUpdateAll follows, and EndOfFrame carries out queued
// destructions, frees what was kept back and closes the frame. Each pass walks a snapshot of owner
// and component pairs and rechecks every pair before calling it, so callbacks may add, move or
// destroy things. Removal therefore has two steps: objects and components are marked and unlinked
// first, and their memory goes at the end of the frame.
struct SceneState {
  GameObjectPtr root;
  std::vector<GameObjectPtr> pendingDestroy;  // Destroy(): freed at end of frame
  std::vector<GameObjectPtr> graveyard;       // DestroyImmediate(): kept alive until end of frame
  std::vector<Component*> pendingComponentDestroy;
  long long frame = 0;
  bool inFrame = false;
};
SceneState& S() {
  static SceneState s;
  return s;
}
}  // namespace

GameObjectPtr GameObject::Create(const std::string& name, GameObject* parent) {
  GameObjectPtr g(new GameObject(name));
  if (parent) parent->AddChild(g);
  return g;
}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->_parent)
    if (!o->_active) return false;
  return true;
}

void GameObject::NotifyEnable(bool enable) {
  if (!_inScene) return;
  for (auto& c : _components)
    if (!c->_destroyed && c->_awoken) enable ? c->OnEnable() : c->OnDisable();
  // An inactive child already counted as inactive, so nothing changes for it or its subtree.
  for (auto& ch : _children)
    if (ch->_active) ch->NotifyEnable(enable);
}

void GameObject::SetActive(bool active) {
  if (_active == active) return;
  bool wasActive = activeInHierarchy();
  _active = active;
  bool nowActive = activeInHierarchy();
  // Under an inactive parent both values are false, so flipping the flag there calls nothing.
  if (wasActive != nowActive) NotifyEnable(nowActive);
}

Mat4 GameObject::WorldMatrix() const {
  Mat4 local = Mat4::Translate(transform.localPosition) * Mat4::Rotate(transform.localEuler) *
               Mat4::Scale(transform.localScale);
  // Parent times local, so the object's own scale, rotation and translation apply before those of
  // its ancestors.
  return _parent ? _parent->WorldMatrix() * local : local;
}

Vec3 GameObject::WorldPosition() const { return WorldMatrix().TransformPoint(Vec3()); }

GameObject* GameObject::GetChild(int i) const {
  if (i < 0 || i >= static_cast<int>(_children.size())) return nullptr;
  return _children[i].get();
}

int GameObject::SiblingIndex() const {
  if (!_parent) return 0;
  auto& v = _parent->_children;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].get() == this) return static_cast<int>(i);
  return 0;
}

void GameObject::SetSiblingIndex(int index) {
  if (!_parent) return;
  auto& v = _parent->_children;
  int cur = SiblingIndex();
  // Holds a reference of its own, since the erase drops the parent's.
  GameObjectPtr self = v[cur];
  v.erase(v.begin() + cur);
  // The index counts positions after removal: in A, B, C, moving A to 2 leaves B, C and gives B,
  // C, A. An index of 9 is clamped to the same place.
  index = std::clamp(index, 0, static_cast<int>(v.size()));
  v.insert(v.begin() + index, self);
}

void GameObject::SetParent(GameObject* newParent) {
  // The object must already be owned by a shared pointer. This reference keeps it alive between
  // leaving the old parent and joining the new one.
  GameObjectPtr self = shared_from_this();
  if (_parent) {
    auto& v = _parent->_children;
    v.erase(std::remove(v.begin(), v.end(), self), v.end());
    _parent = nullptr;
  }
  if (newParent) {
    newParent->_children.push_back(self);
    _parent = newParent;
    // Leaving a parent does not clear _inScene, so an object that was in the scene before is not
    // entered again.
    if (newParent->_inScene && !_inScene) EnterScene();
  }
}

GameObject* GameObject::AddChild(GameObjectPtr child) {
  if (!child) return nullptr;
  child->SetParent(this);
  return child.get();
}

GameObject* GameObject::Find(const std::string& path) const {
  const GameObject* cur = this;
  size_t pos = 0;
  while (cur && pos <= path.size()) {
    size_t slash = path.find('/', pos);
    std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    // Empty parts are skipped, so "/Role//Role_3" finds the same object as "Role/Role_3".
    if (!part.empty()) {
      const GameObject* next = nullptr;
      for (auto& ch : cur->_children)
        if (!ch->_destroyed && ch->_name == part) { next = ch.get(); break; }
      cur = next;
    }
    if (slash == std::string::npos) break;
    pos = slash + 1;
  }
  return const_cast<GameObject*>(cur == this && path.empty() ? nullptr : cur);
}

GameObject* GameObject::FindDeep(const std::string& name) const {
  for (auto& ch : _children) {
    if (ch->_destroyed) continue;
    if (ch->_name == name) return ch.get();
    if (auto* f = ch->FindDeep(name)) return f;
  }
  return nullptr;
}

std::string GameObject::Path() const {
  // The root's name is left out, so the result suits Scene::Find, which starts at the root.
  if (!_parent || _parent == S().root.get()) return _name;
  return _parent->Path() + "/" + _name;
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
  c->_owner = this;
  c->_addedFrame = S().frame;
  Component* raw = c.get();
  _components.push_back(std::move(c));
  if (_inScene) {
    // Set before the call so that an EnterScene loop still running over this object does not
    // awaken the component again.
    raw->_awoken = true;
    raw->Awake();
  }
}

void GameObject::RemoveComponent(Component* c) {
  for (auto it = _components.begin(); it != _components.end(); ++it)
    if (it->get() == c) {
      if (!c->_destroyed) {
        c->_destroyed = true;
        if (c->_awoken) c->OnDestroy();
      }
      // Freed at end of frame so a running update loop never sees freed memory.
      S().pendingComponentDestroy.push_back(c);
      // Ownership passes to the pending list; without the release, the erase would delete the
      // component here.
      it->release();
      _components.erase(it);
      return;
    }
}

void GameObject::EnterScene() {
  _inScene = true;
  long long f = S().frame;
  // Components added while Awake runs are awoken by AttachComponent itself.
  for (size_t i = 0; i < _components.size(); ++i) {
    Component* c = _components[i].get();
    if (!c->_awoken && !c->_destroyed) {
      // Stamped anew on entry, so Start waits for a later frame even if the component was added
      // long before.
      c->_addedFrame = f;
      c->_awoken = true;
      c->Awake();
    }
  }
  for (size_t i = 0; i < _children.size(); ++i) _children[i]->EnterScene();
}

void GameObject::DestroyTree() {
  if (_destroyed) return;
  // Marked before descending, so a nested call on the same object returns at once. Children get
  // OnDestroy before their parent's components.
  _destroyed = true;
  for (size_t i = 0; i < _children.size(); ++i) _children[i]->DestroyTree();
  for (size_t i = 0; i < _components.size(); ++i) {
    Component* c = _components[i].get();
    if (!c->_destroyed) {
      c->_destroyed = true;
      if (c->_awoken) c->OnDestroy();
    }
  }
}

GameObjectPtr GameObject::Clone() const {
  GameObjectPtr g(new GameObject(_name));
  g->_active = _active;
  g->transform = transform;
  g->tag = tag;
  for (auto& c : _components) {
    if (c->_destroyed) continue;
    if (auto copy = c->Clone()) {
      copy->_owner = g.get();
      // A copied component brings its source's flags along; left set, they would keep Awake and
      // Start from running on the copy.
      copy->_awoken = copy->_started = copy->_destroyed = false;
      g->_components.push_back(std::move(copy));
    }
  }
  for (auto& ch : _children) {
    if (ch->_destroyed) continue;
    GameObjectPtr cc = ch->Clone();
    cc->_parent = g.get();
    g->_children.push_back(cc);
  }
  return g;
}

void Destroy(GameObject* obj) {
  if (!obj || obj->isDestroyed()) return;
  if (!S().inFrame) {
    DestroyImmediate(obj);
    return;
  }
  Scene::QueueDestroy(obj);
}

void Destroy(Component* c) {
  if (c && c->gameObject()) c->gameObject()->RemoveComponent(c);
}

void DestroyImmediate(GameObject* obj) {
  if (!obj || obj->isDestroyed()) return;
  GameObjectPtr keep = obj->Shared();
  // Runs before detaching, so OnDestroy can still reach the parent.
  obj->DestroyTree();
  obj->SetParent(nullptr);
  // A callback may destroy its own object; this reference keeps the memory valid until the list is
  // cleared.
  S().graveyard.push_back(keep);
}

void Scene::QueueDestroy(GameObject* obj) { S().pendingDestroy.push_back(obj->Shared()); }

GameObject* Scene::Root() {
  auto& s = S();
  if (!s.root) {
    s.root.reset(new GameObject("Scene"));
    s.root->_inScene = true;
  }
  return s.root.get();
}

GameObject* Scene::Find(const std::string& path) { return Root()->Find(path); }
GameObject* Scene::FindDeep(const std::string& name) { return Root()->FindDeep(name); }
long long Scene::CurrentFrame() { return S().frame; }

namespace {
void Collect(GameObject* o, std::vector<std::pair<GameObjectPtr, Component*>>& out) {
  // An inactive or destroyed object cuts off its whole subtree.
  if (!o->activeSelf() || o->isDestroyed()) return;
  GameObjectPtr keep = o->Shared();
  for (auto& c : o->components()) out.emplace_back(keep, c.get());
  for (auto& ch : o->children()) Collect(ch.get(), out);
}
bool Live(const std::pair<GameObjectPtr, Component*>& e) {
  // The component may have been removed from its object during this pass.
  for (auto& c : e.first->components())
    if (c.get() == e.second) return !e.second->isDestroyed() && !e.first->isDestroyed() && e.first->activeInHierarchy();
  return false;
}
}  // namespace

namespace {
using Entries = std::vector<std::pair<GameObjectPtr, Component*>>;
// One callback on every started, enabled component of an active object; a throwing component is
// logged and the others still run.
template <class F>
void ForEachStarted(const Entries& list, const char* what, F call) {
  for (auto& e : list) {
    Component* c = e.second;
    if (!Live(e) || !c->enabled || !c->hasStarted()) continue;
    try {
      call(c);
    } catch (const std::exception& ex) {
      Log::Write(LogType::Exception, std::string(what) + ": " + ex.what(), StackTrace());
    }
  }
}
Entries CollectAll() {
  Entries list;
  list.reserve(256);
  Collect(Scene::Root(), list);
  return list;
}
}  // namespace

void Scene::UpdateAll(long long frame) {
  auto& s = S();
  s.frame = frame;
  s.inFrame = true;
  Entries list = CollectAll();
  for (auto& e : list) {
    Component* c = e.second;
    // A component awoken during frame 7 carries 7, is skipped while frame is 7, and starts in
    // frame 8.
    if (!Live(e) || !c->enabled || c->_started || !c->_awoken || c->_addedFrame >= frame) continue;
    // Set before the call, so a Start that throws is not retried and Update still follows.
    c->_started = true;
    try {
      c->Start();
    } catch (const std::exception& ex) {
      Log::Write(LogType::Exception, std::string("Start: ") + ex.what(), StackTrace());
    }
  }
  // Reuses the list from before the Start calls, so objects created in them wait for the next
  // frame.
  ForEachStarted(list, "Update", [](Component* c) { c->Update(); });
}

void Scene::LateUpdateAll() { ForEachStarted(CollectAll(), "LateUpdate", [](Component* c) { c->LateUpdate(); }); }

void Scene::ApplicationPauseAll() {
  ForEachStarted(CollectAll(), "OnApplicationPause", [](Component* c) { c->OnApplicationPause(); });
}

void Scene::ApplicationResumeAll() {
  ForEachStarted(CollectAll(), "OnApplicationResume", [](Component* c) { c->OnApplicationResume(); });
}

void Scene::EndOfFrame() {
  auto& s = S();
  // Destroy() during OnDestroy of another object lands in the next round of this loop.
  while (!s.pendingDestroy.empty()) {
    // Moved out because OnDestroy may queue more objects while this batch is being walked. An
    // object queued twice is ignored the second time.
    auto list = std::move(s.pendingDestroy);
    s.pendingDestroy.clear();
    for (auto& g : list) DestroyImmediate(g.get());
  }
  s.graveyard.clear();
  for (Component* c : s.pendingComponentDestroy) delete c;
  s.pendingComponentDestroy.clear();
  // Cleared last, so Destroy calls made by the callbacks above are queued rather than run at once.
  s.inFrame = false;
}

void Scene::Reset() {
  auto& s = S();
  if (s.root) {
    // A copy of the list, because each DestroyImmediate erases its object from the root's own
    // children.
    auto kids = s.root->children();
    for (auto& k : kids) DestroyImmediate(k.get());
  }
  s.pendingDestroy.clear();
  s.graveyard.clear();
  for (Component* c : s.pendingComponentDestroy) delete c;
  s.pendingComponentDestroy.clear();
  s.inFrame = false;
  s.frame = 0;
}

}  // namespace engine
