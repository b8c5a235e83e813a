// The score client's HTTP(S) transport: one client to the configured server, short waits so a
// server that is gone only delays the queue, never the game.
#include <memory>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "services/ScoreClient.h"

void InstallScoreTransport(ScoreClient& client, const std::string& server) {
  if (server.empty()) return;
  engine::HttpClient::Options o;
  o.connectTimeoutMs = 3000;
  // The server plays a run in milliseconds; a longer wait only holds the queue (and a quit) up.
  o.readTimeoutMs = 5000;
  auto http = std::make_shared<engine::HttpClient>(server, o);
  if (!http->UrlError().empty()) {
    engine::Log::Warning("scores: scores.server '", server, "': ", http->UrlError(), "; runs wait in the queue");
    return;
  }
  auto lock = std::make_shared<std::mutex>();
  client.SetTransport([http, lock](const std::string& path, const std::string& body) {
    std::lock_guard<std::mutex> g(*lock);
    const engine::HttpResult r = http->PostJson(path, body);
    return ScoreClient::Reply{r.status, r.body, r.error};
  });
}
