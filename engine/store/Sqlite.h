// An embedded database file (SQLite): opened in WAL mode, statements prepared with bound values
// (never text pasted into SQL), one connection used by one thread at a time.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::store {

class SqliteStatement;

class SqliteDb {
 public:
  SqliteDb() = default;
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  // Opens (creating) the file in WAL mode with a busy timeout, so a second process waits for
  // the writer instead of failing. False with `error` set.
  bool Open(const std::string& path, std::string& error);
  bool IsOpen() const { return _db != nullptr; }
  // Runs statements without results (schema, BEGIN/COMMIT). False with `error` set.
  bool Exec(const std::string& sql, std::string& error);
  // A prepared statement; an invalid one (check ok()) carries the error.
  SqliteStatement Prepare(const std::string& sql);
  std::string LastError() const;
  int64_t Changes() const;

 private:
  sqlite3* _db = nullptr;
};

class SqliteStatement {
 public:
  SqliteStatement() = default;
  SqliteStatement(SqliteStatement&& o) noexcept;
  SqliteStatement& operator=(SqliteStatement&& o) noexcept;
  ~SqliteStatement();
  bool ok() const { return _st != nullptr; }
  const std::string& error() const { return _error; }

  // Parameters count from 1, as in SQL's ?1, ?2.
  SqliteStatement& Bind(int i, int64_t v);
  SqliteStatement& Bind(int i, const std::string& v);
  // One step: true while a row is there; `done` tells a finished statement from an error.
  bool Step();
  bool done() const { return _done; }
  bool failed() const { return !_error.empty(); }
  // Runs to the end (statements without rows); false on an error.
  bool Run();
  void Reset();

  int64_t Int(int col) const;
  std::string Text(int col) const;

 private:
  friend class SqliteDb;
  sqlite3_stmt* _st = nullptr;
  sqlite3* _db = nullptr;
  std::string _error;
  bool _done = false;
};

}  // namespace engine::store
