// The lobby's JSON API over a room store.
#include "lobby/LobbyService.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/crypto/Hmac.h"
#include "lobby/JoinCode.h"
#include "lobby/TurnCredentials.h"

namespace lobby {

using engine::HttpRequest;
using engine::HttpResponse;
using nlohmann::json;

namespace {

// The seat Create gives to the room's maker. Host rights hang on this number alone: Member
// compares the caller's seat with it.
constexpr int HOST_SEAT = 1;

HttpResponse Reply(int status, const json& body) {
  HttpResponse r;
  r.status = status;
  r.body = body.dump();
  return r;
}

// The wait goes both into the JSON body and into the response's own field; 0 means no wait is
// suggested and stays out of the body.
HttpResponse Error(int status, const std::string& code, const std::string& message, int retryAfterS = 0) {
  json body{{"error", code}, {"message", message}};
  if (retryAfterS > 0) body["retryAfterS"] = retryAfterS;
  HttpResponse r = Reply(status, body);
  r.retryAfterS = retryAfterS;
  return r;
}

HttpResponse StoreDown() { return Error(503, "store_unavailable", "the lobby cannot reach its storage; try again"); }
HttpResponse Unknown() { return Error(404, "code_unknown", "no room has this code, or it has expired"); }

// The body as a JSON object, or the reply that refuses it.
bool ParseBody(const HttpRequest& req, json* out, HttpResponse* refusal) {
  *out = json::parse(req.body.empty() ? std::string("{}") : req.body, nullptr, false);
  // Parsing runs with exceptions off, so malformed text arrives here as a discarded value. An
  // empty body was read as {} and passes, leaving the field checks to complain.
  if (out->is_discarded() || !out->is_object()) {
    *refusal = Error(400, "bad_json", "the body must be a JSON object");
    return false;
  }
  return true;
}

// A string field within bounds, or the refusal.
bool StringField(const json& body, const char* name, size_t minLen, size_t maxLen, std::string* out, HttpResponse* refusal) {
  // An absent field and an explicit null are treated alike: the empty string when minLen is 0, a
  // refusal otherwise. Lengths are bytes, not characters.
  auto it = body.find(name);
  if (it == body.end() || it->is_null()) {
    if (minLen == 0) {
      out->clear();
      return true;
    }
    *refusal = Error(400, "bad_field", std::string("missing field '") + name + "'");
    return false;
  }
  // The type test must come first, because get_ref throws on a value that is not a string.
  if (!it->is_string() || it->get_ref<const std::string&>().size() < minLen ||
      it->get_ref<const std::string&>().size() > maxLen) {
    *refusal = Error(400, "bad_field", std::string("field '") + name + "' must be a string of " + std::to_string(minLen) +
                                           " to " + std::to_string(maxLen) + " bytes");
    return false;
  }
  *out = it->get<std::string>();
  return true;
}

bool IntField(const json& body, const char* name, long long lo, long long hi, long long fallback, long long* out,
              HttpResponse* refusal) {
  auto it = body.find(name);
  if (it == body.end() || it->is_null()) {
    *out = fallback;
    return true;
  }
  if (!it->is_number_integer() || it->get<long long>() < lo || it->get<long long>() > hi) {
    *refusal = Error(400, "bad_field", std::string("field '") + name + "' must be an integer from " + std::to_string(lo) +
                                           " to " + std::to_string(hi));
    return false;
  }
  *out = it->get<long long>();
  return true;
}

// Display names: trimmed, no control characters (they would be drawn on every screen of the room).
bool NameField(const json& body, std::string* out, HttpResponse* refusal) {
  // The first limit of 64 bytes leaves room for padding; the 32 byte limit below applies after
  // trimming. A name made of spaces passes here, becomes empty and is refused there.
  if (!StringField(body, "name", 1, 64, out, refusal)) return false;
  const auto first = out->find_first_not_of(' ');
  const auto last = out->find_last_not_of(' ');
  *out = first == std::string::npos ? std::string{} : out->substr(first, last - first + 1);
  const bool control = std::any_of(out->begin(), out->end(), [](char c) {
    // Without the cast, bytes of 0x80 and up, as in UTF-8 names, would be negative where char is
    // signed and count as control characters.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
  if (out->empty() || out->size() > 32 || control) {
    *refusal = Error(400, "bad_name", "a name is 1 to 32 bytes of printable text");
    return false;
  }
  return true;
}

// Public keys travel as text (base64 or hex): nothing else may ride in that field.
bool KeyField(const json& body, std::string* out, HttpResponse* refusal) {
  // The key is optional: a missing one is stored as the empty string and passes the character
  // test.
  if (!StringField(body, "pubkey", 0, 128, out, refusal)) return false;
  if (out->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=_-") != std::string::npos) {
    *refusal = Error(400, "bad_pubkey", "a public key is base64 or hex text");
    return false;
  }
  return true;
}

// 16 random bytes make 32 hex digits, well within the 64 bytes that the token fields accept. The
// room stores TokenHash of it, so the plain token is known from the reply to the player and cannot
// be read back from the store.
std::string NewToken() { return engine::Hex(engine::RandomBytes(16)); }
std::string TokenHash(const std::string& token) { return engine::Hex(engine::Sha256(token)); }

// The player of the room that holds this token, or null.
json* PlayerByToken(json& room, const std::string& token) {
  if (token.empty()) return nullptr;
  const std::string h = TokenHash(token);
  json* found = nullptr;
  // The loop runs on after a match and compares in constant time, so its duration does not tell
  // which seat matched. The pointer returned leads into the room's array and is no longer valid
  // once a player is added or erased.
  for (auto& p : room["players"]) {
    if (engine::ConstantTimeEqual(p.value("tok", std::string{}), h)) found = &p;
  }
  return found;
}

json* PlayerBySeat(json& room, int seat) {
  for (auto& p : room["players"])
    if (p.value("seat", 0) == seat) return &p;
  return nullptr;
}

// The view of the players that goes to clients. It leaves out the token hash and turns the time of
// a drop into a plain flag; a new field in the stored player stays private until it is copied
// here.
json PlayersJson(const json& room) {
  json out = json::array();
  for (const auto& p : room["players"]) {
    json e{{"seat", p["seat"]}, {"name", p["name"]}, {"pubkey", p.value("pub", std::string{})}, {"host", p["seat"] == HOST_SEAT}};
    if (p.contains("droppedMs")) e["dropped"] = true;
    out.push_back(e);
  }
  return out;
}

int RemainingJoinS(const json& room, int64_t nowMs) {
  if (room.value("state", std::string{}) != "open") return 0;
  // Rounds up to whole seconds, so a room with time left never shows 0: 1500 ms left gives (1500 +
  // 999) / 1000 = 2, and 1 ms gives 1. A past deadline gives 0.
  return static_cast<int>(std::max<int64_t>(0, (room.value("joinUntilMs", int64_t{0}) - nowMs + 999) / 1000));
}

// Posts a message into the room's mailbox; false when the mailbox is full.
bool Post(json& room, int from, int to, const std::string& kind, const json& data, int maxPending, long long* seq = nullptr) {
  auto& msgs = room["msgs"];
  // The limit covers the whole room, not one recipient. It is tested before a number is taken, so
  // a refused message uses up no seq. Numbers are shared by all seats: a player sees them rise,
  // but with gaps.
  if (static_cast<int>(msgs.size()) >= maxPending) return false;
  const long long s = room.value("nextSeq", 1LL);
  room["nextSeq"] = s + 1;
  msgs.push_back(json{{"seq", s}, {"from", from}, {"to", to}, {"kind", kind}, {"data", data}});
  if (seq) *seq = s;
  return true;
}

// Sender 0 marks a message from the lobby itself, as seats start at 1. A full mailbox loses the
// notice; the callers also call Bump, so polls still answer with the current players.
void PostToAll(json& room, int except, const std::string& kind, const json& data, int maxPending) {
  for (const auto& p : room["players"]) {
    const int seat = p["seat"];
    if (seat != except) Post(room, 0, seat, kind, data, maxPending);
  }
}

// Poll answers at once when this number differs from the one its caller knows, so a change to the
// players or the state must be followed by a call here. Signal does without it, because the
// message itself makes the recipient's poll answer.
void Bump(json& room) { room["ver"] = room.value("ver", 0LL) + 1; }

}  // namespace

LobbyService::LobbyService(RoomStore& store, LobbyConfig config, NowMs now)
    : _store(store), _config(std::move(config)), _now(std::move(now)) {
  // The callback holds a bare this, which is why the destructor takes it back before anything
  // else.
  _store.SetOnChange([this](const std::string& code) { OnChange(code); });
}

LobbyService::~LobbyService() {
  _store.SetOnChange(nullptr);
  Shutdown();
}

void LobbyService::Shutdown() {
  std::lock_guard lock(_waitMutex);
  // Set under the mutex that WaitForChange holds while testing it, so a poll about to sleep cannot
  // miss the wake-up.
  _stopping = true;
  _changed.notify_all();
}

// Makes the key under which an address is counted. An IPv6 address is cut to its first 8 bytes, so
// hosts of one /64 network share a counter. Text that is not IPv6, such as plain IPv4, is returned
// unchanged.
std::string LobbyService::AddressKey(const std::string& remoteAddr) {
  in6_addr a6{};
  if (inet_pton(AF_INET6, remoteAddr.c_str(), &a6) == 1) {
    // Ten zero bytes followed by ff ff mark an IPv4 address carried in IPv6. It is reduced to the
    // dotted form, so a client has the same key on either kind of socket; otherwise all such
    // clients would share one /64.
    const bool mapped = std::all_of(a6.s6_addr, a6.s6_addr + 10, [](unsigned char b) { return b == 0; }) &&
                        a6.s6_addr[10] == 0xff && a6.s6_addr[11] == 0xff;
    if (mapped) {
      char buf[INET_ADDRSTRLEN];
      inet_ntop(AF_INET, a6.s6_addr + 12, buf, sizeof buf);
      return buf;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02x%02x:%02x%02x:%02x%02x:%02x%02x::/64", a6.s6_addr[0], a6.s6_addr[1], a6.s6_addr[2],
                  a6.s6_addr[3], a6.s6_addr[4], a6.s6_addr[5], a6.s6_addr[6], a6.s6_addr[7]);
    return buf;
  }
  return remoteAddr;
}

// Counts the request and returns status 0 when it may go on, which callers test with r.status. The
// kind is part of the key, so "join" and "create" are counted apart. A count equal to the limit
// still passes: with a limit of 5, a count of 6 is the first refused.
HttpResponse LobbyService::Limited(const HttpRequest& req, const char* kind, int limit, int windowS) {
  int reset = 0;
  const long long n = _store.Count(std::string(kind) + ":" + AddressKey(req.remoteAddr), windowS, 1, &reset);
  if (n < 0) return StoreDown();
  if (n > limit)
    return Error(429, "rate_limited", "too many requests from this address; wait " + std::to_string(reset) + " s", reset);
  return HttpResponse{0, {}, {}, 0};
}

json LobbyService::TurnJson(const std::string& id) const {
  json out{{"stun", _config.stunUris}};
  // Both a secret and at least one URI are needed; otherwise the reply has no "turn" entry and
  // clients get the STUN list alone. The clock is in milliseconds and is divided down to seconds
  // here.
  if (!_config.turnSecret.empty() && !_config.turnUris.empty()) {
    const TurnCredentials c = MakeTurnCredentials(_config.turnSecret, id, _now() / 1000, _config.turnTtlS);
    out["turn"] = json{{"uris", _config.turnUris}, {"username", c.username}, {"password", c.password}, {"expiresS", c.expiresS}};
  }
  return out;
}

void LobbyService::OnChange(const std::string& code) {
  std::lock_guard lock(_waitMutex);
  auto it = _changes.find(code);
  // Codes have an entry only while a poll is registered for them, so changes to other rooms are
  // ignored and the map does not grow with them.
  if (it == _changes.end()) return;
  ++it->second;
  _changed.notify_all();
}

// Returns true for a change or a shutdown and false on timeout. The condition is tested before
// sleeping, so a change counted since seen was taken returns at once. A deadline already past
// gives a wait of 0, not a negative one.
bool LobbyService::WaitForChange(const std::string& code, uint64_t seen, int64_t deadlineMs) {
  std::unique_lock lock(_waitMutex);
  const auto wait = std::chrono::milliseconds(std::max<int64_t>(0, deadlineMs - _now()));
  return _changed.wait_for(lock, wait, [&] { return _stopping || _changes[code] != seen; });
}

HttpResponse LobbyService::Create(const HttpRequest& req) {
  // Counted before the body is looked at, so malformed requests use up the allowance too.
  if (HttpResponse r = Limited(req, "create", _config.limits.createsPer10Min, 600); r.status) return r;
  json body;
  HttpResponse refusal;
  std::string name, pub;
  long long protocol = 0, maxPlayers = 0;
  // The checks run left to right and stop at the first failure, which has then filled in refusal.
  // A missing protocol becomes 0, which Join takes as "not stated" and does not compare.
  if (!ParseBody(req, &body, &refusal) || !NameField(body, &name, &refusal) || !KeyField(body, &pub, &refusal) ||
      !IntField(body, "protocol", 0, 1 << 30, 0, &protocol, &refusal) ||
      !IntField(body, "maxPlayers", 2, _config.limits.maxPlayers, _config.limits.maxPlayers, &maxPlayers, &refusal))
    return refusal;
  const int64_t now = _now();
  const std::string token = NewToken();
  // The version starts at 1, so a first poll that sends no ver, read as 0, is answered straight
  // away. Members later read these fields under the same short keys.
  json room{{"state", "open"},          {"ver", 1},
            {"createdMs", now},         {"joinUntilMs", now + int64_t{_config.limits.joinWindowS} * 1000},
            {"maxPlayers", maxPlayers}, {"protocol", protocol},
            {"nextSeq", 1},             {"msgs", json::array()},
            {"players", json::array({json{{"seat", HOST_SEAT}, {"name", name}, {"pub", pub}, {"tok", TokenHash(token)}}})}};
  // A collision is rare (live rooms / 31^6); a handful of draws makes it vanish.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::string code = NewJoinCode();
    room["code"] = code;
    const StoreStatus s = _store.Create(code, room, _config.limits.joinWindowS);
    if (s == StoreStatus::Unavailable) return StoreDown();
    // The code is taken: draw another. The room and the host's token stay the same, and only the
    // code field is replaced.
    if (s == StoreStatus::Exists) continue;
    json out{{"code", code},
             {"display", DisplayJoinCode(code)},
             {"seat", HOST_SEAT},
             {"token", token},
             {"maxPlayers", maxPlayers},
             {"joinRemainingS", _config.limits.joinWindowS},
             {"ice", TurnJson(engine::Hex(engine::RandomBytes(6)))}};
    return Reply(201, out);
  }
  return Error(503, "no_free_code", "no free join code found; try again");
}

HttpResponse LobbyService::Join(const HttpRequest& req) {
  const LobbyLimits& L = _config.limits;
  if (HttpResponse r = Limited(req, "join", L.joinsPerMin, 60); r.status) return r;
  const std::string addr = AddressKey(req.remoteAddr);
  int reset = 0;
  // An amount of 0 reads the counter without adding to it. This attempt is therefore not included,
  // which is why the test below is >= where Limited uses >. With a limit of 20, 20 recorded misses
  // refuse the next try before the room is looked up.
  const long long misses = _store.Count("miss:" + addr, 3600, 0, &reset);
  if (misses < 0) return StoreDown();
  if (misses >= L.missesPerHour)
    return Error(429, "rate_limited", "too many unknown codes from this address; wait " + std::to_string(reset) + " s", reset);
  // Adds one to the address's misses. Used both for text that cannot be a code and for a code the
  // store does not have, so the two look the same to the caller.
  auto miss = [&] {
    _store.Count("miss:" + addr, 3600, 1);
    return Unknown();
  };
  const std::string code = NormalizeJoinCode(req.params.empty() ? std::string{} : req.params[0]);
  if (code.empty()) return miss();
  json body;
  HttpResponse refusal;
  std::string name, pub, rejoinToken;
  long long protocol = 0;
  if (!ParseBody(req, &body, &refusal) || !NameField(body, &name, &refusal) || !KeyField(body, &pub, &refusal) ||
      !StringField(body, "token", 0, 64, &rejoinToken, &refusal) ||
      !IntField(body, "protocol", 0, 1 << 30, 0, &protocol, &refusal))
    return refusal;

  const int64_t now = _now();
  HttpResponse result;
  json out;
  const StoreStatus s = _store.Update(code, [&](json* room) -> RoomStore::Change {
    // Out and the token are set afresh inside the callback, so running it again would not carry
    // over what an earlier run decided. A null room is left to the Missing branch after Update.
    out = json::object();
    if (!room) return {};
    const std::string state = room->value("state", std::string{});
    // Tested before the token, so players of a closed room cannot rejoin it either.
    if (state == "closed") {
      result = Error(410, "host_left", "the host has left this room");
      return {};
    }
    std::string token = rejoinToken;
    json* me = PlayerByToken(*room, rejoinToken);
    bool rejoined = me != nullptr;
    if (me) {
      // A player of the room coming back: its seat, until the host reported the drop long ago.
      if (me->contains("droppedMs") && now - (*me)["droppedMs"].get<int64_t>() > int64_t{L.rejoinS} * 1000) {
        // Strictly more than the hold time: with rejoinS at 60, a return exactly 60000 ms after
        // the drop still gets its seat. A player never reported as dropped has no time limit here.
        result = Error(410, "seat_released", "this seat was given up; join again as a new player");
        return {};
      }
      // Clearing the mark lets a later drop start a new hold, as Dropped keeps a time that is
      // already there. This branch does not look for an open room, so players can return to a
      // started match.
      me->erase("droppedMs");
      (*me)["name"] = name;
      (*me)["pub"] = pub;
    } else {
      // A token that is no seat's here (stale, or of another room) joins as a newcomer would.
      if (state != "open") {
        result = Error(409, "room_started", "this match has started; it takes no new players");
        return {};
      }
      // The stored lifetime is in whole seconds and at least 1, so a room can outlast its join
      // window slightly. This test closes the window to the millisecond.
      if (room->value("joinUntilMs", int64_t{0}) <= now) {
        result = Unknown();
        return {};
      }
      const long long roomProtocol = room->value("protocol", 0LL);
      // Compared only when both sides stated a version; a 0 on either side lets the player in.
      if (protocol && roomProtocol && protocol != roomProtocol) {
        result = Error(409, "version_mismatch", "the host plays another version of the game");
        return {};
      }
      const int maxPlayers = room->value("maxPlayers", L.maxPlayers);
      // Takes the lowest free seat: with 1 and 3 occupied the newcomer gets 2. A seat given up
      // through Leave is thus handed out again.
      int seat = 0;
      for (int s = 1; s <= maxPlayers && !seat; ++s)
        if (!PlayerBySeat(*room, s)) seat = s;
      if (!seat) {
        result = Error(409, "room_full", "this room is full");
        return {};
      }
      token = NewToken();
      (*room)["players"].push_back(json{{"seat", seat}, {"name", name}, {"pub", pub}, {"tok", TokenHash(token)}});
      // Fetched after push_back, which may move the array's elements.
      me = &(*room)["players"].back();
    }
    const int seat = (*me)["seat"];
    PostToAll(*room, seat, "joined", json{{"seat", seat}, {"name", name}, {"pubkey", pub}, {"rejoined", rejoined}},
              L.maxPending);
    // Must come before the reply is built, so that the ver in it includes this join. Polling with
    // that number then waits for the next change instead of reporting the caller's own arrival.
    Bump(*room);
    json* host = PlayerBySeat(*room, HOST_SEAT);
    out = json{{"code", code},
               {"display", DisplayJoinCode(code)},
               {"seat", seat},
               {"token", token},
               {"rejoined", rejoined},
               {"state", state},
               {"ver", (*room)["ver"]},
               {"host", host ? json{{"name", (*host)["name"]}, {"pubkey", host->value("pub", std::string{})}} : json()},
               {"players", PlayersJson(*room)},
               {"joinRemainingS", RemainingJoinS(*room, now)},
               {"ice", TurnJson(engine::Hex(engine::RandomBytes(6)))}};
    result = Reply(200, out);
    // While the room is open its lifetime is what remains of the join window, so joining does not
    // prolong it. The floor of 1 keeps the lifetime from being 0 in the window's last moment.
    const int ttl = state == "open" ? std::max(1, RemainingJoinS(*room, now)) : L.startedIdleS;
    return {RoomStore::Change::Kind::Write, ttl};
  });
  if (s == StoreStatus::Unavailable) return StoreDown();
  if (s == StoreStatus::Missing) return miss();
  return result;
}

namespace {

// The common head of the member routes: the code, the body, and the caller's token.
struct MemberCall {
  std::string code;
  json body;
  std::string token;
};

bool ReadMemberCall(const HttpRequest& req, MemberCall* call, HttpResponse* refusal) {
  // Unlike Join, the member routes answer a malformed code without adding to the address's misses.
  call->code = NormalizeJoinCode(req.params.empty() ? std::string{} : req.params[0]);
  if (call->code.empty()) {
    *refusal = Unknown();
    return false;
  }
  return ParseBody(req, &call->body, refusal) && StringField(call->body, "token", 1, 64, &call->token, refusal);
}

HttpResponse NotMember() { return Error(403, "not_a_player", "this token belongs to no player of the room"); }
HttpResponse NotHost() { return Error(403, "not_host", "only the host may do this"); }

// The caller's player in the room, or null with the refusal (not a player; not the host, when
// only the host may do this) in *refusal.
json* Member(json& room, const std::string& token, bool hostOnly, HttpResponse* refusal) {
  json* me = PlayerByToken(room, token);
  if (!me) *refusal = NotMember();
  else if (hostOnly && (*me)["seat"] != HOST_SEAT) *refusal = NotHost();
  else return me;
  return nullptr;
}

// A room update's answer: the store's failures first, else what the update decided.
HttpResponse Settled(StoreStatus s, HttpResponse result) {
  // When the room is missing, the callback got null and left result unfilled, so the status has to
  // be looked at before the result.
  if (s == StoreStatus::Unavailable) return StoreDown();
  if (s == StoreStatus::Missing) return Unknown();
  return result;
}

// Reads the state from the room as it is now, so callers that change the state do so first. Leave
// depends on this: once the host has set "closed", the room gets the short closedKeepS.
int RoomTtl(const json& room, const LobbyLimits& L, int64_t now) {
  const std::string state = room.value("state", std::string{});
  if (state == "open") return std::max(1, RemainingJoinS(room, now));
  if (state == "closed") return L.closedKeepS;
  return L.startedIdleS;
}

}  // namespace

HttpResponse LobbyService::Signal(const HttpRequest& req) {
  MemberCall call;
  HttpResponse refusal;
  long long to = 0;
  std::string kind;
  if (!ReadMemberCall(req, &call, &refusal) || !IntField(call.body, "to", 1, _config.limits.maxPlayers, 0, &to, &refusal) ||
      !StringField(call.body, "kind", 1, 24, &kind, &refusal))
    return refusal;
  // 0 is below the allowed range of 1 and up, so it can only come from the fallback.
  if (!to) return Error(400, "bad_field", "missing field 'to'");
  if (kind.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
    return Error(400, "bad_field", "field 'kind' is lower case letters, digits and _");
  const json data = call.body.value("data", json());
  // Measures the data as compact JSON, not as it was sent: { "a": 1 } is 10 bytes on the wire and
  // counts as 7. Missing data becomes null and is allowed.
  if (data.dump().size() > _config.limits.maxDataBytes)
    return Error(413, "data_too_large", "a message's data is at most " + std::to_string(_config.limits.maxDataBytes) + " bytes");
  const int64_t now = _now();
  HttpResponse result;
  const StoreStatus s = _store.Update(call.code, [&](json* room) -> RoomStore::Change {
    if (!room) return {};
    json* me = Member(*room, call.token, false, &result);
    if (!me) return {};
    if (!PlayerBySeat(*room, static_cast<int>(to))) {
      result = Error(409, "no_such_player", "no player sits at seat " + std::to_string(to));
      return {};
    }
    long long seq = 0;
    // The sender's seat comes from the token, not from the body, so a player cannot post in
    // another's name. Seq is filled only on success.
    if (!Post(*room, (*me)["seat"], static_cast<int>(to), kind, data, _config.limits.maxPending, &seq)) {
      result = Error(429, "mailbox_full", "too many messages wait in this room; poll first", 1);
      return {};
    }
    result = Reply(200, json{{"seq", seq}});
    return {RoomStore::Change::Kind::Write, RoomTtl(*room, _config.limits, now)};
  });
  return Settled(s, result);
}

// A long poll: reads the room, answers if there is news, otherwise sleeps until the room changes
// or the time is up and reads again. A wake-up by itself is no answer; the conditions are tested
// anew on each pass. With waitMs at 0 the first pass answers.
HttpResponse LobbyService::Poll(const HttpRequest& req) {
  MemberCall call;
  HttpResponse refusal;
  long long after = 0, ver = 0, waitMs = 0;
  if (!ReadMemberCall(req, &call, &refusal) || !IntField(call.body, "after", 0, 1LL << 52, 0, &after, &refusal) ||
      !IntField(call.body, "ver", 0, 1LL << 52, 0, &ver, &refusal) ||
      !IntField(call.body, "waitMs", 0, _config.limits.maxWaitMs, 0, &waitMs, &refusal))
    return refusal;
  const int64_t deadline = _now() + waitMs;
  uint64_t seen = 0;
  {
    // Registered before the room is first read. A change that comes between that read and the wait
    // then raises the counter above seen, and the wait returns at once instead of sleeping through
    // it.
    std::lock_guard lock(_waitMutex);
    ++_waiters[call.code];
    seen = _changes[call.code];
  }
  // Undoes the registration on whichever return is taken. The last poll for a code removes both
  // entries; until then they must stay, since the other polls compare against the same counter. It
  // takes _waitMutex, so no return may happen with that lock still held outside this object's
  // scope.
  struct Unregister {
    LobbyService* self;
    std::string code;
    ~Unregister() {
      std::lock_guard lock(self->_waitMutex);
      if (--self->_waiters[code] <= 0) {
        self->_waiters.erase(code);
        self->_changes.erase(code);
      }
    }
  } unregister{this, call.code};

  for (;;) {
    HttpResponse result;
    bool answer = false;
    // Taken afresh on each pass, so the pass after a timeout sees the deadline reached and
    // answers.
    const int64_t now = _now();
    // Reading also drops what the caller acknowledged (seq <= after), so the mailbox stays short.
    const StoreStatus s = _store.Update(call.code, [&](json* room) -> RoomStore::Change {
      answer = false;
      if (!room) return {};
      json* me = PlayerByToken(*room, call.token);
      if (!me) {
        result = NotMember();
        answer = true;
        return {};
      }
      const int seat = (*me)["seat"];
      json mine = json::array();
      json kept = json::array();
      bool dropped = false;
      // Splits the mailbox in one walk. A message returned is also kept until a later poll
      // acknowledges it, so a lost reply costs nothing. Example: 4 and 6 are for seat 2, 5 for
      // seat 3; seat 2 polls with after = 4. Then 4 is dropped, 5 is kept unseen, and 6 is both
      // returned and kept.
      for (auto& m : (*room)["msgs"]) {
        if (m["to"] == seat && m["seq"].get<long long>() <= after) {
          dropped = true;
          continue;
        }
        if (m["to"] == seat) mine.push_back(json{{"seq", m["seq"]}, {"from", m["from"]}, {"kind", m["kind"]}, {"data", m["data"]}});
        // Moves the message out, so the copy into mine has to be made first.
        kept.push_back(std::move(m));
      }
      (*room)["msgs"] = std::move(kept);
      const std::string state = room->value("state", std::string{});
      const long long roomVer = room->value("ver", 0LL);
      // The version is tested for being different, not newer, so a caller holding a number from
      // elsewhere is brought up to date as well.
      if (!mine.empty() || roomVer != ver || state == "closed" || waitMs == 0 || now >= deadline) {
        json out{{"state", state},
                 {"ver", roomVer},
                 {"seat", seat},
                 {"players", PlayersJson(*room)},
                 {"messages", mine},
                 {"joinRemainingS", RemainingJoinS(*room, now)}};
        if (room->contains("reason")) out["reason"] = (*room)["reason"];
        result = Reply(200, out);
        answer = true;
      }
      // A started room lives while its players are around: refresh it once a minute at most.
      const bool touch = state == "started" && now - room->value("touchedMs", int64_t{0}) > 60000;
      if (touch) (*room)["touchedMs"] = now;
      // With nothing acknowledged and no refresh due, the pass asks for no write; the mailbox was
      // rebuilt with the same content.
      if (!dropped && !touch) return {};
      return {RoomStore::Change::Kind::Write, RoomTtl(*room, _config.limits, now)};
    });
    if (s == StoreStatus::Unavailable) return StoreDown();
    if (s == StoreStatus::Missing) return Unknown();
    if (answer) return result;
    {
      std::lock_guard lock(_waitMutex);
      // Reached only when there was nothing to report, so a poll with news still gets it during a
      // shutdown. The 503 carries a wait of 1 second.
      if (_stopping) return Error(503, "shutting_down", "the lobby is restarting; poll again", 1);
    }
    if (!WaitForChange(call.code, seen, deadline)) continue;  // timed out: answer with the state as it is
    std::lock_guard lock(_waitMutex);
    // Taken before the next read, so changes counted up to now are covered by that read and later
    // ones wake the next wait. The lock ends with the loop body, ahead of Update: OnChange takes
    // the same mutex.
    seen = _changes[call.code];
  }
}

HttpResponse LobbyService::Start(const HttpRequest& req) {
  MemberCall call;
  HttpResponse refusal;
  if (!ReadMemberCall(req, &call, &refusal)) return refusal;
  const int64_t now = _now();
  HttpResponse result;
  const StoreStatus s = _store.Update(call.code, [&](json* room) -> RoomStore::Change {
    if (!room) return {};
    json* me = Member(*room, call.token, true, &result);
    if (!me) return {};
    // A room can be started once. A second call gets 409 and changes nothing, so a host that
    // repeats a request after a lost reply should expect this answer.
    if (room->value("state", std::string{}) != "open") {
      result = Error(409, "not_open", "the room has already started or closed");
      return {};
    }
    (*room)["state"] = "started";
    (*room)["touchedMs"] = now;
    // The other players are told, and the host learns it from the reply. As touchedMs was just
    // set, Poll's first refresh is due a little over a minute from now.
    PostToAll(*room, HOST_SEAT, "started", json::object(), _config.limits.maxPending);
    Bump(*room);
    result = Reply(200, json{{"state", "started"}, {"players", PlayersJson(*room)}});
    return {RoomStore::Change::Kind::Write, _config.limits.startedIdleS};
  });
  return Settled(s, result);
}

HttpResponse LobbyService::End(const HttpRequest& req) {
  MemberCall call;
  HttpResponse refusal;
  if (!ReadMemberCall(req, &call, &refusal)) return refusal;
  HttpResponse result;
  const StoreStatus s = _store.Update(call.code, [&](json* room) -> RoomStore::Change {
    if (!room) return {};
    json* me = Member(*room, call.token, true, &result);
    if (!me) return {};
    result = Reply(200, json{{"state", "ended"}});
    // Deletes the room instead of closing it, so no reason is left to read: the players' next call
    // with this code is answered as unknown. Leave by the host is the way out that tells them why.
    return {RoomStore::Change::Kind::Delete, 0};
  });
  return Settled(s, result);
}

HttpResponse LobbyService::Leave(const HttpRequest& req) {
  MemberCall call;
  HttpResponse refusal;
  if (!ReadMemberCall(req, &call, &refusal)) return refusal;
  const int64_t now = _now();
  HttpResponse result;
  const StoreStatus s = _store.Update(call.code, [&](json* room) -> RoomStore::Change {
    if (!room) return {};
    json* me = Member(*room, call.token, false, &result);
    if (!me) return {};
    // Copied out, because erasing the player below makes me invalid.
    const int seat = (*me)["seat"];
    result = Reply(200, json{{"left", true}});
    if (seat == HOST_SEAT) {
      // The room goes with its host; its players read why for a minute, then the code is gone.
      (*room)["state"] = "closed";
      (*room)["reason"] = "host_left";
      PostToAll(*room, HOST_SEAT, "host_left", json::object(), _config.limits.maxPending);
    } else {
      auto& players = (*room)["players"];
      for (size_t i = 0; i < players.size(); ++i)
        if (players[i]["seat"] == seat) {
          players.erase(i);
          // Erasing shifts the later elements, so the loop stops here; a seat has one player at
          // most.
          break;
        }
      auto& msgs = (*room)["msgs"];
      json kept = json::array();
      // Mail to the departed seat goes with its player. Join can give the seat to somebody else,
      // who would otherwise receive it. This also frees space before the notice to the host is
      // posted.
      for (auto& m : msgs)
        if (m["to"] != seat) kept.push_back(std::move(m));
      msgs = std::move(kept);
      // Only the host gets a message. The others notice through Bump, which makes their polls
      // answer with the new list of players.
      Post(*room, 0, HOST_SEAT, "left", json{{"seat", seat}}, _config.limits.maxPending);
    }
    Bump(*room);
    return {RoomStore::Change::Kind::Write, RoomTtl(*room, _config.limits, now)};
  });
  return Settled(s, result);
}

HttpResponse LobbyService::Dropped(const HttpRequest& req) {
  MemberCall call;
  HttpResponse refusal;
  long long seat = 0;
  // The range starts at 2, so the host cannot report its own seat. As in Signal, 0 stands for a
  // missing field.
  if (!ReadMemberCall(req, &call, &refusal) ||
      !IntField(call.body, "seat", 2, _config.limits.maxPlayers, 0, &seat, &refusal))
    return refusal;
  if (!seat) return Error(400, "bad_field", "missing field 'seat'");
  const int64_t now = _now();
  HttpResponse result;
  const StoreStatus s = _store.Update(call.code, [&](json* room) -> RoomStore::Change {
    if (!room) return {};
    json* me = Member(*room, call.token, true, &result);
    if (!me) return {};
    json* p = PlayerBySeat(*room, static_cast<int>(seat));
    if (!p) {
      result = Error(409, "no_such_player", "no player sits at seat " + std::to_string(seat));
      return {};
    }
    // The first report counts: repeating it does not restart the hold. If seat 3 is reported at 10
    // s and again at 40 s, its time still runs from 10 s. The player stays in the list, marked as
    // dropped, until it rejoins or leaves.
    if (!p->contains("droppedMs")) (*p)["droppedMs"] = now;
    Bump(*room);
    result = Reply(200, json{{"seat", seat}, {"holdS", _config.limits.rejoinS}});
    return {RoomStore::Change::Kind::Write, RoomTtl(*room, _config.limits, now)};
  });
  return Settled(s, result);
}

HttpResponse LobbyService::Turn(const HttpRequest& req) {
  MemberCall call;
  HttpResponse refusal;
  if (!ReadMemberCall(req, &call, &refusal)) return refusal;
  json room;
  // A plain read: asking for new relay credentials neither changes the room nor prolongs its life.
  const StoreStatus s = _store.Get(call.code, &room);
  if (s == StoreStatus::Unavailable) return StoreDown();
  if (s == StoreStatus::Missing) return Unknown();
  if (!PlayerByToken(room, call.token)) return NotMember();
  // The random id is 6 bytes as 12 hex digits, drawn anew for each call, so the name handed to the
  // relay does not reveal the seat or the room.
  return Reply(200, TurnJson(engine::Hex(engine::RandomBytes(6))));
}

HttpResponse LobbyService::Health(const HttpRequest&) {
  return Reply(200, json{{"ok", true}, {"service", "whirlbump-lobby"}, {"version", _config.version}, {"storage", _store.Kind()}});
}

void LobbyService::RegisterRoutes(engine::HttpServer& server) {
  using Method = HttpResponse (LobbyService::*)(const HttpRequest&);
  // The capture group becomes params[0] of the handlers. It is wider than a code so that typed
  // forms such as K7Q-X2M get through; NormalizeJoinCode then decides.
  const std::string CODE = "([^/]{1,16})";
  const std::vector<std::tuple<std::string, std::string, Method>> routes{
      {"GET", "/v1/health", &LobbyService::Health},
      {"POST", "/v1/rooms", &LobbyService::Create},
      {"POST", "/v1/rooms/" + CODE + "/join", &LobbyService::Join},
      {"POST", "/v1/rooms/" + CODE + "/signal", &LobbyService::Signal},
      {"POST", "/v1/rooms/" + CODE + "/poll", &LobbyService::Poll},
      {"POST", "/v1/rooms/" + CODE + "/start", &LobbyService::Start},
      {"POST", "/v1/rooms/" + CODE + "/end", &LobbyService::End},
      {"POST", "/v1/rooms/" + CODE + "/leave", &LobbyService::Leave},
      {"POST", "/v1/rooms/" + CODE + "/dropped", &LobbyService::Dropped},
      {"POST", "/v1/rooms/" + CODE + "/turn", &LobbyService::Turn},
  };
  for (const auto& [method, pattern, fn] : routes) {
    // Health checks are left out of the request limit, so frequent probing is not refused and
    // needs no counter in the store.
    const bool counted = fn != &LobbyService::Health;
    // The member pointer is copied into the handler, since the table is gone when this function
    // returns. The handler also keeps this, so the service must live for as long as the server may
    // call its routes.
    server.Route(method, pattern, [this, fn = fn, counted](const HttpRequest& req) {
      if (counted) {
        // The general limit comes before the handler, so a create or join is counted here and
        // again under its own kind. A poll counts once, however long it waits.
        if (HttpResponse r = Limited(req, "req", _config.limits.requestsPerMin, 60); r.status) return r;
      }
      return (this->*fn)(req);
    });
  }
}

}  // namespace lobby
