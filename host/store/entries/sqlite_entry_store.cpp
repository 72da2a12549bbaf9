#include "host/store/entries/sqlite_entry_store.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <new>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "host/store/entries/entry_dates.h"
#include "host/store/entries/entry_schema.h"
#include "host/store/entries/search_ranges.h"
#include "host/store/entries/sqlite_db.h"
#include "host/store/entries/word_tokenizer.h"

namespace tavrin::host::entries {
namespace {

namespace fs = std::filesystem;

// Names tried for one kept-aside file before giving up.
constexpr int kKeptNameAttempts = 1000;
// How long a statement waits for a lock another process holds.
constexpr int kBusyTimeoutMs = 5000;
// Matches of the text counted for the snippet: token positions after the
// first match (kSnippetLength characters hold no more).
constexpr int kSnippetSpan = static_cast<int>(kSnippetLength);
// A search within at most one in this many of the stored feeds is narrowed
// by the feeds' tokens in the index, a wider one by the join alone.
constexpr std::size_t kFewFeedsShare = 5;

// A StoredEntry's columns, read by read_entry; `e` is entries, `f` feeds.
#define TAVRIN_ENTRY_COLUMNS                                                                   \
  "e.feed_id, e.entry_key, e.record_id, e.title, e.link, e.description, e.content, e.author, " \
  "e.pub_date, e.pub_date_raw, e.thumbnail, e.read, e.saved_at, coalesce(f.title, ''), "       \
  "e.answer_pos IS NOT NULL"
#define TAVRIN_ENTRY_FROM " FROM entries e LEFT JOIN feeds f ON f.feed_id = e.feed_id "
constexpr int kEntryColumnCount = 15;

StoredEntry read_entry(const Statement& row) {
  StoredEntry entry;
  entry.feed_id = row.text(0);
  entry.key = row.text(1);
  entry.id = row.text(2);
  entry.title = row.text(3);
  entry.link = row.text(4);
  entry.description = row.text(5);
  entry.content = row.text(6);
  entry.author = row.text(7);
  entry.pub_date = row.text(8);
  entry.pub_date_raw = row.text(9);
  entry.thumbnail = row.text(10);
  entry.read = row.integer(11) != 0;
  entry.saved_at = row.optional_integer(12);
  entry.saved = entry.saved_at.has_value();
  entry.feed_title = row.text(13);
  entry.current = row.integer(14) != 0;
  return entry;
}

// A page's count as an SQL LIMIT (a negative LIMIT means none to SQLite).
std::int64_t sql_limit(std::size_t limit) {
  return static_cast<std::int64_t>(
      std::min<std::size_t>(limit, std::numeric_limits<std::int32_t>::max()));
}

// An indexed text as stored: without the U+0001 a feed token begins with
// (word_tokenizer.h), which would make the whole text one word.
std::string_view indexable(std::string_view text) {
  while (!text.empty() && text.front() == '\x01') text.remove_prefix(1);
  return text;
}

bool is_damaged(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string lower_first(std::string text) {
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] + 32);
  return text;
}

fs::path with_suffix(const fs::path& path, const char* suffix) {
  fs::path out = path;
  out += suffix;
  return out;
}

constexpr const char* kJournalSuffixes[] = {"-wal", "-shm"};

// tavrin_wanted_feed(feed_id): whether a search is within that feed (the
// set given as the function's data). A function, not json_each, so that an
// id holding NUL is compared whole.
void is_wanted_feed(sqlite3_context* context, int, sqlite3_value** values) {
  const auto& wanted =
      *static_cast<const std::unordered_set<std::string>*>(sqlite3_user_data(context));
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
  const int size = sqlite3_value_bytes(values[0]);
  sqlite3_result_int(context, bytes != nullptr && wanted.contains(std::string(
                                                      bytes, static_cast<std::size_t>(size))));
}

class SqliteEntryStore final : public EntryStore {
 public:
  SqliteEntryStore(fs::path path, Clock now, std::function<std::tm()> local_time)
      : path_(std::move(path)), now_(std::move(now)), local_time_(std::move(local_time)) {
    connect();  // a failure is met again by the first call
  }

