// Where the boards live: one best time per player and mission, the runs already taken (so no run
// counts twice, under any key) and the players' latest names. Two backends pass the same tests:
// an embedded SQLite file (the default: one writer) and Redis sorted sets (several servers, one
// board). Ties on a time are ordered by player id, the same in both.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "lobby/scores/ScoreWire.h"

namespace scores {

struct RunRecord {
  std::string runId;
  std::string player;
  std::string name;
  int level = 0;
  int ms = 0;
};

enum class AddResult { Added, AlreadyMine, OtherPlayers, Failed };

class ScoreStore {
 public:
  virtual ~ScoreStore() = default;
  // Takes the run for its player unless the run is already taken, keeps the lower of the
  // player's best and this time, and the name given. `newBest`: the time is the player's best.
  virtual AddResult AddRun(const RunRecord& run, bool& newBest, std::string& error) = 0;
  virtual bool Top(int level, int count, std::vector<BoardRow>& out, std::string& error) = 0;
  // The player's row (rank from 1) on the level's board; found false when not on it.
  virtual bool Row(int level, const std::string& player, BoardRow& out, bool& found, std::string& error) = 0;
};

// "sqlite:PATH" style is not parsed here: callers pick the backend.
std::unique_ptr<ScoreStore> OpenSqliteScoreStore(const std::string& path, std::string& error);
// `prefix` names this board's keys ("wb:scores:" by default), so boards can share a server.
std::unique_ptr<ScoreStore> OpenRedisScoreStore(const std::string& url, std::string& error,
                                                const std::string& prefix = "wb:scores:");

}  // namespace scores
