#pragma once

#include <ctime>
#include <string>
#include <system_error>

#include "host/store/entries/entry_store.h"

// The SQLite entry store behind EntryStore::open: what it keeps and for
// how long, how it names a damaged file it keeps aside, and how SQLite's
// failures read to the user.

namespace tavrin::host::entries {

// Retention (docs/entry-store.md): an entry is kept this long after it was
// last in its feed's answer, or while it is among its feed's kKeepCount most
// recently seen ones, whichever keeps more; saved entries always. A feed is
// pruned at most once per kPruneEvery, when an answer of it is stored.
inline constexpr Millis kKeepFor = 90LL * 24 * 60 * 60 * 1000;
inline constexpr std::size_t kKeepCount = 1000;
inline constexpr Millis kPruneEvery = 60LL * 60 * 1000;

// Search ranks the most recently stored this many matches of a query (all
// of them for any but the broadest): bm25 costs microseconds a row, and a
// word in nearly every entry would otherwise take most of a second over
// 100,000 entries.
inline constexpr int kRankedCandidates = 1000;

// The database's file name, in Platform::app_data_dir().
inline constexpr char kEntryStoreFileName[] = "entries.sqlite";

// "<file name>.unreadable-YYYYMMDD-HHMMSS" for `local_time`, with "-2",
// "-3", ... from the second `attempt` on (the first is 1).
std::string unreadable_name(const std::string& file_name, const std::tm& local_time, int attempt);

// The reason in store_failure_text for a SQLite result code: "the disk is
// full", "the folder is read-only", else SQLite's own text.
std::string failure_reason(int sqlite_code);
// The same for a folder that could not be made.
std::string folder_failure_reason(std::error_code error);

// Tests only: runs `sql` on the store's open connection (PRAGMA
// max_page_count, PRAGMA query_only, ...); answers SQLite's result code, or
// SQLITE_MISUSE when the store has no connection.
int run_sql_for_tests(EntryStore& store, const char* sql);

}  // namespace tavrin::host::entries