  std::expected<std::vector<EntryState>, std::string> store_entries(
      const std::string& feed_id, const std::optional<std::string>& feed_title,
      const std::vector<IncomingEntry>& items) override {
    return run([&] { return store(feed_id, feed_title, items); });
  }

  std::expected<std::vector<StoredFeed>, std::string> load_entries(
      const std::vector<std::string>& feed_ids, std::size_t limit, bool with_older) override {
    return run([&] { return load(feed_ids, limit, with_older); });
  }

  std::expected<std::vector<SearchHit>, std::string> search_entries(
      const SearchRequest& request) override {
    std::expected<std::optional<std::string>, std::string> expression;
    try {
      expression = match_expression(request.query);
    } catch (const std::bad_alloc&) {
      return std::unexpected(store_failure_text(failure_reason(SQLITE_NOMEM)));
    }
    if (!expression) return std::unexpected(expression.error());
    if (!*expression || request.limit == 0) return std::vector<SearchHit>{};
    return run([&] { return search(**expression, request); });
  }

  std::expected<void, std::string> set_entry_state(const StateChange& change) override {
    return run([&] { set_state(change); });
  }

  std::expected<std::vector<StoredEntry>, std::string> saved_entries(
      std::size_t limit, std::optional<Millis> before) override {
    return run([&] { return saved(limit, before); });
  }

  std::expected<void, std::string> forget_feed_entries(const std::string& feed_id) override {
    return run([&] { forget(feed_id); });
  }

  std::expected<void, std::string> store_article(const EntryRef& entry, std::string html,
                                                 std::string text) override {
    if (html.size() > kMaxArticleHtmlBytes || text.size() > kMaxArticleTextBytes) {
      return std::unexpected(std::string(kArticleTooLongError));
    }
    return run([&] { keep_article(entry, html, text); });
  }

  std::expected<std::optional<StoredArticle>, std::string> load_article(
      const EntryRef& entry) override {
    return run([&] { return article_of(entry); });
  }

  std::optional<std::string> take_notice() override { return std::exchange(notice_, std::nullopt); }

  int run_sql(const char* sql) {
    if (!db_) return SQLITE_MISUSE;
    return sqlite3_exec(db_->handle(), sql, nullptr, nullptr, nullptr);
  }

 private:
  // Runs one command on the connection, opening it first when there is
  // none. A damaged file is kept aside and the command run once more on the
  // fresh store; any other failure answers the user's text, the connection
  // kept for the next call.
  template <typename Body>
  auto run(Body&& body) -> std::expected<std::invoke_result_t<Body&>, std::string> {
    for (int attempt = 0;; ++attempt) {
      if (!db_) {
        if (auto failure = connect()) return std::unexpected(store_failure_text(*failure));
      }
      try {
        if constexpr (std::is_void_v<std::invoke_result_t<Body&>>) {
          body();
          return {};
        } else {
          return body();
        }
      } catch (const SqliteError& error) {
        db_->roll_back();
        if (is_damaged(error.code()) && attempt == 0) {
          db_.reset();
          keep_aside();
          continue;
        }
        return std::unexpected(store_failure_text(failure_reason(error.code())));
      } catch (const std::bad_alloc&) {
        db_->roll_back();
        return std::unexpected(store_failure_text(failure_reason(SQLITE_NOMEM)));
      }
    }
  }

