// The score service's routes, apart from any HTTP server: a submission is rate-limited by
// address, parsed, its name and signature checked, its rounds played, and only then stored; a
// board request gives one mission's top ten, the asking player's row and the rows of the players
// named beside it. The lobby program hands its requests here.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "lobby/scores/RateLimit.h"
#include "lobby/scores/RunCheck.h"
#include "lobby/scores/ScoreStore.h"

namespace scores {

constexpr const char* SUBMIT_PATH = SUBMIT_PATH_CLIENT;  // POST, a Submission as JSON
// POST {"level": N, "player": ID, "with": [ID, ...]}: a query with a list, so a body.
constexpr const char* BOARD_PATH = BOARD_PATH_CLIENT;

struct ScoreRequest {
  std::string method;  // "GET", "POST"
  std::string path;
  std::string body;
  std::string remote;  // the sender's address, for the rate limit
};

struct ScoreResponse {
  int status = 200;
  std::string body;         // JSON
  int retryAfterSeconds = 0;  // 429: when to try again
};

struct ScoreServiceOptions {
  RunCheckOptions check;
  double burst = 10;
  double perSecond = 1.0 / 6;
};

struct ScoreCounts {
  long long accepted = 0, refused = 0, limited = 0;
};

class ScoreService {
 public:
  ScoreService(ScoreStore& store, ScoreServiceOptions opt = {});
  // Routes by method and path; an unknown one is 404 with a JSON reason.
  ScoreResponse Handle(const ScoreRequest& req);
  ScoreResponse Submit(const std::string& body, const std::string& remote);
  ScoreResponse GetBoard(const std::string& body);
  RateLimit& rateLimit() { return _limit; }
  ScoreCounts counts() const;

 private:
  ScoreResponse Refused(int status, const std::string& code, const std::string& reason);
  void NoteLimited();
  ScoreStore& _store;
  ScoreServiceOptions _opt;
  RateLimit _limit;
  mutable std::mutex _countLock;
  ScoreCounts _counts;
  double _limitedLoggedAt = -1;
  long long _limitedUnlogged = 0;
};

}  // namespace scores
