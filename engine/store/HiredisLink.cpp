// hiredis behind one small class: connect with a timeout, argument-list commands, reply trees.
#include "engine/store/HiredisLink.h"

#include <hiredis/hiredis.h>

#include <charconv>

namespace engine::store {

namespace {
// Keeps one blocking hiredis connection and turns its replies into trees that own their data.
// Connect parses the address into the members, and Reconnect opens the connection from them and
// selects the database. Command sends through it, drops the connection when no reply comes, and
// opens it again on the next call. Nothing here locks, so calls on one link must not overlap.
RedisReply Convert(const redisReply* r) {
  RedisReply out;
  if (!r) return out;
  switch (r->type) {
    case REDIS_REPLY_INTEGER:
      out.kind = RedisReply::Kind::Integer;
      out.integer = r->integer;
      break;
    case REDIS_REPLY_STRING:
      out.kind = RedisReply::Kind::Text;
      // Assigned by length, so values with zero bytes inside arrive whole.
      out.text.assign(r->str, r->len);
      break;
    case REDIS_REPLY_STATUS:
      out.kind = RedisReply::Kind::Status;
      out.text.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ERROR:
      out.kind = RedisReply::Kind::Error;
      out.text.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ARRAY:
      out.kind = RedisReply::Kind::Array;
      for (size_t i = 0; i < r->elements; ++i) out.items.push_back(Convert(r->element[i]));
      break;
    // Nil replies and types not listed above keep the default kind, Nil.
    default:
      break;
  }
  return out;
}

// Gives local failures the same kind as server errors, so callers need only IsError.
RedisReply Failure(const std::string& why) {
  RedisReply r;
  r.kind = RedisReply::Kind::Error;
  r.text = why;
  return r;
}
}  // namespace

HiredisLink::~HiredisLink() {
  if (_ctx) redisFree(_ctx);
}

bool HiredisLink::ParseUrl(const std::string& url, std::string& host, int& port, int& db, std::string& error) {
  const std::string scheme = "redis://";
  if (url.rfind(scheme, 0) != 0) {
    error = "a Redis address starts with redis://";
    return false;
  }
  std::string rest = url.substr(scheme.size());
  db = 0;
  const auto slash = rest.find('/');
  if (slash != std::string::npos) {
    const std::string d = rest.substr(slash + 1);
    rest = rest.substr(0, slash);
    if (!d.empty()) {
      const auto r = std::from_chars(d.data(), d.data() + d.size(), db);
      // The end pointer check refuses trailing text: "2x" parses as 2 but stops before the x.
      if (r.ec != std::errc() || r.ptr != d.data() + d.size() || db < 0 || db > 15) {
        error = "bad database number '" + d + "'";
        return false;
      }
    }
  }
  port = 6379;
  const auto colon = rest.rfind(':');
  // Without a colon, npos makes substr take the whole text and the port stays 6379. A colon with
  // nothing after it is refused below.
  host = rest.substr(0, colon);
  if (colon != std::string::npos) {
    const std::string p = rest.substr(colon + 1);
    const auto r = std::from_chars(p.data(), p.data() + p.size(), port);
    if (r.ec != std::errc() || r.ptr != p.data() + p.size() || port < 1 || port > 65535) {
      error = "bad port '" + p + "'";
      return false;
    }
  }
  if (host.empty()) {
    error = "no host in '" + url + "'";
    return false;
  }
  return true;
}

bool HiredisLink::Connect(const std::string& url, std::string& error, int timeoutMs) {
  if (!ParseUrl(url, _host, _port, _db, error)) return false;
  _timeoutMs = timeoutMs;
  return Reconnect(error);
}

bool HiredisLink::Reconnect(std::string& error) {
  if (_ctx) redisFree(_ctx);
  _ctx = nullptr;
  // Splits milliseconds into seconds and microseconds: 2500 becomes 2 s and 500000 µs.
  timeval tv{_timeoutMs / 1000, (_timeoutMs % 1000) * 1000};
  redisContext* c = redisConnectWithTimeout(_host.c_str(), _port, tv);
  if (!c || c->err) {
    error = c ? c->errstr : "out of memory";
    if (c) redisFree(c);
    return false;
  }
  redisSetTimeout(c, tv);
  // Must be set before SELECT, because Command would call Reconnect again on a null _ctx.
  _ctx = c;
  if (_db != 0) {
    const RedisReply r = Command({"SELECT", std::to_string(_db)});
    if (r.IsError()) {
      error = r.text;
      // Command may already have freed the connection and set _ctx to null; redisFree accepts
      // null.
      redisFree(_ctx);
      _ctx = nullptr;
      return false;
    }
  }
  return true;
}

RedisReply HiredisLink::Command(const std::vector<std::string>& args) {
  if (!_ctx) {
    std::string error;
    if (_host.empty() || !Reconnect(error)) return Failure(error.empty() ? "not connected" : error);
  }
  std::vector<const char*> argv;
  std::vector<size_t> lens;
  for (const std::string& a : args) {
    argv.push_back(a.data());
    lens.push_back(a.size());
  }
  auto* r = static_cast<redisReply*>(
      redisCommandArgv(_ctx, static_cast<int>(args.size()), argv.data(), lens.data()));
  if (!r) {
    // The text lives inside the context, so it is copied before the context is freed. The failed
    // command is not sent again.
    const std::string why = _ctx->errstr;
    redisFree(_ctx);
    _ctx = nullptr;
    return Failure("redis: " + why);
  }
  RedisReply out = Convert(r);
  freeReplyObject(r);
  return out;
}

}  // namespace engine::store