  // Opens the connection: nullopt, or the reason every call fails for now.
  // A damaged file is kept aside and a fresh one made.
  std::optional<std::string> connect() {
    if (refused_) return refused_;
    std::error_code error;
    fs::create_directories(path_.parent_path(), error);
    if (error) return folder_failure_reason(error);
    for (int attempt = 0;; ++attempt) {
      try {
        auto db = std::make_unique<Database>(path_.string());
        sqlite3_busy_timeout(db->handle(), kBusyTimeoutMs);
        fts5_api* api = fts5_api_of(db->handle());
        if (api == nullptr) return std::string(sqlite3_errstr(SQLITE_ERROR));
        if (const int rc = register_word_tokenizer(api); rc != SQLITE_OK) throw SqliteError(rc);
        if (const int rc = register_match_ranges(api); rc != SQLITE_OK) throw SqliteError(rc);
        if (const int rc = sqlite3_create_function_v2(
                db->handle(), "tavrin_wanted_feed", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                &wanted_feeds_, is_wanted_feed, nullptr, nullptr, nullptr);
            rc != SQLITE_OK) {
          throw SqliteError(rc);
        }
        // A newer file is read, never written: checked before WAL mode marks it.
        bool newer = db->query_integer("PRAGMA user_version") > schema_version();
        if (!newer) {
          db->exec("PRAGMA journal_mode = WAL");
          db->exec("PRAGMA synchronous = NORMAL");
          newer = migrate(*db) == SchemaCheck::kNewer;
        }
        if (newer) {
          refused_ = kNewerFileReason;
          return refused_;
        }
        db->exec(
            "PRAGMA temp_store = MEMORY;"
            "CREATE TEMP TABLE IF NOT EXISTS incoming (pos INTEGER PRIMARY KEY, entry_key TEXT,"
            " record_id TEXT, title TEXT, link TEXT, description TEXT, content TEXT, author TEXT,"
            " pub_date TEXT, pub_date_raw TEXT, thumbnail TEXT, text TEXT, published_at INTEGER)");
        sweep_removed_feeds(*db);
        db_ = std::move(db);
        return std::nullopt;
      } catch (const SqliteError& error) {
        if (is_damaged(error.code()) && attempt == 0 && keep_aside()) continue;
        return failure_reason(error.code());
      }
    }
  }

  // Unsaved entries of forgotten feeds (unsaved after the feed went) and
  // the names of feeds with nothing left. Not done when it cannot be.
  static void sweep_removed_feeds(Database& db) {
    try {
      Database::Transaction transaction(db, true);
      db.exec(
          "DELETE FROM entries WHERE saved_at IS NULL"
          " AND feed_id IN (SELECT feed_id FROM feeds WHERE removed);"
          "DELETE FROM feeds WHERE removed"
          " AND NOT EXISTS (SELECT 1 FROM entries WHERE entries.feed_id = feeds.feed_id)");
      transaction.commit();
    } catch (const SqliteError& error) {
      if (is_damaged(error.code())) throw;
    }
  }

  // Moves the damaged file and its journal aside under the unreadable name
  // and leaves the notice; the connection is closed. False when it could
  // not be moved.
  bool keep_aside() {
    const fs::path folder = path_.parent_path();
    const std::string file_name = path_.filename().string();
    const std::tm local = local_time_();
    std::error_code error;
    for (int attempt = 1; attempt <= kKeptNameAttempts; ++attempt) {
      const std::string name = unreadable_name(file_name, local, attempt);
      const fs::path kept = folder / name;
      bool taken = fs::exists(kept, error);
      for (const char* suffix : kJournalSuffixes) {
        taken = taken || fs::exists(with_suffix(kept, suffix), error);
      }
      if (taken) continue;
      fs::rename(path_, kept, error);
      if (error) return false;
      for (const char* suffix : kJournalSuffixes) {
        if (fs::exists(with_suffix(path_, suffix), error)) {
          fs::rename(with_suffix(path_, suffix), with_suffix(kept, suffix), error);
        }
      }
      notice_ = unreadable_store_notice(name);
      return true;
    }
    return false;
  }

