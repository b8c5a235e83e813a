// Multicast callbacks of the event hubs and screens: any number of subscribers, called in the
// order they subscribed; raising with nobody subscribed does nothing. Subscribing, unsubscribing
// and raising may happen on different threads (the seat hub's energy event is raised on the
// logic thread): once Unsubscribe has returned, that handler is never called again.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class Subscription;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = std::uint64_t;

  Event() : _core(std::make_shared<Core>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Returns an id for Unsubscribe; 0 for an empty handler (nothing subscribed).
  Id Subscribe(Handler h) {
    if (!h) return 0;
    std::lock_guard<std::recursive_mutex> g(_core->lock);
    Id id = ++_core->nextId;
    _core->list.push_back({id, std::make_shared<Handler>(std::move(h))});
    return id;
  }
  // Subscription that ends itself when it goes out of scope (screens keep one per event).
  Subscription Scoped(Handler h);

  void Unsubscribe(Id id) { _core->Remove(id); }

  bool HasSubscribers() const {
    std::lock_guard<std::recursive_mutex> g(_core->lock);
    return !_core->list.empty();
  }
  std::size_t Count() const {
    std::lock_guard<std::recursive_mutex> g(_core->lock);
    return _core->list.size();
  }

  // Calls every subscriber in subscription order. Handlers may subscribe or unsubscribe
  // (themselves or others) while it runs: one removed during the call is skipped, one added is
  // first called by the next Raise. The lock is held while handlers run, so an unsubscribe from
  // another thread waits for a running call to finish.
  void Raise(Args... args) const {
    std::lock_guard<std::recursive_mutex> g(_core->lock);
    auto snapshot = _core->list;
    for (auto& e : snapshot) {
      if (!_core->Contains(e.id)) continue;
      (*e.fn)(args...);
    }
  }
  void operator()(Args... args) const { Raise(args...); }

  void Clear() {
    std::lock_guard<std::recursive_mutex> g(_core->lock);
    _core->list.clear();
  }

 private:
  friend class Subscription;
  struct Entry {
    Id id;
    std::shared_ptr<Handler> fn;
  };
  struct Core {
    mutable std::recursive_mutex lock;
    std::vector<Entry> list;
    Id nextId = 0;
    bool Contains(Id id) const {
      for (auto& e : list)
        if (e.id == id) return true;
      return false;
    }
    void Remove(Id id) {
      std::lock_guard<std::recursive_mutex> g(lock);
      for (auto it = list.begin(); it != list.end(); ++it)
        if (it->id == id) {
          list.erase(it);
          return;
        }
    }
  };
  std::shared_ptr<Core> _core;
};

// Owns one subscription; unsubscribes when destroyed or reset. Outliving the event is safe.
class Subscription {
 public:
  Subscription() = default;
  Subscription(Subscription&& o) noexcept : _remove(std::move(o._remove)) { o._remove = nullptr; }
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      _remove = std::move(o._remove);
      o._remove = nullptr;
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }
  void Reset() {
    if (_remove) {
      auto r = std::move(_remove);
      _remove = nullptr;
      r();
    }
  }
  bool active() const { return static_cast<bool>(_remove); }

 private:
  template <class... A>
  friend class Event;
  explicit Subscription(std::function<void()> remove) : _remove(std::move(remove)) {}
  std::function<void()> _remove;
};

template <class... Args>
Subscription Event<Args...>::Scoped(Handler h) {
  Id id = Subscribe(std::move(h));
  if (id == 0) return Subscription();
  std::weak_ptr<Core> weak = _core;
  return Subscription([weak, id] {
    if (auto c = weak.lock()) c->Remove(id);
  });
}
