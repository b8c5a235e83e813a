// Where rooms live: one JSON value per join code with an expiry, changed atomically, plus
// fixed-window counters for the rate limits. In memory by default, in Redis to share one code
// space between several servers.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace lobby {

enum class StoreStatus { Ok, Exists, Missing, Unavailable };

class RoomStore {
 public:
  virtual ~RoomStore() = default;

  struct Change {
    enum class Kind { Keep, Write, Delete } kind = Kind::Keep;
    int ttlS = 0;  // Write: how long the room lives from now
  };
  // fn sees the room (null when there is none) and says what to do with it; it may run more than
  // once (Redis retries when another server changed the room meanwhile), so it must not act
  // outside the room it is given.
  using Updater = std::function<Change(nlohmann::json* room)>;

  // Exists when the code holds a room or was used recently (so a stale code never lands a
  // player in a stranger's room).
  virtual StoreStatus Create(const std::string& code, const nlohmann::json& room, int ttlS) = 0;
  virtual StoreStatus Update(const std::string& code, const Updater& fn) = 0;
  virtual StoreStatus Get(const std::string& code, nlohmann::json* room) = 0;
  // Adds `add` (0: only reads) to the counter `key` of the current window of windowS seconds;
  // the new value, or -1 if the store cannot count. Returns in *resetS the seconds until the
  // window ends, when given.
  virtual long long Count(const std::string& key, int windowS, int add = 1, int* resetS = nullptr) = 0;
  // Every change of a room, on any server sharing the store, calls this with its code.
  virtual void SetOnChange(std::function<void(const std::string& code)> fn) = 0;
  virtual const char* Kind() const = 0;
};

// Time in ms since the epoch; tests pass their own.
using NowMs = std::function<int64_t()>;
int64_t WallClockMs();

// tombstoneS: how long a deleted room's code stays out of use.
std::unique_ptr<RoomStore> NewMemoryRoomStore(NowMs now, int tombstoneS = 3600);
// nullptr and *error if Redis cannot be reached at start.
std::unique_ptr<RoomStore> NewRedisRoomStore(const std::string& url, std::string* error, int tombstoneS = 3600);

}  // namespace lobby
