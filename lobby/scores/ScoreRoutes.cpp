// The score routes on the lobby program's HTTP server.
#include "lobby/scores/ScoreRoutes.h"

#include <memory>

#include "engine/core/Log.h"
#include "lobby/scores/ScoreService.h"
#include "match/Replay.h"

namespace scores {

namespace {
// Opens the score store, builds the service over it and connects both score paths to its Handle.
// The pair lives in a function-local static, so the plain service pointer held by the route
// handlers outlives RegisterScoreRoutes. Register once per process: a second call would replace
// the objects that earlier handlers still use. The service is declared after the store it refers
// to, so it is destroyed first.
struct Held {
  std::unique_ptr<ScoreStore> store;
  std::unique_ptr<ScoreService> service;
};
Held& Holder() {
  static Held h;
  return h;
}
}  // namespace

bool RegisterScoreRoutes(engine::HttpServer& server, const ScoreServerConfig& config, std::string& error) {
  Held& h = Holder();
  // Must precede the first CheckRun, which falls back to this version when no playable ones are
  // configured.
  Replay::SetGameVersion(WB_GAME_VERSION);
  h.store = config.redisUrl.empty() ? OpenSqliteScoreStore(config.dbPath, error) : OpenRedisScoreStore(config.redisUrl, error);
  if (!h.store) {
    error = "the score boards cannot be opened: " + error;
    return false;
  }
  ScoreServiceOptions opt;
  opt.check.playableVersions = config.playableVersions;
  h.service = std::make_unique<ScoreService>(*h.store, opt);
  ScoreService* service = h.service.get();
  for (const char* path : {SUBMIT_PATH, BOARD_PATH})
    server.Route("POST", path, [service](const engine::HttpRequest& req) {
      const ScoreResponse r = service->Handle(ScoreRequest{req.method, req.path, req.body, req.remoteAddr});
      engine::HttpResponse out;
      out.status = r.status;
      out.body = r.body;
      // Stays 0 except for a rate-limited submission.
      out.retryAfterS = r.retryAfterSeconds;
      return out;
    }, MAX_SUBMISSION_BYTES);
  std::string versions;
  for (const std::string& v : config.playableVersions) versions += (versions.empty() ? "" : ", ") + v;
  engine::Log::Info("scores: boards in ", config.redisUrl.empty() ? "SQLite " + config.dbPath : std::string("Redis"),
                    ", replays of game version ", versions.empty() ? ServerGameVersion() : versions);
  return true;
}

}  // namespace scores
