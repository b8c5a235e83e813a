// The boards in one SQLite file: a table of runs taken, one of best times, one of names.
#include <mutex>

#include "engine/store/Sqlite.h"
#include "lobby/scores/ScoreStore.h"

namespace scores {

namespace {
// Ranks are not stored but worked out on each read from the best times. Top and Row must therefore
// order ties alike, or a player would see two different ranks.
class SqliteScoreStore : public ScoreStore {
 public:
  bool Open(const std::string& path, std::string& error) {
    if (!_db.Open(path, error)) return false;
    // Each statement does nothing if its table or index exists, so reopening a file keeps its
    // data. The index has the column order Top sorts by, which lets SQLite read the first rows
    // without sorting the level.
    return _db.Exec(
        "CREATE TABLE IF NOT EXISTS runs(run_id TEXT PRIMARY KEY, player TEXT NOT NULL, level INTEGER NOT NULL,"
        " ms INTEGER NOT NULL, at INTEGER NOT NULL DEFAULT (strftime('%s','now')));"
        "CREATE TABLE IF NOT EXISTS best(level INTEGER NOT NULL, player TEXT NOT NULL, ms INTEGER NOT NULL,"
        " PRIMARY KEY(level, player));"
        "CREATE INDEX IF NOT EXISTS best_by_time ON best(level, ms, player);"
        "CREATE TABLE IF NOT EXISTS names(player TEXT PRIMARY KEY, name TEXT NOT NULL);",
        error);
  }

  AddResult AddRun(const RunRecord& run, bool& newBest, std::string& error) override {
    std::lock_guard<std::mutex> g(_lock);
    newBest = false;
    // IMMEDIATE takes the write lock at once, so no other connection can write between the check
    // of the run's owner and the inserts.
    if (!_db.Exec("BEGIN IMMEDIATE", error)) return AddResult::Failed;
    const AddResult r = AddInTransaction(run, newBest, error);
    std::string ignored;
    if (r == AddResult::Added) {
      if (!_db.Exec("COMMIT", error)) {
        // A failed commit can leave the transaction open, and the next BEGIN would then fail. The
        // rollback reports into a separate string so that the first error survives.
        _db.Exec("ROLLBACK", ignored);
        return AddResult::Failed;
      }
    } else {
      // A run already taken ends here as well, so the name sent with it is not kept.
      _db.Exec("ROLLBACK", ignored);
    }
    return r;
  }

  bool Top(int level, int count, std::vector<BoardRow>& out, std::string& error) override {
    std::lock_guard<std::mutex> g(_lock);
    out.clear();
    auto st = _db.Prepare(
        "SELECT b.player, COALESCE(n.name, ''), b.ms FROM best b LEFT JOIN names n ON n.player = b.player"
        " WHERE b.level = ?1 ORDER BY b.ms, b.player LIMIT ?2");
    st.Bind(1, static_cast<int64_t>(level)).Bind(2, static_cast<int64_t>(count));
    int rank = 0;
    while (st.Step()) out.push_back(BoardRow{++rank, st.Text(0), st.Text(1), static_cast<int>(st.Int(2))});
    // Stepping stops the same way at the last row and on an error, so the two are told apart only
    // here; on false the list may be partly filled.
    if (!st.ok() || st.failed()) {
      error = st.error();
      return false;
    }
    return true;
  }

  bool Row(int level, const std::string& player, BoardRow& out, bool& found, std::string& error) override {
    std::lock_guard<std::mutex> g(_lock);
    found = false;
    // The rank is the number of rows ahead plus one. With a and b at 900 and c at 950, b has one
    // row ahead and gets 2, as in Top.
    auto st = _db.Prepare(
        "SELECT b.ms, COALESCE(n.name, ''),"
        " (SELECT COUNT(*) FROM best o WHERE o.level = b.level AND (o.ms < b.ms OR (o.ms = b.ms AND o.player < b.player)))"
        " FROM best b LEFT JOIN names n ON n.player = b.player WHERE b.level = ?1 AND b.player = ?2");
    st.Bind(1, static_cast<int64_t>(level)).Bind(2, player);
    if (st.Step()) {
      found = true;
      out = BoardRow{static_cast<int>(st.Int(2)) + 1, player, st.Text(1), static_cast<int>(st.Int(0))};
    }
    // A player who is not on the board is no error: the result is true with found left false.
    if (!st.ok() || st.failed()) {
      error = st.error();
      return false;
    }
    return true;
  }

 private:
  // Call only inside the transaction AddRun opens, with the lock held; a failure midway relies on
  // its rollback to undo the earlier inserts.
  AddResult AddInTransaction(const RunRecord& run, bool& newBest, std::string& error) {
    auto owner = _db.Prepare("SELECT player FROM runs WHERE run_id = ?1");
    owner.Bind(1, run.runId);
    if (owner.Step()) return owner.Text(0) == run.player ? AddResult::AlreadyMine : AddResult::OtherPlayers;
    if (owner.failed() || !owner.ok()) {
      error = owner.error();
      return AddResult::Failed;
    }
    auto ins = _db.Prepare("INSERT INTO runs(run_id, player, level, ms) VALUES(?1, ?2, ?3, ?4)");
    ins.Bind(1, run.runId).Bind(2, run.player).Bind(3, static_cast<int64_t>(run.level)).Bind(4, static_cast<int64_t>(run.ms));
    // The WHERE lets only a faster time replace the old one. Against a best of 61000, 60000
    // updates the row, while 61000 or 62000 changes none.
    auto best = _db.Prepare(
        "INSERT INTO best(level, player, ms) VALUES(?1, ?2, ?3)"
        " ON CONFLICT(level, player) DO UPDATE SET ms = excluded.ms WHERE excluded.ms < best.ms");
    best.Bind(1, static_cast<int64_t>(run.level)).Bind(2, run.player).Bind(3, static_cast<int64_t>(run.ms));
    auto name = _db.Prepare("INSERT INTO names(player, name) VALUES(?1, ?2) ON CONFLICT(player) DO UPDATE SET name = excluded.name");
    name.Bind(1, run.player).Bind(2, run.name);
    if (!ins.Run()) return Fail(ins, error);
    if (!best.Run()) return Fail(best, error);
    // Must be read before the name is written, because that statement would replace the change
    // count.
    newBest = _db.Changes() > 0;
    if (!name.Run()) return Fail(name, error);
    return AddResult::Added;
  }

  static AddResult Fail(const engine::store::SqliteStatement& st, std::string& error) {
    error = st.error();
    return AddResult::Failed;
  }

  // One connection, one writer: the service's threads take turns on it.
  std::mutex _lock;
  engine::store::SqliteDb _db;
};
}  // namespace

std::unique_ptr<ScoreStore> OpenSqliteScoreStore(const std::string& path, std::string& error) {
  auto s = std::make_unique<SqliteScoreStore>();
  if (!s->Open(path, error)) return nullptr;
  return s;
}

}  // namespace scores