  std::vector<EntryState> store(const std::string& feed_id,
                                const std::optional<std::string>& feed_title,
                                const std::vector<IncomingEntry>& items) {
    const Millis now = now_();
    Database::Transaction transaction(*db_, true);
    db_->use("UPDATE entries SET answer_pos = NULL WHERE feed_id = ?1 AND answer_pos IS NOT NULL")
        .bind_static(1, feed_id)
        .run();
    // The answer is staged, then stored by one statement: the full-text
    // index writes out its pending terms at every statement that changes it,
    // so a statement per entry would leave a segment per entry to merge.
    db_->use("DELETE FROM temp.incoming").run();
    for (std::size_t i = 0; i < items.size(); ++i) {
      const IncomingEntry& item = items[i];
      db_->use(
             "INSERT INTO temp.incoming (pos, entry_key, record_id, title, link, description,"
             " content, author, pub_date, pub_date_raw, thumbnail, text, published_at)"
             " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)")
          .bind(1, static_cast<std::int64_t>(i))
          .bind_static(2, item.key)
          .bind_static(3, item.id)
          .bind_static(4, indexable(item.title))
          .bind_static(5, item.link)
          .bind_static(6, item.description)
          .bind_static(7, item.content)
          .bind_static(8, item.author)
          .bind_static(9, item.pub_date)
          .bind_static(10, item.pub_date_raw)
          .bind_static(11, item.thumbnail)
          .bind_static(12, indexable(item.text))
          .bind(13, rfc3339_millis(item.pub_date))
          .run();
    }
    // An entry listed twice in one answer is stored once, at its last place.
    std::map<std::string, EntryState, std::less<>> by_key;
    {
      Statement upsert = db_->use(
          "INSERT INTO entries (feed_id, entry_key, record_id, title, link, description, content,"
          " author, pub_date, pub_date_raw, thumbnail, text, sort_time, first_stored_at,"
          " last_seen_at, answer_pos)"
          " SELECT ?1, entry_key, record_id, title, link, description, content, author, pub_date,"
          " pub_date_raw, thumbnail, text, published_at, ?2, ?2, pos"
          " FROM temp.incoming WHERE true ORDER BY pos"
          " ON CONFLICT (feed_id, entry_key) DO UPDATE SET record_id = excluded.record_id,"
          " title = excluded.title, link = excluded.link, description = excluded.description,"
          " content = excluded.content, author = excluded.author, pub_date = excluded.pub_date,"
          " pub_date_raw = excluded.pub_date_raw, thumbnail = excluded.thumbnail,"
          " text = excluded.text,"
          " sort_time = coalesce(excluded.sort_time, entries.first_stored_at, ?2),"
          " first_stored_at = coalesce(entries.first_stored_at, ?2), last_seen_at = ?2,"
          " answer_pos = excluded.answer_pos"
          " RETURNING entry_key, read, saved_at IS NOT NULL");
      upsert.bind_static(1, feed_id).bind(2, now);
      while (upsert.step()) {
        by_key.insert_or_assign(upsert.text(0),
                                EntryState{"", upsert.integer(1) != 0, upsert.integer(2) != 0});
      }
    }
    db_->use("DELETE FROM temp.incoming").run();
    // An undated new entry is dated by when it was first stored.
    db_->use(
           "UPDATE entries SET sort_time = first_stored_at"
           " WHERE feed_id = ?1 AND sort_time IS NULL AND first_stored_at IS NOT NULL")
        .bind_static(1, feed_id)
        .run();
    std::vector<EntryState> states;
    states.reserve(items.size());
    for (const IncomingEntry& item : items) {
      EntryState state{item.key};
      if (auto found = by_key.find(item.key); found != by_key.end()) {
        state.read = found->second.read;
        state.saved = found->second.saved;
      }
      states.push_back(std::move(state));
    }
    {
      // An empty name keeps the one stored.
      Statement feed = db_->use(
          "INSERT INTO feeds (feed_id, title, fetched_at) VALUES (?1, ?2, ?3)"
          " ON CONFLICT (feed_id) DO UPDATE SET title = coalesce(excluded.title, feeds.title),"
          " fetched_at = excluded.fetched_at, removed = 0");
      feed.bind_static(1, feed_id).bind(3, now);
      if (feed_title && !feed_title->empty()) feed.bind_static(2, *feed_title);
      feed.run();
    }
    prune_when_due(feed_id, now);
    transaction.commit();
    return states;
  }

