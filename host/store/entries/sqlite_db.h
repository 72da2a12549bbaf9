#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// A thin layer over the SQLite C API for the entry store: one connection,
// its prepared statements kept for reuse, and every failing call turned into
// a SqliteError carrying SQLite's result code. The store catches those at
// the edge of each command (sqlite_entry_store.cpp); nothing here is seen
// by the page, and no SQL text ever leaves in an error.

namespace tavrin::host::entries {

// A failed SQLite call: its (extended) result code, never the statement.
class SqliteError : public std::exception {
 public:
  explicit SqliteError(int code) : code_(code) {}
  int code() const { return code_; }
  // The primary result code (SQLITE_FULL, SQLITE_CORRUPT, ...).
  int primary() const { return code_ & 0xff; }
  const char* what() const noexcept override { return sqlite3_errstr(code_); }

 private:
  int code_;
};

// One prepared statement in use: bind, step, read columns. Reset (bindings
// cleared) when the Statement goes, so a cached statement is ready again.
class Statement {
 public:
  explicit Statement(sqlite3_stmt* statement) : statement_(statement) {}
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Parameters count from 1. Texts are bound with their length, so a NUL
  // inside is kept; they are copied (SQLITE_TRANSIENT) unless the caller
  // promises they outlive the step (bind_static).
  Statement& bind(int index, std::string_view text);
  Statement& bind_static(int index, std::string_view text);
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, std::optional<std::int64_t> value);
  Statement& bind_null(int index);

  // True while a row is there; false when done. Throws SqliteError.
  bool step();
  // Steps to the end (for statements answering no rows).
  void run();

  bool is_null(int column) const;
  std::int64_t integer(int column) const;
  std::optional<std::int64_t> optional_integer(int column) const;
  double real(int column) const;
  // The column's bytes, NULs included; empty for NULL.
  std::string text(int column) const;
  std::string_view blob(int column) const;

 private:
  sqlite3_stmt* statement_;
};

// One connection. Statements named by a string literal are prepared once
// and reused (the literal's address is the key).
class Database {
 public:
  // Opens (creating) the file. Throws SqliteError.
  explicit Database(const std::string& path);
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  sqlite3* handle() const { return db_; }

  // A cached statement for `sql`, which must be a string literal.
  Statement use(const char* sql);
  // A statement prepared for this use only (SQL built at run time).
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> prepare_once(const std::string& sql);
  // Runs statements answering nothing. Throws SqliteError.
  void exec(const char* sql);
  // The first column of the first row as an integer. Throws SqliteError.
  std::int64_t query_integer(const char* sql);

  // A transaction as one unit: rolled back unless commit() was reached.
  class Transaction {
   public:
    Transaction(Database& db, bool write);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();
    void commit();

   private:
    Database& db_;
    bool open_ = true;
  };

  // Rolls back whatever transaction is open; never throws.
  void roll_back() noexcept;

 private:
  sqlite3* db_ = nullptr;
  std::map<const char*, sqlite3_stmt*> cache_;
};

}  // namespace tavrin::host::entries
