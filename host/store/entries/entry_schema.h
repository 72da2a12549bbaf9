#pragma once

#include <optional>
#include <span>
#include <string>

#include "host/store/entries/sqlite_db.h"

// The entry store's tables (docs/entry-store.md). The version is
// PRAGMA user_version; each version has one migration from the one before,
// and open runs those the file lacks in one transaction.

namespace tavrin::host::entries {

struct Migration {
  int version;      // the version the file has after it
  const char* sql;  // run as one script
};

// Every migration, oldest first: kMigrations[i] takes version i to i + 1.
std::span<const Migration> migrations();

// The version this build writes.
int schema_version();

// What open makes of a file's version.
enum class SchemaCheck {
  kCurrent,  // migrated (or already current)
  kNewer,    // written by a newer build: left as it is
};

// Brings the file to schema_version(): the migrations it lacks in one
// transaction (rolled back whole when one fails). A file of a newer version
// is not touched. Throws SqliteError. The connection must have the
// tavrin_words tokenizer.
SchemaCheck migrate(Database& db);

// Why a store of a newer file refuses every call (the reason in
// store_failure_text).
inline constexpr char kNewerFileReason[] = "the file was written by a newer version of Tavrin RSS";

}  // namespace tavrin::host::entries
