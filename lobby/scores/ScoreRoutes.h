// The score service inside a server program: opens the boards (SQLite file, or Redis when a URL
// is given) and adds the score routes to the HTTP server. The service lives until the process
// ends.
#pragma once
#include <set>
#include <string>

#include "engine/net/HttpServer.h"

namespace scores {

struct ScoreServerConfig {
  std::string dbPath = "whirlbump-scores.db";  // the SQLite file when no Redis URL is given
  std::string redisUrl;                       // set: boards in Redis sorted sets
  std::set<std::string> playableVersions;     // empty: this server's own game version
};

// False with `error` when the boards cannot be opened.
bool RegisterScoreRoutes(engine::HttpServer& server, const ScoreServerConfig& config, std::string& error);

}  // namespace scores
