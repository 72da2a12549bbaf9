#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The entry store: every entry the page has shown, kept in one SQLite
// database with a full-text index (docs/entry-store.md). Plain data in and
// out; the commands room turns page arguments into these calls and answers
// into JSON. One EntryStore is one connection and is used from one thread
// only (the store thread); nothing here locks.

namespace tavrin::host::entries {

// Milliseconds since the Unix epoch (UTC).
using Millis = std::int64_t;
using Clock = std::function<Millis()>;

// One entry of a fetch answer as the page hands it over: the feed item
// record's texts, the entry's key within its feed, and the readable text
// the page shows and filters match (what search finds).
struct IncomingEntry {
  std::string key;
  std::string id;  // the record id the page last saw it under
  std::string title;
  std::string link;
  std::string description;
  std::string content;
  std::string author;
  std::string pub_date;      // RFC 3339 as the host wrote it, or empty
  std::string pub_date_raw;  // the feed's own date text
  std::string thumbnail;
  std::string text;
};

struct EntryRef {
  std::string feed_id;
  std::string key;
};

struct EntryState {
  std::string key;
  bool read = false;
  bool saved = false;
};

// An entry as stored, with its state.
struct StoredEntry {
  std::string feed_id;
  std::string key;
  std::string id;
  std::string title;
  std::string link;
  std::string description;
  std::string content;
  std::string author;
  std::string pub_date;
  std::string pub_date_raw;
  std::string thumbnail;
  bool read = false;
  bool saved = false;
  std::optional<Millis> saved_at;
  std::string feed_title;
  bool current = false;  // in its feed's last good answer
};

struct StoredFeed {
  std::string feed_id;
  std::optional<Millis> fetched_at;  // the last good answer
  std::vector<StoredEntry> items;
};

// [start, end) in UTF-16 code units.
struct TextRange {
  std::size_t start = 0;
  std::size_t end = 0;
};

struct SearchHit {
  StoredEntry entry;
  std::vector<TextRange> title_ranges;
  std::string snippet;
  std::vector<TextRange> snippet_ranges;
};

struct SearchRequest {
  std::string query;
  std::size_t limit = 50;
  std::optional<std::vector<std::string>> feed_ids;  // nullopt: every feed
};

struct StateChange {
  std::vector<EntryRef> entries;
  std::optional<bool> read;
  std::optional<bool> saved;
};

// An entry's full article as the page extracted it from the entry's page.
struct StoredArticle {
  std::string html;  // sanitised by the page
  std::string text;  // the readable text search finds
  Millis stored_at = 0;

  friend bool operator==(const StoredArticle&, const StoredArticle&) = default;
};

// The largest article kept, in UTF-8 bytes: far above any article read as
// one page, low enough that one entry cannot fill the store.
inline constexpr std::size_t kMaxArticleHtmlBytes = std::size_t{4} << 20;
inline constexpr std::size_t kMaxArticleTextBytes = std::size_t{1} << 20;

// The user-facing texts of the store's failures (docs/entry-store.md).
inline constexpr std::string_view kQueryTooLongError = "Search text is too long.";
inline constexpr std::string_view kArticleTooLongError = "The article is too long to keep offline.";
// "Stored entries could not be read. The file was kept as <name>; entries are fetched again."
std::string unreadable_store_notice(std::string_view kept_name);
// "Entries could not be stored: <reason>. The dashboard still works from the network."
std::string store_failure_text(std::string_view reason);

// Every call answers its value or the failure text the page shows. A call
// may also leave a notice (taken with take_notice) to hand the page once.
class EntryStore {
 public:
  // Opens the database at `path`, creating it and its folder as needed and
  // migrating an older schema. Never fails: a file SQLite calls damaged is
  // kept aside under the unreadable name (local time from `local_now` via
  // the caller) and a fresh one started, with a notice; a folder that cannot
  // hold a database leaves a store whose every call fails with the reason.
  static std::unique_ptr<EntryStore> open(std::filesystem::path path, Clock now,
                                          std::function<std::tm()> local_time);
  virtual ~EntryStore() = default;

  virtual std::expected<std::vector<EntryState>, std::string> store_entries(
      const std::string& feed_id, const std::optional<std::string>& feed_title,
      const std::vector<IncomingEntry>& items) = 0;
  // `with_older` false: only the last good answer, as the page shows at start.
  virtual std::expected<std::vector<StoredFeed>, std::string> load_entries(
      const std::vector<std::string>& feed_ids, std::size_t limit, bool with_older) = 0;
  virtual std::expected<std::vector<SearchHit>, std::string> search_entries(
      const SearchRequest& request) = 0;
  virtual std::expected<void, std::string> set_entry_state(const StateChange& change) = 0;
  virtual std::expected<std::vector<StoredEntry>, std::string> saved_entries(
      std::size_t limit, std::optional<Millis> before) = 0;
  virtual std::expected<void, std::string> forget_feed_entries(const std::string& feed_id) = 0;
  // Keeps the article with the entry, in place of one kept before; an entry
  // not stored yet keeps it like state. Refused with kArticleTooLongError
  // past kMaxArticleHtmlBytes or kMaxArticleTextBytes.
  virtual std::expected<void, std::string> store_article(const EntryRef& entry, std::string html,
                                                         std::string text) = 0;
  // nullopt: no article kept for the entry.
  virtual std::expected<std::optional<StoredArticle>, std::string> load_article(
      const EntryRef& entry) = 0;

  // The notice left by the last calls (a damaged file kept aside), once.
  virtual std::optional<std::string> take_notice() = 0;
};

}  // namespace tavrin::host::entries
