// Rooms in Redis: a JSON string per code with an expiry, changed under WATCH, and a published
// note on every change so each server sharing the store can wake its waiting polls.
#include "engine/core/Log.h"
#include "engine/store/Redis.h"
#include "lobby/RoomStore.h"

namespace lobby {
namespace {

// Stores rooms, used codes and counters as Redis keys under one prefix and leaves their expiry to
// Redis. Create and Update do their reads inside a transaction callback that returns the commands
// to commit, with a PUBLISH beside each create, write or delete the caller asked for. The listener
// is reached only through the subscription made in Start, which also brings back this server's own
// changes. Error replies in the store's methods are logged and become Unavailable, or -1 from
// Count.
const std::string PREFIX = "wb:lobby:";
const std::string CHANNEL = PREFIX + "changed:";

class RedisRoomStore final : public RoomStore {
 public:
  RedisRoomStore(engine::RedisAddress address, int tombstoneS)
      : _redis(std::move(address)), _tombstoneS(tombstoneS) {}

  bool Start(std::string* error) {
    if (!_redis.Connect(error)) return false;
    engine::RedisReply pong = _redis.Command({"PING"});
    if (pong.IsError()) {
      if (error) *error = "redis: " + pong.str;
      return false;
    }
    // One pattern covers all codes, and what follows CHANNEL in the channel name is the code. The
    // listener is copied under the lock and called without it, so it does not hold up SetOnChange.
    _redis.Subscribe(CHANNEL + "*", [this](const std::string& channel, const std::string&) {
      std::function<void(const std::string&)> fn;
      {
        std::lock_guard lock(_mutex);
        fn = _onChange;
      }
      if (fn && channel.size() > CHANNEL.size()) fn(channel.substr(CHANNEL.size()));
    });
    return true;
  }

  StoreStatus Create(const std::string& code, const nlohmann::json& room, int ttlS) override {
    StoreStatus status = StoreStatus::Ok;
    engine::RedisReply r = _redis.Transaction({RoomKey(code), UsedKey(code)}, [&](engine::Redis& redis) {
      // The callback may run again after a conflict, so what an earlier run left in status is
      // cleared first.
      status = StoreStatus::Ok;
      engine::RedisReply used = redis.Command({"EXISTS", RoomKey(code), UsedKey(code)});
      if (used.IsError()) {
        status = StoreStatus::Unavailable;
        return std::vector<std::vector<std::string>>{};
      }
      // EXISTS counts how many of the two keys are there, 0 to 2, and either one blocks the code.
      // Both are handed to Transaction as watched keys, so one that appears before the commit
      // cannot be overlooked.
      if (used.integer > 0) {
        status = StoreStatus::Exists;
        return std::vector<std::vector<std::string>>{};
      }
      return std::vector<std::vector<std::string>>{
          {"SET", RoomKey(code), room.dump(), "EX", std::to_string(ttlS)},
          {"PUBLISH", CHANNEL + code, "created"}};
    });
    if (r.IsError()) return Unavailable(r);
    return status;
  }

  StoreStatus Update(const std::string& code, const Updater& fn) override {
    StoreStatus status = StoreStatus::Ok;
    engine::RedisReply r = _redis.Transaction({RoomKey(code)}, [&](engine::Redis& redis) {
      status = StoreStatus::Ok;
      engine::RedisReply got = redis.Command({"GET", RoomKey(code)});
      std::vector<std::vector<std::string>> out;
      if (got.IsError()) {
        status = StoreStatus::Unavailable;
        return out;
      }
      if (got.IsNil()) {
        status = StoreStatus::Missing;
        fn(nullptr);
        return out;
      }
      // The last argument turns exceptions off: text that is not JSON yields a discarded value,
      // tested below.
      nlohmann::json room = nlohmann::json::parse(got.str, nullptr, false);
      if (room.is_discarded()) {
        engine::Log::Error("lobby: room ", code, " in redis is not JSON; dropped");
        out.push_back({"DEL", RoomKey(code)});
        status = StoreStatus::Missing;
        return out;
      }
      const Change c = fn(&room);
      if (c.kind == Change::Kind::Write) {
        // Redis rejects an EX of 0 or less, so a lifetime that has already run out is stored as
        // one second.
        out.push_back({"SET", RoomKey(code), room.dump(), "EX", std::to_string(std::max(1, c.ttlS))});
      } else if (c.kind == Change::Kind::Delete) {
        out.push_back({"DEL", RoomKey(code)});
        out.push_back({"SET", UsedKey(code), "1", "EX", std::to_string(_tombstoneS)});
      }
      // Keep leaves the list empty, so nothing is written and no poll is woken. The note goes out
      // in the same transaction as the change, so a listener that reads the room on hearing it
      // does not find the old state.
      if (!out.empty()) out.push_back({"PUBLISH", CHANNEL + code, "changed"});
      return out;
    });
    if (r.IsError()) return Unavailable(r);
    return status;
  }

