// The Redis client over hiredis (synchronous API; the subscriber blocks on its own connection).
#include "engine/store/Redis.h"

#include <hiredis/hiredis.h>
#include <sys/socket.h>

#include <chrono>

#include "engine/core/Log.h"

namespace engine {

// Runs Redis commands on one shared connection and listens for published messages on a second one
// with its own thread. Command and Transaction hold _mutex and go through CommandLocked, which
// opens the connection when needed and replaces it after a loss. Subscribe starts SubscriberLoop,
// which opens connections of its own through the same Open; _subMutex guards what that thread
// shares with StopSubscriber. The parsed RedisAddress supplies host, port, password and database
// for both.
bool RedisAddress::Parse(const std::string& url, RedisAddress* out, std::string* error) {
  // Filled here and copied to the caller only at the end, so a refused address leaves *out
  // untouched.
  RedisAddress a;
  const std::string scheme = "redis://";
  if (url.rfind(scheme, 0) != 0) {
    if (error) *error = "not a redis:// address: " + url;
    return false;
  }
  std::string rest = url.substr(scheme.size());
  const auto slash = rest.find('/');
  if (slash != std::string::npos) {
    const std::string db = rest.substr(slash + 1);
    rest = rest.substr(0, slash);
    if (!db.empty()) {
      // Digits only and at most two of them, so stoi below cannot throw.
      if (db.find_first_not_of("0123456789") != std::string::npos || db.size() > 2) {
        if (error) *error = "bad database number in " + url;
        return false;
      }
      a.db = std::stoi(db);
    }
  }
  // The last @ ends the credentials, so a password may contain one itself.
  const auto at = rest.rfind('@');
  if (at != std::string::npos) {
    std::string cred = rest.substr(0, at);
    rest = rest.substr(at + 1);
    const auto colon = cred.find(':');
    // Only the part after the first colon is kept, and a name before it is dropped. Without a
    // colon the whole text is the password.
    a.password = colon == std::string::npos ? cred : cred.substr(colon + 1);
  }
  std::string port;
  // Brackets keep the colons of an IPv6 address apart from the port's: "[::1]:6380" gives host
  // "::1" and port "6380".
  if (!rest.empty() && rest[0] == '[') {
    const auto close = rest.find(']');
    if (close == std::string::npos) {
      if (error) *error = "bad address in " + url;
      return false;
    }
    a.host = rest.substr(1, close - 1);
    if (close + 1 < rest.size() && rest[close + 1] == ':') port = rest.substr(close + 2);
  } else {
    const auto colon = rest.rfind(':');
    a.host = rest.substr(0, colon);
    if (colon != std::string::npos) port = rest.substr(colon + 1);
  }
  if (a.host.empty()) {
    if (error) *error = "no host in " + url;
    return false;
  }
  if (!port.empty()) {
    // The digit and length checks come first, so stoi sees at most 99999 and cannot overflow.
    if (port.find_first_not_of("0123456789") != std::string::npos || port.size() > 5 || std::stoi(port) < 1 ||
        std::stoi(port) > 65535) {
      if (error) *error = "bad port in " + url;
      return false;
    }
    a.port = std::stoi(port);
  }
  *out = a;
  return true;
}

namespace {

RedisReply Convert(const redisReply* r) {
  RedisReply out;
  if (!r) {
    out.kind = RedisReply::Kind::Error;
    out.str = "no reply";
    return out;
  }
  switch (r->type) {
    case REDIS_REPLY_STATUS: out.kind = RedisReply::Kind::Status; out.str.assign(r->str, r->len); break;
    case REDIS_REPLY_ERROR: out.kind = RedisReply::Kind::Error; out.str.assign(r->str, r->len); break;
    case REDIS_REPLY_INTEGER: out.kind = RedisReply::Kind::Integer; out.integer = r->integer; break;
    case REDIS_REPLY_STRING: out.kind = RedisReply::Kind::String; out.str.assign(r->str, r->len); break;
    case REDIS_REPLY_ARRAY:
      out.kind = RedisReply::Kind::Array;
      for (size_t i = 0; i < r->elements; ++i) out.elements.push_back(Convert(r->element[i]));
      break;
    // Transaction depends on Nil staying distinct from Error: it is how EXEC reports a changed
    // key.
    default: out.kind = RedisReply::Kind::Nil; break;
  }
  return out;
}

RedisReply ErrorReply(const std::string& why) {
  RedisReply r;
  r.kind = RedisReply::Kind::Error;
  r.str = why;
  return r;
}

// Neither locks nor frees the context. After a lost connection c->err stays set, which callers use
// to tell it from an error reply sent by the server.
RedisReply Run(redisContext* c, const std::vector<std::string>& args) {
  std::vector<const char*> argv;
  std::vector<size_t> lens;
  for (const auto& a : args) {
    argv.push_back(a.data());
    lens.push_back(a.size());
  }
  auto* r = static_cast<redisReply*>(redisCommandArgv(c, static_cast<int>(args.size()), argv.data(), lens.data()));
  if (!r) return ErrorReply(std::string("connection lost: ") + (c->errstr[0] ? c->errstr : "no reply"));
  RedisReply out = Convert(r);
  freeReplyObject(r);
  return out;
}

}  // namespace

Redis::Redis(RedisAddress address, int timeoutMs) : _address(std::move(address)), _timeoutMs(timeoutMs) {}

// The subscriber thread uses members of this object, so it is joined before anything is torn down.
Redis::~Redis() {
  StopSubscriber();
  if (_ctx) redisFree(_ctx);
}

// Returns a connection ready for use, or null. The caller owns it, and _ctx is not touched, so the
// subscriber thread can call this without _mutex.
redisContext* Redis::Open(std::string* error) {
  timeval tv{_timeoutMs / 1000, (_timeoutMs % 1000) * 1000};
  redisContext* c = redisConnectWithTimeout(_address.host.c_str(), _address.port, tv);
  if (!c || c->err) {
    if (error) *error = "cannot reach redis at " + _address.host + ":" + std::to_string(_address.port) + ": " +
                        (c ? c->errstr : "out of memory");
    if (c) redisFree(c);
    return nullptr;
  }
  redisSetTimeout(c, tv);
  // AUTH goes before SELECT because a server that requires a password refuses other commands until
  // then.
  if (!_address.password.empty()) {
    RedisReply r = Run(c, {"AUTH", _address.password});
    if (r.IsError()) {
      if (error) *error = "redis refused the password";  // its text may echo what was sent
      redisFree(c);
      return nullptr;
    }
  }
  if (_address.db != 0) {
    RedisReply r = Run(c, {"SELECT", std::to_string(_address.db)});
    if (r.IsError()) {
      if (error) *error = "redis refused the database " + std::to_string(_address.db) + ": " + r.str;
      redisFree(c);
      return nullptr;
    }
  }
  return c;
}

bool Redis::Connect(std::string* error) {
  std::lock_guard lock(_mutex);
  if (_ctx) return true;
  _ctx = Open(error);
  return _ctx != nullptr;
}

// The caller must hold _mutex.
RedisReply Redis::CommandLocked(const std::vector<std::string>& args) {
  // One reconnect per command: a server restart costs the commands in flight, not the process.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!_ctx) {
      std::string error;
      _ctx = Open(&error);
      // A failed open ends the command at once; the second attempt is only for a connection that
      // broke while in use.
      if (!_ctx) return ErrorReply(error);
    }
    RedisReply r = Run(_ctx, args);
    // An error reply from the server leaves err at 0 and is returned as it is. Only a broken
    // connection is replaced and the command sent again.
    if (_ctx->err) {
      redisFree(_ctx);
      _ctx = nullptr;
      continue;
    }
    return r;
  }
  return ErrorReply("connection to redis lost");
}

