/*
 * Turns SQLite's C calls into exceptions that carry a result code. A Database owns one connection
 * and a map of persistent prepared statements. use() lends out one of these wrapped in a
 * Statement, whose destructor resets it so that the next use() starts clean. A Transaction begins
 * when it is built and rolls back when it is destroyed, unless commit() succeeded first.
 */
#include "host/store/entries/sqlite_db.h"

#include <limits>

namespace tavrin::host::entries {
namespace {

void check(int rc) {
  if (rc != SQLITE_OK) throw SqliteError(rc);
}

int text_length(std::string_view text) {
  // SQLite takes lengths as int; longer texts are over its limit anyway.
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    throw SqliteError(SQLITE_TOOBIG);
  }
  return static_cast<int>(text.size());
}

}  // namespace

// Resetting here also releases the bind_static texts, so a caller's text only has to live as long
// as this Statement.
Statement::~Statement() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

Statement& Statement::bind(int index, std::string_view text) {
  // A null pointer would bind NULL; an empty text is an empty text.
  check(sqlite3_bind_text(statement_, index, text.data() ? text.data() : "", text_length(text),
                          SQLITE_TRANSIENT));
  return *this;
}

Statement& Statement::bind_static(int index, std::string_view text) {
  check(sqlite3_bind_text(statement_, index, text.data() ? text.data() : "", text_length(text),
                          SQLITE_STATIC));
  return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
  check(sqlite3_bind_int64(statement_, index, value));
  return *this;
}

Statement& Statement::bind(int index, std::optional<std::int64_t> value) {
  return value ? bind(index, *value) : bind_null(index);
}

Statement& Statement::bind_null(int index) {
  check(sqlite3_bind_null(statement_, index));
  return *this;
}

// Any other code, such as SQLITE_BUSY after the busy timeout, is thrown rather than returned.
bool Statement::step() {
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw SqliteError(rc);
}

void Statement::run() {
  while (step()) {
  }
}

bool Statement::is_null(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::int64_t Statement::integer(int column) const {
  return sqlite3_column_int64(statement_, column);
}

std::optional<std::int64_t> Statement::optional_integer(int column) const {
  if (is_null(column)) return std::nullopt;
  return integer(column);
}

double Statement::real(int column) const {
  return sqlite3_column_double(statement_, column);
}

// The text is fetched before the byte count, so the count is that of the UTF-8 text; a NULL column
// yields a null pointer and so an empty string.
std::string Statement::text(int column) const {
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  const int size = sqlite3_column_bytes(statement_, column);
  if (bytes == nullptr) return {};
  return std::string(bytes, static_cast<std::size_t>(size));
}

// The view points into SQLite's memory and is only good until the next step or until this
// Statement is destroyed.
std::string_view Statement::blob(int column) const {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
  const int size = sqlite3_column_bytes(statement_, column);
  if (bytes == nullptr) return {};
  return {bytes, static_cast<std::size_t>(size)};
}

// SQLITE_OPEN_NOMUTEX leaves the connection unserialized, so it must be used from one thread at a
// time. When opening fails, a handle may still have been allocated, so it is closed here after its
// extended code is read.
Database::Database(const std::string& path) {
  const int rc =
      sqlite3_open_v2(path.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const int code = db_ ? sqlite3_extended_errcode(db_) : rc;
    sqlite3_close(db_);
    db_ = nullptr;
    throw SqliteError(code);
  }
  // With extended codes on, SqliteError holds extended codes, and primary() masks them down to the
  // low byte.
  sqlite3_extended_result_codes(db_, 1);
}

Database::~Database() {
  // Each cached statement is finalized first, because sqlite3_close refuses with SQLITE_BUSY while
  // statements are still open.
  for (auto& [sql, statement] : cache_) sqlite3_finalize(statement);
  sqlite3_close(db_);
}

// The cache is keyed on the pointer, so only string literals work. A run-time string whose address
// was reused could return another statement.
Statement Database::use(const char* sql) {
  auto found = cache_.find(sql);
  if (found == cache_.end()) {
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr));
    found = cache_.emplace(sql, statement).first;
  }
  return Statement(found->second);
}

std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> Database::prepare_once(
    const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  check(sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr));
  return {statement, sqlite3_finalize};
}

void Database::exec(const char* sql) {
  check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr));
}

std::int64_t Database::query_integer(const char* sql) {
  Statement statement = use(sql);
  // A query that returns no row yields 0.
  return statement.step() ? statement.integer(0) : 0;
}

void Database::roll_back() noexcept {
  // Autocommit off means a transaction is open; a ROLLBACK failure is ignored so that this never
  // throws.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

Database::Transaction::Transaction(Database& db, bool write) : db_(db) {
  // BEGIN IMMEDIATE takes the write lock at the start, so a writer waits on the busy timeout there
  // instead of failing partway through.
  db_.exec(write ? "BEGIN IMMEDIATE" : "BEGIN");
}

Database::Transaction::~Transaction() {
  if (open_) db_.roll_back();
}

void Database::Transaction::commit() {
  // If COMMIT throws, open_ stays true and the destructor rolls back.
  db_.exec("COMMIT");
  open_ = false;
}

}  // namespace tavrin::host::entries
