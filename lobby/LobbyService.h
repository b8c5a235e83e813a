// The lobby's JSON API: rooms behind join codes, the exchange of connection candidates and
// public keys between a host and its joiners, relay credentials, and the limits that keep one
// address from guessing codes or filling the store.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/net/HttpServer.h"
#include "lobby/RoomStore.h"

namespace lobby {

struct LobbyLimits {
  int joinWindowS = 600;  // how long a code takes new players
  int startedIdleS = 900;  // a started room lives this long after its last request
  int closedKeepS = 60;  // a room its host left stays readable this long, so its players learn why
  int rejoinS = 60;  // a dropped player's seat is held this long after the host reports the drop
  int maxPlayers = 6;
  int maxPending = 256;  // messages waiting in one room
  size_t maxDataBytes = 4096;  // one message's data, as JSON
  int maxWaitMs = 10000;  // longest poll
  // Per address (IPv6: per /64), fixed windows shared by every server on one store.
  int createsPer10Min = 10;
  int joinsPerMin = 10;
  int missesPerHour = 20;  // joins naming no live room: what bounds guessing
  int requestsPerMin = 1200;
};

struct LobbyConfig {
  LobbyLimits limits;
  std::string turnSecret;  // empty: no relay credentials handed out
  std::vector<std::string> turnUris;
  std::vector<std::string> stunUris;
  int turnTtlS = 3600;
  std::string version;
};

class LobbyService {
 public:
  LobbyService(RoomStore& store, LobbyConfig config, NowMs now = WallClockMs);
  ~LobbyService();

  // The lobby's routes under /v1/ (see the README's section on the lobby for each).
  void RegisterRoutes(engine::HttpServer& server);
  // Wakes every waiting poll so a stopping server is not held by them.
  void Shutdown();

  // The routes' bodies, callable without a server (tests).
  engine::HttpResponse Create(const engine::HttpRequest& req);
  engine::HttpResponse Join(const engine::HttpRequest& req);
  engine::HttpResponse Signal(const engine::HttpRequest& req);
  engine::HttpResponse Poll(const engine::HttpRequest& req);
  engine::HttpResponse Start(const engine::HttpRequest& req);
  engine::HttpResponse End(const engine::HttpRequest& req);
  engine::HttpResponse Leave(const engine::HttpRequest& req);
  engine::HttpResponse Dropped(const engine::HttpRequest& req);
  engine::HttpResponse Turn(const engine::HttpRequest& req);
  engine::HttpResponse Health(const engine::HttpRequest& req);

  // The key an address counts under: IPv4 as it is, IPv6 by its /64 (one home's block).
  static std::string AddressKey(const std::string& remoteAddr);

 private:
  engine::HttpResponse Limited(const engine::HttpRequest& req, const char* kind, int limit, int windowS);
  nlohmann::json TurnJson(const std::string& id) const;
  void OnChange(const std::string& code);
  bool WaitForChange(const std::string& code, uint64_t seen, int64_t deadlineMs);

  RoomStore& _store;
  LobbyConfig _config;
  NowMs _now;

  std::mutex _waitMutex;
  std::condition_variable _changed;
  std::map<std::string, uint64_t> _changes;  // per code with waiting polls: changes seen so far
  std::map<std::string, int> _waiters;
  bool _stopping = false;
};

}  // namespace lobby