RedisReply Redis::Command(const std::vector<std::string>& args) {
  std::lock_guard lock(_mutex);
  return CommandLocked(args);
}

// Optimistic locking: watch the keys, let decide read them and choose the writes, then queue those
// between MULTI and EXEC. If a watched key changed meanwhile, EXEC returns Nil and the round
// starts over, so decide may run up to `attempts` times and should have no lasting side effects of
// its own. _mutex is held throughout, which keeps other threads' commands out of the sequence.
RedisReply Redis::Transaction(const std::vector<std::string>& watchKeys,
                              const std::function<std::vector<std::vector<std::string>>(Redis& self)>& decide,
                              int attempts) {
  std::lock_guard lock(_mutex);
  for (int i = 0; i < attempts; ++i) {
    if (!watchKeys.empty()) {
      std::vector<std::string> watch{"WATCH"};
      watch.insert(watch.end(), watchKeys.begin(), watchKeys.end());
      RedisReply w = CommandLocked(watch);
      if (w.IsError()) return w;
    }
    auto commands = decide(*this);
    if (commands.empty()) {
      // Nothing to write, so the watches are released. The empty array tells the caller this is
      // not an error.
      CommandLocked({"UNWATCH"});
      RedisReply none;
      none.kind = RedisReply::Kind::Array;
      return none;
    }
    RedisReply m = CommandLocked({"MULTI"});
    if (m.IsError()) return m;
    bool failed = false;
    for (const auto& c : commands) {
      RedisReply q = CommandLocked(c);
      // Replies at this stage only say whether the command was queued; results come with EXEC.
      if (q.IsError()) failed = true;
    }
    if (failed) {
      CommandLocked({"DISCARD"});
      return ErrorReply("redis refused a command of the transaction");
    }
    RedisReply e = CommandLocked({"EXEC"});
    // Holds one reply per queued command, and a single one may itself be an error.
    if (e.kind == RedisReply::Kind::Array) return e;
    if (e.IsError()) return e;
    // Nil: a watched key changed under us; decide again on fresh data.
  }
  return ErrorReply("too much contention on " + (watchKeys.empty() ? std::string("keys") : watchKeys[0]));
}

