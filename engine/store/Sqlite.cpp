// SQLite behind a small class: WAL journal, busy timeout, prepared statements.
#include "engine/store/Sqlite.h"

#include <sqlite3.h>

namespace engine::store {

// Wraps one SQLite connection and the statements compiled on it. A SqliteDb owns the connection,
// and Prepare hands out move-only statements that own their compiled handle but merely borrow the
// connection. A failed bind or step is remembered in the statement and blocks further steps until
// Reset. Closing goes through sqlite3_close_v2, which puts off the real close while statements are
// still unfinalized.
SqliteDb::~SqliteDb() {
  if (_db) sqlite3_close_v2(_db);
}

bool SqliteDb::Open(const std::string& path, std::string& error) {
  if (_db) sqlite3_close_v2(_db);
  _db = nullptr;
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails; it holds the message and still
    // has to be closed. It is null when no memory was available for it, hence the text from the
    // code alone.
    error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (db) sqlite3_close_v2(db);
    return false;
  }
  _db = db;
  sqlite3_busy_timeout(_db, 5000);
  // WAL: readers never wait for the one writer; NORMAL sync is durable at each checkpoint and
  // never corrupts the file on a crash.
  if (!Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;", error)) {
    sqlite3_close_v2(_db);
    _db = nullptr;
    return false;
  }
  return true;
}

bool SqliteDb::Exec(const std::string& sql, std::string& error) {
  if (!_db) {
    error = "database not open";
    return false;
  }
  char* msg = nullptr;
  if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
    error = msg ? msg : "sqlite error";
    // The message was allocated by SQLite, so it is freed with its own function, after the copy
    // into error.
    sqlite3_free(msg);
    return false;
  }
  return true;
}

SqliteStatement SqliteDb::Prepare(const std::string& sql) {
  SqliteStatement s;
  s._db = _db;
  if (!_db) {
    s._error = "database not open";
    return s;
  }
  if (sqlite3_prepare_v2(_db, sql.c_str(), static_cast<int>(sql.size()), &s._st, nullptr) != SQLITE_OK) {
    s._error = sqlite3_errmsg(_db);
    s._st = nullptr;
  }
  return s;
}

std::string SqliteDb::LastError() const { return _db ? sqlite3_errmsg(_db) : "database not open"; }
int64_t SqliteDb::Changes() const { return _db ? sqlite3_changes64(_db) : 0; }

SqliteStatement::SqliteStatement(SqliteStatement&& o) noexcept
    : _st(o._st), _db(o._db), _error(std::move(o._error)), _done(o._done) {
  // Leaves the source empty so that its destructor does not finalize the handle now owned here.
  o._st = nullptr;
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& o) noexcept {
  if (this != &o) {
    if (_st) sqlite3_finalize(_st);
    _st = o._st;
    _db = o._db;
    _error = std::move(o._error);
    _done = o._done;
    o._st = nullptr;
  }
  return *this;
}

SqliteStatement::~SqliteStatement() {
  if (_st) sqlite3_finalize(_st);
}

SqliteStatement& SqliteStatement::Bind(int i, int64_t v) {
  if (_st && sqlite3_bind_int64(_st, i, v) != SQLITE_OK) _error = sqlite3_errmsg(_db);
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int i, const std::string& v) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so v may be a temporary. The explicit length
  // keeps embedded zero bytes.
  if (_st && sqlite3_bind_text(_st, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    _error = sqlite3_errmsg(_db);
  return *this;
}

bool SqliteStatement::Step() {
  if (!_st || !_error.empty()) return false;
  const int rc = sqlite3_step(_st);
  if (rc == SQLITE_ROW) return true;
  // Set after an error too; failed() tells the two endings apart.
  _done = true;
  if (rc != SQLITE_DONE) _error = sqlite3_errmsg(_db);
  return false;
}

bool SqliteStatement::Run() {
  while (Step()) {
  }
  return _st && _error.empty();
}

void SqliteStatement::Reset() {
  if (_st) {
    sqlite3_reset(_st);
    // sqlite3_reset alone keeps the bound values; clearing turns them to NULL, so parameters must
    // be bound again.
    sqlite3_clear_bindings(_st);
  }
  _done = false;
  _error.clear();
}

int64_t SqliteStatement::Int(int col) const { return _st ? sqlite3_column_int64(_st, col) : 0; }

std::string SqliteStatement::Text(int col) const {
  if (!_st) return {};
  const unsigned char* t = sqlite3_column_text(_st, col);
  // Asked after sqlite3_column_text, since that call may convert the value and change its byte
  // count. SQL NULL gives an empty string.
  const int n = sqlite3_column_bytes(_st, col);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(n)) : std::string();
}

}  // namespace engine::store