  StoreStatus Get(const std::string& code, nlohmann::json* room) override {
    engine::RedisReply got = _redis.Command({"GET", RoomKey(code)});
    if (got.IsError()) return Unavailable(got);
    if (got.IsNil()) return StoreStatus::Missing;
    *room = nlohmann::json::parse(got.str, nullptr, false);
    // Text that is not JSON reads as no room here; removing it is left to Update.
    return room->is_discarded() ? StoreStatus::Missing : StoreStatus::Ok;
  }

  long long Count(const std::string& key, int windowS, int add, int* resetS) override {
    const int64_t now = WallClockMs();
    // The window number is part of the key, so servers add to the same counter as long as their
    // clocks agree. At 125000 ms with windowS 60, window is 2 and the key ends in ":60:2".
    const int64_t window = now / (int64_t{windowS} * 1000);
    if (resetS) *resetS = static_cast<int>(((window + 1) * int64_t{windowS} * 1000 - now + 999) / 1000);
    const std::string k = PREFIX + "count:" + key + ":" + std::to_string(windowS) + ":" + std::to_string(window);
    if (add == 0) {
      engine::RedisReply g = _redis.Command({"GET", k});
      if (g.IsError()) {
        Unavailable(g);
        return -1;
      }
      return g.IsNil() ? 0 : std::atoll(g.str.c_str());
    }
    // INCRBY and EXPIRE are sent as one transaction so that a counter is not left behind without
    // an expiry. Each addition renews the expiry, and the extra second makes the key outlast its
    // window.
    engine::RedisReply r = _redis.Transaction({}, [&](engine::Redis&) {
      return std::vector<std::vector<std::string>>{{"INCRBY", k, std::to_string(add)}, {"EXPIRE", k, std::to_string(windowS + 1)}};
    });
    // The first element answers INCRBY and holds the new count; EXPIRE's answer is not looked at.
    if (r.IsError() || r.elements.empty() || r.elements[0].kind != engine::RedisReply::Kind::Integer) {
      Unavailable(r);
      return -1;
    }
    return r.elements[0].integer;
  }

  void SetOnChange(std::function<void(const std::string&)> fn) override {
    std::lock_guard lock(_mutex);
    _onChange = std::move(fn);
  }
  const char* Kind() const override { return "redis"; }

 private:
  static std::string RoomKey(const std::string& code) { return PREFIX + "room:" + code; }
  static std::string UsedKey(const std::string& code) { return PREFIX + "used:" + code; }

  StoreStatus Unavailable(const engine::RedisReply& r) {
    engine::Log::Warning("lobby: redis: ", r.str);
    return StoreStatus::Unavailable;
  }

  engine::Redis _redis;
  int _tombstoneS;
  // Guards _onChange alone, which SetOnChange and the subscription's callback share.
  std::mutex _mutex;
  std::function<void(const std::string&)> _onChange;
};

}  // namespace

std::unique_ptr<RoomStore> NewRedisRoomStore(const std::string& url, std::string* error, int tombstoneS) {
  engine::RedisAddress address;
  if (!engine::RedisAddress::Parse(url, &address, error)) return nullptr;
  auto store = std::make_unique<RedisRoomStore>(address, tombstoneS);
  if (!store->Start(error)) return nullptr;
  return store;
}

}  // namespace lobby