  void prune_when_due(const std::string& feed_id, Millis now) {
    std::optional<Millis> pruned_at;
    {
      Statement last = db_->use("SELECT pruned_at FROM feeds WHERE feed_id = ?1");
      last.bind_static(1, feed_id);
      if (last.step()) pruned_at = last.optional_integer(0);
    }
    // A clock set back counts as due.
    if (pruned_at && now >= *pruned_at && now - *pruned_at < kPruneEvery) return;
    std::optional<std::pair<Millis, std::int64_t>> last_kept;  // the kKeepCount-th most recent
    {
      Statement nth = db_->use(
          "SELECT last_seen_at, id FROM entries WHERE feed_id = ?1"
          " ORDER BY last_seen_at DESC, id DESC LIMIT 1 OFFSET ?2");
      nth.bind_static(1, feed_id).bind(2, static_cast<std::int64_t>(kKeepCount - 1));
      if (nth.step()) last_kept.emplace(nth.integer(0), nth.integer(1));
    }
    if (last_kept) {
      db_->use(
             "DELETE FROM entries WHERE feed_id = ?1 AND saved_at IS NULL AND last_seen_at < ?2"
             " AND (last_seen_at, id) < (?3, ?4)")
          .bind_static(1, feed_id)
          .bind(2, now - kKeepFor)
          .bind(3, last_kept->first)
          .bind(4, last_kept->second)
          .run();
    }
    db_->use("UPDATE feeds SET pruned_at = ?2 WHERE feed_id = ?1")
        .bind_static(1, feed_id)
        .bind(2, now)
        .run();
  }

  std::vector<StoredFeed> load(const std::vector<std::string>& feed_ids, std::size_t limit,
                               bool with_older) {
    Database::Transaction transaction(*db_, false);
    std::vector<StoredFeed> feeds;
    feeds.reserve(feed_ids.size());
    for (const std::string& feed_id : feed_ids) {
      StoredFeed& feed = feeds.emplace_back();
      feed.feed_id = feed_id;
      {
        Statement fetched = db_->use("SELECT fetched_at FROM feeds WHERE feed_id = ?1");
        fetched.bind_static(1, feed_id);
        if (fetched.step()) feed.fetched_at = fetched.optional_integer(0);
      }
      if (limit == 0) continue;
      {
        Statement current = db_->use("SELECT " TAVRIN_ENTRY_COLUMNS TAVRIN_ENTRY_FROM
                                     "WHERE e.feed_id = ?1 AND e.answer_pos IS NOT NULL"
                                     " AND e.first_stored_at IS NOT NULL"
                                     " ORDER BY e.answer_pos LIMIT ?2");
        current.bind_static(1, feed_id).bind(2, sql_limit(limit));
        while (current.step()) feed.items.push_back(read_entry(current));
      }
      if (!with_older || feed.items.size() >= limit) continue;
      Statement older = db_->use("SELECT " TAVRIN_ENTRY_COLUMNS TAVRIN_ENTRY_FROM
                                 "WHERE e.feed_id = ?1 AND e.answer_pos IS NULL"
                                 " AND e.first_stored_at IS NOT NULL"
                                 " ORDER BY e.sort_time DESC, e.id DESC LIMIT ?2");
      older.bind_static(1, feed_id).bind(2, sql_limit(limit - feed.items.size()));
      while (older.step()) feed.items.push_back(read_entry(older));
    }
    transaction.commit();
    return feeds;
  }