// Returns true once the subscription is confirmed. After a timeout it returns false, but the
// thread keeps trying. onMessage runs on the subscriber thread and must not call Subscribe, since
// that would make the thread join itself.
bool Redis::Subscribe(const std::string& pattern, std::function<void(const std::string&, const std::string&)> onMessage,
                      int timeoutMs) {
  // Assigning to a std::thread that is still joinable ends the program, so the old one is joined
  // first.
  StopSubscriber();
  _subscriberRun = true;
  {
    std::lock_guard lock(_subMutex);
    _subscribed = false;
  }
  _subscriber = std::thread([this, pattern, onMessage = std::move(onMessage)] { SubscriberLoop(pattern, onMessage); });
  std::unique_lock lock(_subMutex);
  // The predicate also covers a confirmation that came before this wait began.
  return _subscribedCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return _subscribed; });
}

void Redis::SubscriberLoop(std::string pattern, std::function<void(const std::string&, const std::string&)> onMessage) {
  // Limits the log to one warning per outage; a successful open resets it.
  bool warned = false;
  while (_subscriberRun) {
    std::string error;
    redisContext* c = Open(&error);
    if (!c) {
      if (!warned) Log::Warning("redis subscriber: ", error, "; retrying");
      warned = true;
      // Pauses about 500 ms in steps of 50, so a stop request is noticed within a step.
      for (int i = 0; i < 10 && _subscriberRun; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    warned = false;
    timeval forever{0, 0};
    redisSetTimeout(c, forever);  // Stop wakes the read by shutting the socket down
    {
      std::lock_guard lock(_subMutex);
      // Checked again under the lock: a stop that came before _subCtx was set found no socket to
      // shut down, and the read below has no time limit.
      if (!_subscriberRun) {
        redisFree(c);
        break;
      }
      _subCtx = c;
    }
    RedisReply first = Run(c, {"PSUBSCRIBE", pattern});
    if (!first.IsError()) {
      std::lock_guard lock(_subMutex);
      _subscribed = true;
      _subscribedCv.notify_all();
    }
    while (_subscriberRun && !first.IsError() && !c->err) {
      void* raw = nullptr;
      // Blocks until a message arrives, the connection breaks, or StopSubscriber shuts the socket
      // down.
      if (redisGetReply(c, &raw) != REDIS_OK || !raw) break;
      RedisReply r = Convert(static_cast<redisReply*>(raw));
      freeReplyObject(raw);
      // pmessage, pattern, channel, data
      if (r.kind == RedisReply::Kind::Array && r.elements.size() == 4 && r.elements[0].str == "pmessage")
        onMessage(r.elements[2].str, r.elements[3].str);
    }
    {
      std::lock_guard lock(_subMutex);
      // Cleared before the free below, so StopSubscriber cannot reach into a released context.
      _subCtx = nullptr;
    }
    redisFree(c);
  }
}

void Redis::StopSubscriber() {
  // Cleared before the lock is taken, so the loop either sees the flag or has already published
  // _subCtx for the shutdown.
  _subscriberRun = false;
  {
    std::lock_guard lock(_subMutex);
    // Only wakes the blocked read; the loop owns the context and frees it.
    if (_subCtx) ::shutdown(_subCtx->fd, SHUT_RDWR);
  }
  if (_subscriber.joinable()) _subscriber.join();
}

}  // namespace engine
