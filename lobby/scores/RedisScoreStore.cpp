// The boards in Redis: a sorted set per mission (member: player id, score: best ms; ties fall in
// member order), a key per run taken and a hash of names. A run is added by one script, so two
// servers taking the same run at once cannot both count it.
#include <charconv>
#include <memory>
#include <mutex>

#include "engine/store/Redis.h"
#include "lobby/scores/ScoreStore.h"

namespace scores {

namespace {
using engine::RedisReply;

// Keeps the boards over a single Redis connection, which a mutex gives to one call at a time.
// OpenRedisScoreStore returns a store only after Open has succeeded, and the other methods rely on
// that because they use the link unchecked. AddRun writes through the script, which Redis runs as
// one atomic step. Top and Row send several plain commands, so another server's write can fall
// between them.
constexpr const char* kAddScript = R"(
local owner = redis.call('GET', KEYS[1])
if owner then
  if owner == ARGV[1] then return 1 end
  return 2
end
redis.call('SET', KEYS[1], ARGV[1])
local old = redis.call('ZSCORE', KEYS[2], ARGV[1])
local better = 0
if (not old) or tonumber(ARGV[2]) < tonumber(old) then
  redis.call('ZADD', KEYS[2], ARGV[2], ARGV[1])
  better = 1
end
redis.call('HSET', KEYS[3], ARGV[1], ARGV[3])
return 10 + better
)";

// Text that does not parse leaves 0.
int ToInt(const std::string& s) {
  double d = 0;  // sorted-set scores come back as decimal text
  std::from_chars(s.data(), s.data() + s.size(), d);
  return static_cast<int>(d);
}

class RedisScoreStore : public ScoreStore {
 public:
  RedisScoreStore(std::string prefix) : _prefix(std::move(prefix)) {}

  bool Open(const std::string& url, std::string& error) {
    engine::RedisAddress address;
    if (!engine::RedisAddress::Parse(url, &address, &error)) return false;
    _link = std::make_unique<engine::Redis>(address);
    if (!_link->Connect(&error)) return false;
    // Proves that the server accepts commands, not merely that it accepts connections.
    const RedisReply r = _link->Command({"PING"});
    if (r.IsError()) {
      error = r.str;
      return false;
    }
    return true;
  }

  AddResult AddRun(const RunRecord& run, bool& newBest, std::string& error) override {
    std::lock_guard<std::mutex> g(_lock);
    newBest = false;
    // "3" tells EVAL that the next three arguments are KEYS and the rest ARGV. The script reads
    // both by position, so the order here and there must change together.
    const RedisReply r = _link->Command({"EVAL", kAddScript, "3", _prefix + "run:" + run.runId, Board(run.level),
                                        _prefix + "names", run.player, std::to_string(run.ms), run.name});
    if (r.kind != RedisReply::Kind::Integer) {
      error = r.IsError() ? r.str : "unexpected reply";
      return AddResult::Failed;
    }
    // The script answers 1 or 2 for a run key that exists, 10 for a new run and 11 when it is also
    // the player's best. With a best of 61000, a run of 60000 gives 11 and another of 61000 gives
    // 10.
    if (r.integer == 1) return AddResult::AlreadyMine;
    if (r.integer == 2) return AddResult::OtherPlayers;
    newBest = r.integer == 11;
    return AddResult::Added;
  }

  bool Top(int level, int count, std::vector<BoardRow>& out, std::string& error) override {
    std::lock_guard<std::mutex> g(_lock);
    out.clear();
    // A count of 0 would make the end index -1, which ZRANGE takes as the last member, returning
    // the whole board.
    if (count <= 0) return true;
    const RedisReply r = _link->Command({"ZRANGE", Board(level), "0", std::to_string(count - 1), "WITHSCORES"});
    if (r.kind != RedisReply::Kind::Array) {
      error = r.IsError() ? r.str : "unexpected reply";
      return false;
    }
    std::vector<std::string> names = {"HMGET", _prefix + "names"};
    // WITHSCORES gives a flat list of member and score: elements 0 and 1 make rank 1, elements 2
    // and 3 rank 2.
    for (size_t i = 0; i + 1 < r.elements.size(); i += 2) {
      out.push_back(BoardRow{static_cast<int>(i / 2) + 1, r.elements[i].str, "", ToInt(r.elements[i + 1].str)});
      names.push_back(r.elements[i].str);
    }
    // HMGET without a field is an error, so an empty board ends here.
    if (out.empty()) return true;
    const RedisReply n = _link->Command(names);
    // Names are optional: if this lookup fails, the rows still go out with empty names.
    if (n.kind == RedisReply::Kind::Array)
      for (size_t i = 0; i < out.size() && i < n.elements.size(); ++i) out[i].name = n.elements[i].str;
    return true;
  }

  bool Row(int level, const std::string& player, BoardRow& out, bool& found, std::string& error) override {
    std::lock_guard<std::mutex> g(_lock);
    found = false;
    const RedisReply s = _link->Command({"ZSCORE", Board(level), player});
    if (s.IsError()) {
      error = s.str;
      return false;
    }
    // A player without a run on this board is a success with `found` false, not an error.
    if (s.kind == RedisReply::Kind::Nil) return true;
    const RedisReply rank = _link->Command({"ZRANK", Board(level), player});
    const RedisReply name = _link->Command({"HGET", _prefix + "names", player});
    if (rank.kind != RedisReply::Kind::Integer) {
      error = rank.IsError() ? rank.str : "unexpected reply";
      return false;
    }
    found = true;
    // ZRANK counts from 0, ranks shown to players from 1.
    out = BoardRow{static_cast<int>(rank.integer) + 1, player, name.str, ToInt(s.str)};
    return true;
  }

 private:
  std::string Board(int level) const { return _prefix + "board:" + std::to_string(level); }
  std::string _prefix;
  std::mutex _lock;
  std::unique_ptr<engine::Redis> _link;
};
}  // namespace

std::unique_ptr<ScoreStore> OpenRedisScoreStore(const std::string& url, std::string& error, const std::string& prefix) {
  auto s = std::make_unique<RedisScoreStore>(prefix);
  if (!s->Open(url, error)) return nullptr;
  return s;
}

}  // namespace scores