  std::vector<SearchHit> search(const std::string& words, const SearchRequest& request) {
    // Within a few of the feeds, their tokens narrow the matches in the
    // index (reading each feed's list costs more than it saves once the
    // feeds hold a good part of all entries); the join keeps the exact ids.
    Database::Transaction transaction(*db_, false);
    std::string expression = words;
    if (request.feed_ids) {
      if (request.feed_ids->empty()) return {};
      const auto feeds = static_cast<std::size_t>(db_->query_integer("SELECT count(*) FROM feeds"));
      std::string any_of;
      for (const std::string& feed_id : *request.feed_ids) {
        auto phrase = feed_phrase(feed_id);
        if (!phrase || request.feed_ids->size() * kFewFeedsShare > feeds) {
          any_of.clear();
          break;
        }
        if (!any_of.empty()) any_of += " OR ";
        any_of += *phrase;
      }
      if (!any_of.empty()) expression = "(" + words + ") AND (" + any_of + ")";
      wanted_feeds_.insert(request.feed_ids->begin(), request.feed_ids->end());
    }
    struct Forget {  // the wanted feeds, however this call ends
      std::unordered_set<std::string>& feeds;
      ~Forget() { feeds.clear(); }
    } forget{wanted_feeds_};

    // The most recently stored matches, ranked here: bm25 with the title
    // weighed above the text and the article's text, which weigh the same
    // (lower is better), ties newest first.
    struct Candidate {
      std::int64_t id;
      double score;
      Millis sort_time;
    };
    std::vector<Candidate> candidates;
    {
      static constexpr char kAllFeeds[] =
          "SELECT entries_fts.rowid, bm25(entries_fts, 4.0, 1.0, 1.0, 0.0), e.sort_time"
          " FROM entries_fts JOIN entries e ON e.id = entries_fts.rowid"
          " WHERE entries_fts MATCH ?1 ORDER BY entries_fts.rowid DESC LIMIT ?2";
      static constexpr char kSomeFeeds[] =
          "SELECT entries_fts.rowid, bm25(entries_fts, 4.0, 1.0, 1.0, 0.0), e.sort_time"
          " FROM entries_fts JOIN entries e ON e.id = entries_fts.rowid"
          " WHERE entries_fts MATCH ?1 AND tavrin_wanted_feed(e.feed_id)"
          " ORDER BY entries_fts.rowid DESC LIMIT ?2";
      Statement ranked = db_->use(request.feed_ids ? kSomeFeeds : kAllFeeds);
      ranked.bind_static(1, expression).bind(2, std::int64_t{kRankedCandidates});
      while (ranked.step()) {
        candidates.push_back({ranked.integer(0), ranked.real(1), ranked.integer(2)});
      }
    }
    std::ranges::sort(candidates, [](const Candidate& a, const Candidate& b) {
      if (a.score != b.score) return a.score < b.score;
      if (a.sort_time != b.sort_time) return a.sort_time > b.sort_time;
      return a.id > b.id;
    });
    if (candidates.size() > request.limit) candidates.resize(request.limit);
    if (candidates.empty()) return {};

    // The hits with where they matched, in one pass over the matches
    // between the oldest and newest hit (a MATCH per hit would read the
    // words' lists once each). The unary + keeps the id list out of the
    // full-text index's hands, which would otherwise run the MATCH per id.
    std::int64_t low = candidates.front().id, high = low;
    std::string ids = "[";
    for (const Candidate& candidate : candidates) {
      low = std::min(low, candidate.id);
      high = std::max(high, candidate.id);
      if (ids.size() > 1) ids.push_back(',');
      ids += std::to_string(candidate.id);
    }
    ids.push_back(']');
    std::map<std::int64_t, SearchHit> found;
    {
      Statement detail =
          db_->use("SELECT " TAVRIN_ENTRY_COLUMNS
                   ", e.text,"
                   " tavrin_match_ranges(entries_fts, 0, 1000000),"
                   " tavrin_match_ranges(entries_fts, 1, ?5), entries_fts.rowid,"
                   " tavrin_match_ranges(entries_fts, 2, ?5)"
                   " FROM entries_fts JOIN entries e ON e.id = entries_fts.rowid"
                   " LEFT JOIN feeds f ON f.feed_id = e.feed_id"
                   " WHERE entries_fts MATCH ?1 AND entries_fts.rowid BETWEEN ?2 AND ?3"
                   " AND +entries_fts.rowid IN (SELECT value FROM json_each(?4))");
      detail.bind_static(1, expression)
          .bind(2, low)
          .bind(3, high)
          .bind_static(4, ids)
          .bind(5, std::int64_t{kSnippetSpan});
      while (detail.step()) {
        SearchHit hit;
        hit.entry = read_entry(detail);
        hit.title_ranges = utf16_ranges(hit.entry.title,
                                        byte_ranges_from_blob(detail.blob(kEntryColumnCount + 1)));
        const std::int64_t id = detail.integer(kEntryColumnCount + 3);
        Snippet snippet = snippet_of(id, detail.text(kEntryColumnCount),
                                     byte_ranges_from_blob(detail.blob(kEntryColumnCount + 2)),
                                     byte_ranges_from_blob(detail.blob(kEntryColumnCount + 4)));
        hit.snippet = std::move(snippet.text);
        hit.snippet_ranges = std::move(snippet.ranges);
        found.emplace(id, std::move(hit));
      }
    }
    transaction.commit();
    std::vector<SearchHit> hits;
    hits.reserve(candidates.size());
    for (const Candidate& candidate : candidates) {
      if (auto hit = found.find(candidate.id); hit != found.end()) {
        hits.push_back(std::move(hit->second));
      }
    }
    return hits;
  }

