// A multicast callback: subscribers are called in subscription order when the event is raised.
// Subscribing returns an id for unsubscribing; raising with no subscriber does nothing.
// A subscriber may unsubscribe (itself or others) while the event is being raised.
#pragma once
#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class MulticastEvent {
 public:
  using Handler = std::function<void(Args...)>;
  int Add(Handler h) {
    int id = ++_nextId;
    _handlers.push_back({id, std::move(h)});
    return id;
  }
  void Remove(int id) {
    for (auto& e : _handlers)
      if (e.first == id) e.second = nullptr;
    if (_raising == 0) Compact();
  }
  bool HasSubscribers() const {
    for (auto& e : _handlers)
      if (e.second) return true;
    return false;
  }
  int Count() const {
    int n = 0;
    for (auto& e : _handlers) n += e.second ? 1 : 0;
    return n;
  }
  void Invoke(Args... args) {
    ++_raising;
    // Handlers added while raising wait for the next raise.
    size_t n = _handlers.size();
    for (size_t i = 0; i < n; ++i) {
      Handler h = _handlers[i].second;
      if (h) h(args...);
    }
    if (--_raising == 0) Compact();
  }
  void Clear() {
    for (auto& e : _handlers) e.second = nullptr;
    if (_raising == 0) Compact();
  }

 private:
  void Compact() {
    std::vector<std::pair<int, Handler>> keep;
    for (auto& e : _handlers)
      if (e.second) keep.push_back(std::move(e));
    _handlers.swap(keep);
  }
  std::vector<std::pair<int, Handler>> _handlers;
  int _nextId = 0;
  int _raising = 0;
};
