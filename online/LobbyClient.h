// The game's side of the lobby: make or join a room by code, pass connection candidates and
// public keys to the other players, learn who is in the room, start, leave. JSON over HTTPS
// through the engine's HTTP client; every failure comes back as a LobbyError with a text key.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class HttpClient;
}

namespace online {

// The lobby server draws codes from these symbols (digits and capitals without 0/O, 1/I/L).
inline constexpr const char* LOBBY_CODE_SYMBOLS = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
inline constexpr int LOBBY_CODE_LENGTH = 6;
// "k7q-x2m" -> "K7QX2M"; empty when it cannot be a code.
std::string NormalizeLobbyCode(const std::string& typed);
// "K7QX2M" -> "K7Q-X2M".
std::string DisplayLobbyCode(const std::string& code);

enum class LobbyError {
  None,
  NotConfigured,  // online.lobby is empty
  BadAddress,  // not an https:// address (or http:// to loopback)
  Unreachable,  // no answer: down, no network, a certificate not trusted
  CodeUnknown,  // no room has this code, or it expired
  RoomFull,
  RoomStarted,
  HostLeft,
  SeatReleased,
  VersionMismatch,
  RateLimited,
  Refused,  // any other refusal (a bad field, not a player of the room)
  ServerError,  // 5xx, or an answer that is not the lobby's
};
// The language key of the message shown to the player for an error.
const char* LobbyErrorKey(LobbyError e);
const char* LobbyErrorName(LobbyError e);

struct LobbyPlayer {
  int seat = 0;
  std::string name;
  std::string pubkey;
  bool host = false;
  bool dropped = false;
};

struct LobbyIce {
  std::vector<std::string> stunUris;
  std::vector<std::string> turnUris;
  std::string turnUsername;
  std::string turnPassword;
  int64_t turnExpiresS = 0;
};

struct LobbyMessage {
  long long seq = 0;
  int from = 0;  // 0: the lobby itself (joined, left, started, host_left)
  std::string kind;
  nlohmann::json data;
};

struct LobbyRoom {
  std::string code;  // "K7QX2M"
  std::string display;  // "K7Q-X2M"
  int seat = 0;
  std::string token;  // keep it to come back to the same seat
  std::string state;  // open, started, closed
  std::string reason;  // why closed: host_left
  std::vector<LobbyPlayer> players;
  LobbyIce ice;
  int joinRemainingS = 0;
  std::string hostName, hostPubkey;
};

class LobbyClient {
 public:
  struct Options {
    std::string caFile;  // a private lobby's certificate to trust
    int connectTimeoutMs = 3000;
  };
  explicit LobbyClient(const std::string& url, Options options);
  explicit LobbyClient(const std::string& url) : LobbyClient(url, Options{}) {}
  ~LobbyClient();

  LobbyError Host(const std::string& name, const std::string& pubkey, int protocol, int maxPlayers);
  // rejoinToken: the token of an earlier join of this room, to get its seat back.
  LobbyError Join(const std::string& code, const std::string& name, const std::string& pubkey, int protocol,
                  const std::string& rejoinToken = "");
  LobbyError Signal(int toSeat, const std::string& kind, const nlohmann::json& data);
  // Waits up to waitMs for news; new messages go to *messages (each only once), the room's
  // players and state are refreshed. A closed room answers None with state "closed".
  LobbyError Poll(int waitMs, std::vector<LobbyMessage>* messages);
  LobbyError Start();
  LobbyError End();
  LobbyError Leave();
  LobbyError ReportDropped(int seat);
  LobbyError RefreshIce();

  LobbyRoom Room() const;
  // The server's words for the last error (for logs; the player sees LobbyErrorKey's text).
  std::string LastMessage() const;

 private:
  LobbyError Call(engine::HttpClient& http, const std::string& path, const nlohmann::json& body, nlohmann::json* answer);
  void ReadRoom(const nlohmann::json& answer);

  std::string _url;
  std::unique_ptr<engine::HttpClient> _http;  // calls
  std::unique_ptr<engine::HttpClient> _pollHttp;  // the long poll, so a call need not wait for it
  mutable std::mutex _mutex;
  std::mutex _pollMutex;
  LobbyRoom _room;
  long long _seen = 0;  // highest message seq read
  long long _ver = 0;
  std::string _lastMessage;
  LobbyError _urlError = LobbyError::None;
};

}  // namespace online