  // The snippet of a hit: around the first match in the entry's text, or in
  // its article's text when only that matched (read then, for those hits
  // only: an article's text is far longer than the entry's).
  Snippet snippet_of(std::int64_t id, std::string_view text, const std::vector<ByteRange>& ranges,
                     const std::vector<ByteRange>& article_ranges) {
    if (!ranges.empty() || article_ranges.empty()) return snippet_around(text, ranges);
    Statement article = db_->use("SELECT article_text FROM entries WHERE id = ?1");
    article.bind(1, id);
    const std::string article_text = article.step() ? article.text(0) : std::string();
    return snippet_around(article_text, article_ranges);
  }

  void set_state(const StateChange& change) {
    if (!change.read && !change.saved) return;
    const Millis now = now_();
    Database::Transaction transaction(*db_, true);
    // Each newly saved entry gets its own savedAt, later than any before, so
    // that "before" pages through them without skipping one.
    Millis stamp =
        std::max(now, db_->query_integer("SELECT coalesce(max(saved_at), 0) + 1 FROM entries"
                                         " WHERE saved_at IS NOT NULL"));
    std::optional<std::int64_t> read;
    if (change.read) read = *change.read ? 1 : 0;
    std::optional<std::int64_t> saved;
    if (change.saved) saved = *change.saved ? 1 : 0;
    for (const EntryRef& ref : change.entries) {
      Statement update = db_->use(
          "INSERT INTO entries (feed_id, entry_key, last_seen_at, read, saved_at)"
          " VALUES (?1, ?2, ?3, coalesce(?4, 0), CASE WHEN ?5 = 1 THEN ?6 END)"
          " ON CONFLICT (feed_id, entry_key) DO UPDATE SET read = coalesce(?4, read),"
          " saved_at = CASE WHEN ?5 IS NULL THEN saved_at WHEN ?5 = 1 THEN coalesce(saved_at, ?6)"
          " END,"
          " last_seen_at = CASE WHEN first_stored_at IS NULL THEN ?3 ELSE last_seen_at END"
          " RETURNING saved_at");
      update.bind_static(1, ref.feed_id)
          .bind_static(2, ref.key)
          .bind(3, now)
          .bind(4, read)
          .bind(5, saved)
          .bind(6, stamp);
      if (update.step() && update.optional_integer(0) == stamp) ++stamp;
      update.run();
    }
    transaction.commit();
  }

  std::vector<StoredEntry> saved(std::size_t limit, std::optional<Millis> before) {
    Database::Transaction transaction(*db_, false);
    Statement list = db_->use("SELECT " TAVRIN_ENTRY_COLUMNS TAVRIN_ENTRY_FROM
                              "WHERE e.saved_at IS NOT NULL AND e.saved_at < ?1"
                              " AND e.first_stored_at IS NOT NULL"
                              " ORDER BY e.saved_at DESC, e.id DESC LIMIT ?2");
    list.bind(1, before.value_or(std::numeric_limits<Millis>::max())).bind(2, sql_limit(limit));
    std::vector<StoredEntry> items;
    while (list.step()) items.push_back(read_entry(list));
    transaction.commit();
    return items;
  }

