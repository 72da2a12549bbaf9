#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/platform/test_files.h"
#include "host/store/entries/entry_store.h"

// What the entry store's tests share: a store in a folder of the test's
// own, on a clock the test moves.

namespace tavrin::host::entries {

inline constexpr Millis kMinute = 60 * 1000;
inline constexpr Millis kHour = 60 * kMinute;
inline constexpr Millis kDay = 24 * kHour;

// Ranges as plain pairs, which gtest prints and compares.
using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;

inline Pairs pairs(const std::vector<TextRange>& ranges) {
  Pairs out;
  for (const TextRange& range : ranges) out.emplace_back(range.start, range.end);
  return out;
}

class EntryStoreTest : public testing::Test {
 protected:
  EntryStoreTest() {
    local_.tm_year = 2024 - 1900;
    local_.tm_mon = 0;
    local_.tm_mday = 15;
    local_.tm_hour = 10;
    local_.tm_min = 30;
    local_.tm_sec = 5;
  }

  std::filesystem::path folder() const { return temp_.path() / "data"; }
  std::filesystem::path file() const { return folder() / "entries.sqlite"; }

  std::unique_ptr<EntryStore> open(const std::filesystem::path& path) {
    return EntryStore::open(
        path, [this] { return now_; }, [this] { return local_; });
  }
  std::unique_ptr<EntryStore> open() { return open(file()); }

  // The unreadable name of the fixed local time, 2024-01-15 10:30:05.
  static std::string kept_name(int attempt = 1) {
    std::string name = "entries.sqlite.unreadable-20240115-103005";
    if (attempt > 1) name += "-" + std::to_string(attempt);
    return name;
  }

  TempFolder temp_;
  Millis now_ = 1'705'314'605'000;  // 2024-01-15T10:30:05Z
  std::tm local_{};
};

inline IncomingEntry entry(std::string key, std::string title, std::string text = "",
                           std::string pub_date = "") {
  IncomingEntry item;
  item.id = "id-" + key;
  item.link = "https://example.com/" + key;
  item.key = std::move(key);
  item.title = std::move(title);
  item.text = std::move(text);
  item.pub_date = std::move(pub_date);
  return item;
}

inline std::vector<std::string> keys_of(const std::vector<StoredEntry>& items) {
  std::vector<std::string> keys;
  for (const StoredEntry& item : items) keys.push_back(item.key);
  return keys;
}

// The first column of the first row of `sql` on the file as text, read
// past the store (no FTS5 table may be touched: the tokenizer is not
// registered); "(none)" when there is no row.
inline std::string query_file(const std::filesystem::path& path, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.string().c_str(), &db);
  sqlite3_stmt* statement = nullptr;
  std::string value = "(none)";
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(statement, 0);
    value = text ? reinterpret_cast<const char*>(text) : "NULL";
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return value;
}

// Runs `sql` on the file past the store; answers SQLite's result code.
inline int exec_file(const std::filesystem::path& path, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.string().c_str(), &db);
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return rc;
}

}  // namespace tavrin::host::entries
