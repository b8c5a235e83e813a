// The lobby client: each route of the lobby's API as a call, its refusals as LobbyError.
#include "online/LobbyClient.h"

#include <cctype>
#include <cstring>

#include "engine/net/HttpClient.h"

namespace online {

using nlohmann::json;

// Turns what a player typed into the form used in request paths: separators dropped, letters in
// upper case, so "k7q-x2m" becomes "K7QX2M". A foreign symbol or a wrong length gives an empty
// string, which Join takes as not a code.
std::string NormalizeLobbyCode(const std::string& typed) {
  std::string out;
  for (char c : typed) {
    if (c == '-' || c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // strchr also finds the terminator of the symbol string, so a zero character has to be refused
    // separately.
    if (u == '\0' || !std::strchr(LOBBY_CODE_SYMBOLS, u)) return {};
    out.push_back(u);
    if (out.size() > LOBBY_CODE_LENGTH) return {};
  }
  return out.size() == LOBBY_CODE_LENGTH ? out : std::string{};
}

std::string DisplayLobbyCode(const std::string& code) {
  // Only a code of full length is split, "K7QX2M" into "K7Q-X2M"; anything else, the empty code
  // included, comes back unchanged.
  return code.size() == LOBBY_CODE_LENGTH ? code.substr(0, 3) + "-" + code.substr(3) : code;
}

const char* LobbyErrorKey(LobbyError e) {
  switch (e) {
    case LobbyError::None: return "";
    case LobbyError::NotConfigured: return "online.noLobby";
    case LobbyError::BadAddress: return "online.badLobby";
    case LobbyError::Unreachable: return "online.unreachable";
    case LobbyError::CodeUnknown: return "online.codeUnknown";
    case LobbyError::RoomFull: return "online.roomFull";
    case LobbyError::RoomStarted: return "online.roomStarted";
    case LobbyError::HostLeft: return "online.hostLeft";
    case LobbyError::SeatReleased: return "online.seatReleased";
    case LobbyError::VersionMismatch: return "online.versionMismatch";
    case LobbyError::RateLimited: return "online.rateLimited";
    case LobbyError::Refused: return "online.refused";
    case LobbyError::ServerError: return "online.serverError";
  }
  // Reached only by a value outside the enumerators. With no default label in the switch, a
  // compiler can warn when a new enumerator lacks a case.
  return "online.refused";
}

const char* LobbyErrorName(LobbyError e) {
  switch (e) {
    case LobbyError::None: return "none";
    case LobbyError::NotConfigured: return "no lobby configured";
    case LobbyError::BadAddress: return "bad lobby address";
    case LobbyError::Unreachable: return "lobby unreachable";
    case LobbyError::CodeUnknown: return "code unknown or expired";
    case LobbyError::RoomFull: return "room full";
    case LobbyError::RoomStarted: return "match already started";
    case LobbyError::HostLeft: return "host left";
    case LobbyError::SeatReleased: return "seat given up";
    case LobbyError::VersionMismatch: return "other game version";
    case LobbyError::RateLimited: return "too many tries";
    case LobbyError::Refused: return "refused";
    case LobbyError::ServerError: return "lobby error";
  }
  return "refused";
}

namespace {

// The error code in the body is more exact than the status, so it is tried first: a 429 carrying
// "room_full" is RoomFull. Without a known code the status decides: 503 gives ServerError, 404
// gives Refused.
LobbyError FromAnswer(int status, const std::string& code) {
  if (code == "code_unknown") return LobbyError::CodeUnknown;
  if (code == "room_full") return LobbyError::RoomFull;
  if (code == "room_started" || code == "not_open") return LobbyError::RoomStarted;
  if (code == "host_left") return LobbyError::HostLeft;
  if (code == "seat_released") return LobbyError::SeatReleased;
  if (code == "version_mismatch") return LobbyError::VersionMismatch;
  if (status == 429) return LobbyError::RateLimited;
  if (status >= 500) return LobbyError::ServerError;
  return LobbyError::Refused;
}

// Lenient on purpose of type: a value that is not an array gives an empty list, and elements that
// are not strings are skipped, since get would throw on them.
std::vector<std::string> Strings(const json& v) {
  std::vector<std::string> out;
  if (v.is_array())
    for (const auto& s : v)
      if (s.is_string()) out.push_back(s.get<std::string>());
  return out;
}

}  // namespace

LobbyClient::LobbyClient(const std::string& url, Options o) : _url(url) {
  if (url.empty()) {
    _urlError = LobbyError::NotConfigured;
    return;
  }
  engine::HttpClient::Options http;
  http.caFile = o.caFile;
  http.connectTimeoutMs = o.connectTimeoutMs;
  http.readTimeoutMs = 8000;
  _http = std::make_unique<engine::HttpClient>(url, http);
  http.readTimeoutMs = 15000;  // above the longest poll the server holds
  // Poll has a client of its own, so its long wait does not occupy the one the other calls use.
  _pollHttp = std::make_unique<engine::HttpClient>(url, http);
  // Both clients were built from the same url, so asking one of them is enough.
  if (!_http->UrlError().empty()) {
    _urlError = LobbyError::BadAddress;
    _lastMessage = _http->UrlError();
  }
}

LobbyClient::~LobbyClient() = default;

LobbyError LobbyClient::Call(engine::HttpClient& http, const std::string& path, const json& body, json* answer) {
  if (_urlError != LobbyError::None) return _urlError;
  engine::HttpResult r = http.PostJson(path, body.dump());
  // Locked only once the request is over, so Room and LastMessage do not wait on the network. The
  // lock ends with this call; callers take it again before they touch _room.
  std::lock_guard lock(_mutex);
  if (r.status == 0) {
    _lastMessage = r.error;
    return LobbyError::Unreachable;
  }
  *answer = json::parse(r.body, nullptr, false);
  // The body is parsed before the status is judged because refusals carry their code in it. A 502
  // with an HTML page therefore ends here as ServerError, with the status kept in the message.
  if (answer->is_discarded() || !answer->is_object()) {
    _lastMessage = "the lobby's answer is not JSON (status " + std::to_string(r.status) + ")";
    return LobbyError::ServerError;
  }
  if (!r.Ok()) {
    _lastMessage = answer->value("message", std::string{});
    return FromAnswer(r.status, answer->value("error", std::string{}));
  }
  _lastMessage.clear();
  return LobbyError::None;
}

// Merges an answer into _room: a field the answer leaves out keeps its value, so one reader serves
// full and partial answers alike.
void LobbyClient::ReadRoom(const json& a) {
  // Called with _mutex held.
  auto str = [&](const char* k) { return a.contains(k) && a[k].is_string() ? a[k].get<std::string>() : std::string{}; };
  if (a.contains("code")) {
    _room.code = str("code");
    _room.display = DisplayLobbyCode(_room.code);
  }
  if (a.contains("seat") && a["seat"].is_number_integer()) _room.seat = a["seat"];
  if (a.contains("token")) _room.token = str("token");
  if (a.contains("state")) _room.state = str("state");
  if (a.contains("reason")) _room.reason = str("reason");
  if (a.contains("joinRemainingS") && a["joinRemainingS"].is_number_integer()) _room.joinRemainingS = a["joinRemainingS"];
  if (a.contains("ver") && a["ver"].is_number_integer()) _ver = a["ver"];
  if (a.contains("host") && a["host"].is_object()) {
    _room.hostName = a["host"].value("name", std::string{});
    _room.hostPubkey = a["host"].value("pubkey", std::string{});
  }
  if (a.contains("players") && a["players"].is_array()) {
    // The list is replaced as a whole, so a player missing from the new one is gone.
    _room.players.clear();
    for (const auto& p : a["players"]) {
      if (!p.is_object()) continue;
      LobbyPlayer lp;
      lp.seat = p.value("seat", 0);
      lp.name = p.value("name", std::string{});
      lp.pubkey = p.value("pubkey", std::string{});
      lp.host = p.value("host", false);
      lp.dropped = p.value("dropped", false);
      // Runs after the "host" object was read, so the host's entry in the player list wins when
      // both are present.
      if (lp.host) {
        _room.hostName = lp.name;
        _room.hostPubkey = lp.pubkey;
      }
      _room.players.push_back(lp);
    }
  }
  if (a.contains("ice") && a["ice"].is_object()) {
    const json& ice = a["ice"];
    // Reset first, so an answer without "turn" leaves no earlier TURN credentials beside the new
    // STUN list.
    _room.ice = LobbyIce{};
    _room.ice.stunUris = Strings(ice.value("stun", json()));
    if (ice.contains("turn") && ice["turn"].is_object()) {
      _room.ice.turnUris = Strings(ice["turn"].value("uris", json()));
      _room.ice.turnUsername = ice["turn"].value("username", std::string{});
      _room.ice.turnPassword = ice["turn"].value("password", std::string{});
      _room.ice.turnExpiresS = ice["turn"].value("expiresS", int64_t{0});
    }
  }
}

LobbyError LobbyClient::Host(const std::string& name, const std::string& pubkey, int protocol, int maxPlayers) {
  json a;
  const LobbyError e = Call(*_http, "/v1/rooms", {{"name", name}, {"pubkey", pubkey}, {"protocol", protocol}, {"maxPlayers", maxPlayers}}, &a);
  if (e != LobbyError::None) return e;
  std::lock_guard lock(_mutex);
  // The former room is dropped only after the lobby has accepted; a failed call leaves it as it
  // was.
  _room = LobbyRoom{};
  _room.state = "open";
  _seen = 0;
  ReadRoom(a);
  _room.hostName = name;
  _room.hostPubkey = pubkey;
  // Needs ReadRoom to have run, as the seat comes from the answer. The host is the sole player
  // until a poll brings a list.
  _room.players = {LobbyPlayer{_room.seat, name, pubkey, true, false}};
  return LobbyError::None;
}

LobbyError LobbyClient::Join(const std::string& typed, const std::string& name, const std::string& pubkey, int protocol,
                             const std::string& rejoinToken) {
  const std::string code = NormalizeLobbyCode(typed);
  // A bad or absent lobby address is reported ahead of a bad code.
  if (_urlError != LobbyError::None) return _urlError;
  if (code.empty()) {
    std::lock_guard lock(_mutex);
    _lastMessage = "not a code: six symbols such as K7Q-X2M";
    return LobbyError::CodeUnknown;
  }
  json body{{"name", name}, {"pubkey", pubkey}, {"protocol", protocol}};
  if (!rejoinToken.empty()) body["token"] = rejoinToken;
  json a;
  const LobbyError e = Call(*_http, "/v1/rooms/" + code + "/join", body, &a);
  if (e != LobbyError::None) return e;
  std::lock_guard lock(_mutex);
  // Compared before ReadRoom can overwrite the code. Coming back to the same room with a token
  // keeps _seen, so with _seen at 7 the next poll asks for messages after 7; any other join starts
  // again from 0.
  const bool sameRoom = _room.code == code && !rejoinToken.empty();
  if (!sameRoom) {
    _room = LobbyRoom{};
    _seen = 0;
  }
  ReadRoom(a);
  return LobbyError::None;
}

LobbyError LobbyClient::Signal(int toSeat, const std::string& kind, const json& data) {
  // A copy, so code and token belong together and _mutex is free during the request.
  const LobbyRoom r = Room();
  json a;
  return Call(*_http, "/v1/rooms/" + r.code + "/signal", {{"token", r.token}, {"to", toSeat}, {"kind", kind}, {"data", data}}, &a);
}

// waitMs should stay below the poll client's read timeout of 15 seconds, or the request can give
// up before the lobby answers.
LobbyError LobbyClient::Poll(int waitMs, std::vector<LobbyMessage>* messages) {
  // Held for the whole request, so polls run one at a time and two cannot ask from the same _seen.
  // It is taken before _mutex.
  std::lock_guard pollLock(_pollMutex);
  LobbyRoom r;
  long long seen = 0, ver = 0;
  {
    std::lock_guard lock(_mutex);
    // Copied in a scope of its own, because Call locks _mutex itself.
    r = _room;
    seen = _seen;
    ver = _ver;
  }
  json a;
  const LobbyError e =
      Call(*_pollHttp, "/v1/rooms/" + r.code + "/poll", {{"token", r.token}, {"after", seen}, {"ver", ver}, {"waitMs", waitMs}}, &a);
  if (e != LobbyError::None) return e;
  std::lock_guard lock(_mutex);
  ReadRoom(a);
  if (a.contains("messages") && a["messages"].is_array()) {
    for (const auto& m : a["messages"]) {
      if (!m.is_object()) continue;
      LobbyMessage lm;
      lm.seq = m.value("seq", 0LL);
      // Drops repeats: with _seen at 4, a batch of 4, 5, 6 hands over 5 and 6. Messages have to
      // come in rising order, since a 5 after a 6 is skipped; one without a number counts as 0 and
      // is skipped too.
      if (lm.seq <= _seen) continue;
      lm.from = m.value("from", 0);
      lm.kind = m.value("kind", std::string{});
      lm.data = m.value("data", json());
      // Advances even when messages is null, so such a poll still uses the messages up.
      _seen = lm.seq;
      if (messages) messages->push_back(std::move(lm));
    }
  }
  return LobbyError::None;
}

LobbyError LobbyClient::Start() {
  const LobbyRoom r = Room();
  json a;
  const LobbyError e = Call(*_http, "/v1/rooms/" + r.code + "/start", {{"token", r.token}}, &a);
  if (e == LobbyError::None) {
    std::lock_guard lock(_mutex);
    // Set at once, so Room shows the start without waiting for the next poll.
    _room.state = "started";
  }
  return e;
}

// The stored room is not changed here; a new state arrives through a later poll.
LobbyError LobbyClient::End() {
  const LobbyRoom r = Room();
  json a;
  return Call(*_http, "/v1/rooms/" + r.code + "/end", {{"token", r.token}}, &a);
}

LobbyError LobbyClient::Leave() {
  const LobbyRoom r = Room();
  // With no room there is nothing to leave, which counts as success without a request.
  if (r.code.empty()) return LobbyError::None;
  json a;
  return Call(*_http, "/v1/rooms/" + r.code + "/leave", {{"token", r.token}}, &a);
}

LobbyError LobbyClient::ReportDropped(int seat) {
  const LobbyRoom r = Room();
  json a;
  return Call(*_http, "/v1/rooms/" + r.code + "/dropped", {{"token", r.token}, {"seat", seat}}, &a);
}

LobbyError LobbyClient::RefreshIce() {
  const LobbyRoom r = Room();
  json a;
  const LobbyError e = Call(*_http, "/v1/rooms/" + r.code + "/turn", {{"token", r.token}}, &a);
  if (e != LobbyError::None) return e;
  std::lock_guard lock(_mutex);
  // This route answers with the bare ICE object, so it is wrapped under "ice" for ReadRoom, which
  // then touches nothing else in the room.
  ReadRoom(json{{"ice", a}});
  return LobbyError::None;
}

LobbyRoom LobbyClient::Room() const {
  // Returns a copy made under the lock, which the caller can read while a poll updates _room.
  std::lock_guard lock(_mutex);
  return _room;
}

std::string LobbyClient::LastMessage() const {
  std::lock_guard lock(_mutex);
  return _lastMessage;
}

}  // namespace online