  void forget(const std::string& feed_id) {
    Database::Transaction transaction(*db_, true);
    db_->use(
           "DELETE FROM entries WHERE feed_id = ?1"
           " AND (saved_at IS NULL OR first_stored_at IS NULL)")
        .bind_static(1, feed_id)
        .run();
    db_->use("UPDATE entries SET answer_pos = NULL WHERE feed_id = ?1 AND answer_pos IS NOT NULL")
        .bind_static(1, feed_id)
        .run();
    bool kept = false;
    {
      Statement left = db_->use("SELECT EXISTS (SELECT 1 FROM entries WHERE feed_id = ?1)");
      left.bind_static(1, feed_id);
      kept = left.step() && left.integer(0) != 0;
    }
    if (kept) {
      db_->use(
             "UPDATE feeds SET removed = 1, fetched_at = NULL, pruned_at = NULL"
             " WHERE feed_id = ?1")
          .bind_static(1, feed_id)
          .run();
    } else {
      db_->use("DELETE FROM feeds WHERE feed_id = ?1").bind_static(1, feed_id).run();
    }
    transaction.commit();
  }

  // A state-only row holds the article of an entry not stored yet, as it
  // holds state: the index takes the article's text when the entry arrives.
  void keep_article(const EntryRef& entry, std::string_view html, std::string_view text) {
    const Millis now = now_();
    db_->use(
           "INSERT INTO entries (feed_id, entry_key, last_seen_at, article, article_text,"
           " article_at) VALUES (?1, ?2, ?3, ?4, ?5, ?3)"
           " ON CONFLICT (feed_id, entry_key) DO UPDATE SET article = ?4, article_text = ?5,"
           " article_at = ?3,"
           " last_seen_at = CASE WHEN first_stored_at IS NULL THEN ?3 ELSE last_seen_at END")
        .bind_static(1, entry.feed_id)
        .bind_static(2, entry.key)
        .bind(3, now)
        .bind_static(4, html)
        .bind_static(5, indexable(text))
        .run();
  }

  std::optional<StoredArticle> article_of(const EntryRef& entry) {
    Statement article = db_->use(
        "SELECT article, article_text, article_at FROM entries"
        " WHERE feed_id = ?1 AND entry_key = ?2 AND article_at IS NOT NULL");
    article.bind_static(1, entry.feed_id).bind_static(2, entry.key);
    if (!article.step()) return std::nullopt;
    return StoredArticle{article.text(0), article.text(1), article.integer(2)};
  }

  fs::path path_;
  Clock now_;
  std::function<std::tm()> local_time_;
  std::unique_ptr<Database> db_;
  std::optional<std::string> refused_;  // a newer file: every call fails with this
  std::optional<std::string> notice_;
  // The feeds a search is within, for tavrin_wanted_feed; empty between calls.
  std::unordered_set<std::string> wanted_feeds_;
};

}  // namespace

std::string unreadable_name(const std::string& file_name, const std::tm& local_time, int attempt) {
  char stamp[32];
  const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local_time);
  std::string name = file_name + ".unreadable-" + std::string(stamp, length);
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name;
}

std::string failure_reason(int sqlite_code) {
  switch (sqlite_code & 0xff) {
    case SQLITE_FULL:
      return "the disk is full";
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      return "the folder is read-only";
    default:
      return sqlite3_errstr(sqlite_code);
  }
}

std::string folder_failure_reason(std::error_code error) {
  if (error == std::errc::read_only_file_system || error == std::errc::permission_denied ||
      error == std::errc::operation_not_permitted) {
    return "the folder is read-only";
  }
  return lower_first(error.message());
}

int run_sql_for_tests(EntryStore& store, const char* sql) {
  auto* sqlite_store = dynamic_cast<SqliteEntryStore*>(&store);
  return sqlite_store ? sqlite_store->run_sql(sql) : SQLITE_MISUSE;
}

std::unique_ptr<EntryStore> EntryStore::open(std::filesystem::path path, Clock now,
                                             std::function<std::tm()> local_time) {
  return std::make_unique<SqliteEntryStore>(std::move(path), std::move(now), std::move(local_time));
}

}  // namespace tavrin::host::entries
