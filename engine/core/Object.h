// Scene objects and components: the tree the game is built from, and the lifecycle callbacks
// (Awake when the object enters the live scene, Start at the first frame after that, Update every
// frame, OnDestroy when destroyed). Main thread only.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

struct Transform {
  Vec3 localPosition;
  Vec3 localEuler;  // degrees: x pitch, y yaw, z roll
  Vec3 localScale = Vec3::One();
};

class Component {
 public:
  virtual ~Component() = default;
  GameObject* gameObject() const { return _owner; }
  bool enabled = true;
  bool isDestroyed() const { return _destroyed; }
  bool hasStarted() const { return _started; }

  // Lifecycle, overridden as needed.
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDestroy() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  // The application came back after the system had put it aside (minimised, sent to the
  // background).
  virtual void OnApplicationResume() {}
  // The system is putting the application aside (the window minimised, the app sent to the
  // background): a running local match pauses here.
  virtual void OnApplicationPause() {}

  // Deep copy used by Instantiate; components that cannot be copied return null and are
  // left out of the copy.
  virtual std::unique_ptr<Component> Clone() const { return nullptr; }

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* _owner = nullptr;
  bool _awoken = false;
  bool _started = false;
  bool _destroyed = false;
  long long _addedFrame = 0;
};

// A component that places its object on a plane of its own (UI rectangles: canvas space, y up)
// rather than through the transform hierarchy. What moves objects in the world (tweens) moves
// such objects on that plane; the core needs nothing more of the UI toolkit.
class PlaneAnchor : public Component {
 public:
  virtual Vec2 PlanePosition() const = 0;
  virtual void SetPlanePosition(Vec2 p) = 0;
};

// Components that are plain copyable values get Clone() by deriving from Cloneable<Self>.
template <class Self, class Base = Component>
class Cloneable : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Self>(static_cast<const Self&>(*this));
  }
};

using GameObjectPtr = std::shared_ptr<GameObject>;
using GameObjectWeak = std::weak_ptr<GameObject>;

class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  static GameObjectPtr Create(const std::string& name, GameObject* parent = nullptr);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return _name; }
  void SetName(const std::string& n) { _name = n; }

  bool activeSelf() const { return _active; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  Transform transform;
  // World matrix composed from the parents' local transforms.
  Mat4 WorldMatrix() const;
  Vec3 WorldPosition() const;

  GameObject* parent() const { return _parent; }
  int childCount() const { return static_cast<int>(_children.size()); }
  GameObject* GetChild(int i) const;
  const std::vector<GameObjectPtr>& children() const { return _children; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  // Moves this object under newParent (null: detach). Keeps the local transform.
  void SetParent(GameObject* newParent);
  GameObject* AddChild(GameObjectPtr child);

  // Path of child names separated by '/', relative to this object ("Role/Role_3").
  GameObject* Find(const std::string& path) const;
  // Depth-first search of descendants by name.
  GameObject* FindDeep(const std::string& name) const;
  std::string Path() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : _components)
      if (!c->_destroyed)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = true) const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : _children)
      if (includeInactive || ch->_active)
        if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const {
    for (auto& c : _components)
      if (!c->_destroyed)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : _children)
      if (includeInactive || ch->_active) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->_parent)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
  void RemoveComponent(Component* c);

  // Deep copy of this object, its components and children; the copy has no parent.
  GameObjectPtr Clone() const;

  bool isDestroyed() const { return _destroyed; }
  bool isInScene() const { return _inScene; }
  GameObjectWeak Weak() { return weak_from_this(); }
  GameObjectPtr Shared() { return shared_from_this(); }

  // Free-form tag for layouts and tests.
  std::string tag;

 private:
  explicit GameObject(std::string name) : _name(std::move(name)) {}
  friend class Scene;
  friend void DestroyImmediate(GameObject*);
  void AttachComponent(std::unique_ptr<Component> c);
  void EnterScene();
  void DestroyTree();
  void NotifyEnable(bool enable);

  std::string _name;
  bool _active = true;
  bool _inScene = false;
  bool _destroyed = false;
  GameObject* _parent = nullptr;
  std::vector<GameObjectPtr> _children;
  std::vector<std::unique_ptr<Component>> _components;
};

// Destroys the object at the end of the current frame (or at once when no frame runs).
void Destroy(GameObject* obj);
void Destroy(Component* c);
// Destroys the object now: OnDestroy runs for the whole subtree and it leaves its parent.
void DestroyImmediate(GameObject* obj);

// The live scene: a root object whose descendants receive lifecycle callbacks.
class Scene {
 public:
  static GameObject* Root();
  // Path from the root, e.g. "Role/Role_3".
  static GameObject* Find(const std::string& path);
  static GameObject* FindDeep(const std::string& name);
  // Runs Start for components added before this frame, then Update, for active objects.
  static void UpdateAll(long long frame);
  static void LateUpdateAll();
  // OnApplicationResume on every started component of an active object.
  static void ApplicationResumeAll();
  static void ApplicationPauseAll();
  // Frees what Destroy() queued during the frame.
  static void EndOfFrame();
  // Destroys everything (tests start from an empty scene).
  static void Reset();
  static long long CurrentFrame();

 private:
  friend class GameObject;
  friend void Destroy(GameObject*);
  friend void DestroyImmediate(GameObject*);
  static void QueueDestroy(GameObject* obj);
};

}  // namespace engine
