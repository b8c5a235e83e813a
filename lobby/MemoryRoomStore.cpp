// Rooms in this server's memory: a map under one lock, expiries checked on the injected clock.
#include <chrono>
#include <map>
#include <mutex>

#include "lobby/RoomStore.h"

namespace lobby {

// Holds rooms, recently used codes and rate counters in three maps behind one mutex. Create,
// Update, Get and Count each take the lock, let Sweep clear out what has expired and then work on
// what is left. Create and Update tell the listener about a change only after their lock is
// released, since Notify takes the same mutex.
int64_t WallClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

namespace {

class MemoryRoomStore final : public RoomStore {
 public:
  MemoryRoomStore(NowMs now, int tombstoneS) : _now(std::move(now)), _tombstoneMs(int64_t{tombstoneS} * 1000) {}

  StoreStatus Create(const std::string& code, const nlohmann::json& room, int ttlS) override {
    {
      std::lock_guard lock(_mutex);
      Sweep();
      // Sweep may last have run up to a second ago, so the end of a used code's ban is compared
      // again here. The count check comes first so that _used[code] does not insert an entry for
      // an unknown code.
      if (Live(code) || (_used.count(code) && _used[code] > _now())) return StoreStatus::Exists;
      _rooms[code] = Entry{room, _now() + int64_t{ttlS} * 1000};
    }
    Notify(code);
    return StoreStatus::Ok;
  }

  StoreStatus Update(const std::string& code, const Updater& fn) override {
    Change c;
    {
      std::lock_guard lock(_mutex);
      Sweep();
      auto it = Live(code);
      if (!it) {
        fn(nullptr);
        return StoreStatus::Missing;
      }
      nlohmann::json copy = it->room;
      // fn gets a copy, so Keep leaves the stored room as it was even if fn edited it. It runs
      // with _mutex held and must not call back into this store, which would deadlock.
      c = fn(&copy);
      if (c.kind == Change::Kind::Write) {
        *it = Entry{std::move(copy), _now() + int64_t{c.ttlS} * 1000};
      } else if (c.kind == Change::Kind::Delete) {
        _rooms.erase(code);
        _used[code] = _now() + _tombstoneMs;
      }
    }
    if (c.kind != Change::Kind::Keep) Notify(code);
    return StoreStatus::Ok;
  }

  StoreStatus Get(const std::string& code, nlohmann::json* room) override {
    std::lock_guard lock(_mutex);
    Sweep();
    auto it = Live(code);
    if (!it) return StoreStatus::Missing;
    *room = it->room;
    return StoreStatus::Ok;
  }

  long long Count(const std::string& key, int windowS, int add, int* resetS) override {
    std::lock_guard lock(_mutex);
    Sweep();
    const int64_t now = _now();
    const int64_t window = now / (int64_t{windowS} * 1000);
    const int64_t endMs = (window + 1) * int64_t{windowS} * 1000;
    // Windows are aligned to the epoch and the remainder is rounded up to whole seconds: with
    // windowS 60 and now 125500, window is 2, endMs 180000 and *resetS (54500 + 999) / 1000 = 55.
    if (resetS) *resetS = static_cast<int>((endMs - now + 999) / 1000);
    const std::string k = key + "#" + std::to_string(windowS) + "#" + std::to_string(window);
    // A pure read makes no entry, so asking about unknown keys does not grow the map.
    if (add == 0) {
      auto it = _counters.find(k);
      return it == _counters.end() ? 0 : it->second.value;
    }
    auto& c = _counters[k];
    c.expiresMs = endMs;
    return c.value += add;
  }

  void SetOnChange(std::function<void(const std::string&)> fn) override {
    std::lock_guard lock(_mutex);
    _onChange = std::move(fn);
  }
  const char* Kind() const override { return "memory"; }

 private:
  struct Entry {
    nlohmann::json room;
    int64_t expiresMs = 0;
  };
  struct Counter {
    long long value = 0;
    int64_t expiresMs = 0;
  };

  // The pointer leads into _rooms and is good only while the lock is held. A room past its expiry
  // counts as gone even before Sweep removes it.
  Entry* Live(const std::string& code) {
    auto it = _rooms.find(code);
    if (it == _rooms.end() || it->second.expiresMs <= _now()) return nullptr;
    return &it->second;
  }

  // At most once a second: the maps stay bounded by what is live, not by what ever was.
  void Sweep() {
    const int64_t now = _now();
    if (now < _nextSweepMs) return;
    _nextSweepMs = now + 1000;
    for (auto it = _rooms.begin(); it != _rooms.end();) {
      if (it->second.expiresMs <= now) {
        // The ban on an expired room's code runs from the sweep that finds it, not from the moment
        // of expiry.
        _used[it->first] = now + _tombstoneMs;
        it = _rooms.erase(it);
      } else {
        ++it;
      }
    }
    std::erase_if(_used, [now](const auto& kv) { return kv.second <= now; });
    std::erase_if(_counters, [now](const auto& kv) { return kv.second.expiresMs <= now; });
  }

  void Notify(const std::string& code) {
    std::function<void(const std::string&)> fn;
    {
      std::lock_guard lock(_mutex);
      // Copied under the lock and called outside it, so the listener may use the store itself.
      fn = _onChange;
    }
    if (fn) fn(code);
  }

  NowMs _now;
  int64_t _tombstoneMs;
  int64_t _nextSweepMs = 0;
  std::mutex _mutex;
  std::map<std::string, Entry> _rooms;
  std::map<std::string, int64_t> _used;
  std::map<std::string, Counter> _counters;
  std::function<void(const std::string&)> _onChange;
};

}  // namespace

std::unique_ptr<RoomStore> NewMemoryRoomStore(NowMs now, int tombstoneS) {
  return std::make_unique<MemoryRoomStore>(std::move(now), tombstoneS);
}

}  // namespace lobby
