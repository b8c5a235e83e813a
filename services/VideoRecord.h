// The on/off signal of the recording panel: the mode menu's switch raises it, the panel follows.
#pragma once
#include <functional>
#include <utility>
#include <vector>

class VideoRecord {
 public:
  // A multicast callback; handlers run in the order they were added.
  template <class... Args>
  class Event {
   public:
    using Handler = std::function<void(Args...)>;
    int Add(Handler h) {
      _handlers.emplace_back(++_next, std::move(h));
      return _next;
    }
    void Remove(int id) {
      for (auto it = _handlers.begin(); it != _handlers.end(); ++it)
        if (it->first == id) {
          _handlers.erase(it);
          return;
        }
    }
    bool HasSubscribers() const { return !_handlers.empty(); }
    void Invoke(Args... a) {
      // A copy: a handler may unsubscribe itself or others.
      auto hs = _handlers;
      for (auto& [id, h] : hs)
        if (h) h(a...);
    }
    void Clear() { _handlers.clear(); }

   private:
    std::vector<std::pair<int, Handler>> _handlers;
    int _next = 0;
  };

  static VideoRecord& Instance();

  // true: show the recording panel.
  Event<bool> EnableRecorderEvent;

  // Raises EnableRecorderEvent when it has subscribers.
  void OpenRecorder(bool isOpen);
};
