#include "host/store/entries/entry_schema.h"

#include <string>

namespace tavrin::host::entries {
namespace {

// Version 1: the feeds, their entries with state, the full-text index, and
// room for the coming account sync (account, remote_id, pending_changes)
// and full articles (article).
constexpr char kVersion1[] = R"sql(
CREATE TABLE feeds (
  feed_id TEXT PRIMARY KEY NOT NULL,
  title TEXT,                   -- the name saved entries keep; NULL while none was given
  fetched_at INTEGER,           -- ms of the last good answer; NULL when none
  pruned_at INTEGER,            -- ms of the last retention pass
  removed INTEGER NOT NULL DEFAULT 0,  -- forgotten; kept for its saved entries' name
  account TEXT                  -- the account the feed belongs to; NULL: fetched here
);

-- One row per entry of a feed. A row whose first_stored_at is NULL holds
-- state only (read, saved) for a key not stored yet; the texts are then
-- NULL and it becomes a full row when the entry arrives.
CREATE TABLE entries (
  id INTEGER PRIMARY KEY,
  feed_id TEXT NOT NULL,
  entry_key TEXT NOT NULL,
  record_id TEXT,
  title TEXT,
  link TEXT,
  description TEXT,
  content TEXT,
  author TEXT,
  pub_date TEXT,
  pub_date_raw TEXT,
  thumbnail TEXT,
  text TEXT,                    -- the readable text search finds
  sort_time INTEGER,            -- ms: pubDate when it reads as a date, else first_stored_at
  first_stored_at INTEGER,      -- ms; NULL for a state-only row
  last_seen_at INTEGER NOT NULL,  -- ms: last in its feed's answer (state-only: state last set)
  answer_pos INTEGER,           -- position in the feed's last good answer; NULL when not in it
  read INTEGER NOT NULL DEFAULT 0,
  saved_at INTEGER,             -- ms; NULL when not saved
  account TEXT,
  remote_id TEXT,
  article TEXT,
  -- The feed id as the one word the index knows it by (word_tokenizer.h).
  feed_token TEXT GENERATED ALWAYS AS (char(1) || feed_id) VIRTUAL,
  UNIQUE (feed_id, entry_key)
);
CREATE INDEX entries_by_answer ON entries (feed_id, answer_pos) WHERE answer_pos IS NOT NULL;
CREATE INDEX entries_by_time ON entries (feed_id, sort_time);
CREATE INDEX entries_by_seen ON entries (feed_id, last_seen_at);
CREATE INDEX entries_by_saved ON entries (saved_at) WHERE saved_at IS NOT NULL;

-- Changes to send to an account's server, oldest first.
CREATE TABLE pending_changes (
  id INTEGER PRIMARY KEY,
  account TEXT NOT NULL,
  remote_id TEXT NOT NULL,
  kind TEXT NOT NULL,           -- what changed: read, saved, ...
  value INTEGER,
  created_at INTEGER NOT NULL
);

-- Full rows only; kept in step when title or text change (read and saved
-- updates do not touch it). The feed's token is indexed too, so that a
-- search within some feeds is narrowed by the index, not row by row.
CREATE VIRTUAL TABLE entries_fts USING fts5(
  title, text, feed_token, content = 'entries', content_rowid = 'id',
  tokenize = 'tavrin_words');

CREATE TRIGGER entries_fts_insert AFTER INSERT ON entries
WHEN new.first_stored_at IS NOT NULL BEGIN
  INSERT INTO entries_fts (rowid, title, text, feed_token)
    VALUES (new.id, new.title, new.text, new.feed_token);
END;
CREATE TRIGGER entries_fts_delete AFTER DELETE ON entries
WHEN old.first_stored_at IS NOT NULL BEGIN
  INSERT INTO entries_fts (entries_fts, rowid, title, text, feed_token)
    VALUES ('delete', old.id, old.title, old.text, old.feed_token);
END;
CREATE TRIGGER entries_fts_update AFTER UPDATE OF title, text ON entries
WHEN old.first_stored_at IS NOT NULL
  AND (old.title IS NOT new.title OR old.text IS NOT new.text) BEGIN
  INSERT INTO entries_fts (entries_fts, rowid, title, text, feed_token)
    VALUES ('delete', old.id, old.title, old.text, old.feed_token);
  INSERT INTO entries_fts (rowid, title, text, feed_token)
    VALUES (new.id, new.title, new.text, new.feed_token);
END;
CREATE TRIGGER entries_fts_arrive AFTER UPDATE OF first_stored_at ON entries
WHEN old.first_stored_at IS NULL AND new.first_stored_at IS NOT NULL BEGIN
  INSERT INTO entries_fts (rowid, title, text, feed_token)
    VALUES (new.id, new.title, new.text, new.feed_token);
END;
)sql";

// Version 2: full articles. The entry keeps the article's sanitised HTML
// (version 1's `article`), its readable text and when it was stored; the
// index takes the text as a column of its own. An FTS5 table cannot gain a
// column, so the index and its triggers are made again and filled from the
// full rows. Not with 'rebuild', which would index every row of the content
// table, state-only rows too, that the triggers keep out: their feed token
// would then be indexed twice once the entry arrives, and never deleted.
constexpr char kVersion2[] = R"sql(
DROP TRIGGER entries_fts_insert;
DROP TRIGGER entries_fts_delete;
DROP TRIGGER entries_fts_update;
DROP TRIGGER entries_fts_arrive;
DROP TABLE entries_fts;

ALTER TABLE entries ADD COLUMN article_text TEXT;  -- the article's readable text search finds
ALTER TABLE entries ADD COLUMN article_at INTEGER;  -- ms the article was stored; NULL: none

CREATE VIRTUAL TABLE entries_fts USING fts5(
  title, text, article_text, feed_token, content = 'entries', content_rowid = 'id',
  tokenize = 'tavrin_words');
INSERT INTO entries_fts (rowid, title, text, article_text, feed_token)
  SELECT id, title, text, article_text, feed_token FROM entries
  WHERE first_stored_at IS NOT NULL;

CREATE TRIGGER entries_fts_insert AFTER INSERT ON entries
WHEN new.first_stored_at IS NOT NULL BEGIN
  INSERT INTO entries_fts (rowid, title, text, article_text, feed_token)
    VALUES (new.id, new.title, new.text, new.article_text, new.feed_token);
END;
CREATE TRIGGER entries_fts_delete AFTER DELETE ON entries
WHEN old.first_stored_at IS NOT NULL BEGIN
  INSERT INTO entries_fts (entries_fts, rowid, title, text, article_text, feed_token)
    VALUES ('delete', old.id, old.title, old.text, old.article_text, old.feed_token);
END;
CREATE TRIGGER entries_fts_update AFTER UPDATE OF title, text, article_text ON entries
WHEN old.first_stored_at IS NOT NULL
  AND (old.title IS NOT new.title OR old.text IS NOT new.text
    OR old.article_text IS NOT new.article_text) BEGIN
  INSERT INTO entries_fts (entries_fts, rowid, title, text, article_text, feed_token)
    VALUES ('delete', old.id, old.title, old.text, old.article_text, old.feed_token);
  INSERT INTO entries_fts (rowid, title, text, article_text, feed_token)
    VALUES (new.id, new.title, new.text, new.article_text, new.feed_token);
END;
CREATE TRIGGER entries_fts_arrive AFTER UPDATE OF first_stored_at ON entries
WHEN old.first_stored_at IS NULL AND new.first_stored_at IS NOT NULL BEGIN
  INSERT INTO entries_fts (rowid, title, text, article_text, feed_token)
    VALUES (new.id, new.title, new.text, new.article_text, new.feed_token);
END;
)sql";

// Listed in ascending order. schema_version takes the last element as the newest, and migrate runs
// the elements in array order.
constexpr Migration kMigrations[] = {
    {1, kVersion1},
    {2, kVersion2},
};

}  // namespace

std::span<const Migration> migrations() {
  return kMigrations;
}

int schema_version() {
  // The last migration's version, which is 2 here.
  return kMigrations[std::size(kMigrations) - 1].version;
}

SchemaCheck migrate(Database& db) {
  // Read afresh at each call, because the value may be different once the transaction has begun.
  const auto version = [&] { return db.query_integer("PRAGMA user_version"); };
  // A newer file is reported before anything is written, so it is left as it is.
  if (version() > schema_version()) return SchemaCheck::kNewer;
  // A file that is already current needs no transaction at all.
  if (version() == schema_version()) return SchemaCheck::kCurrent;
  // commit is reached only after every script and the version update have succeeded. The header
  // promises that the whole change is rolled back when a script throws.
  Database::Transaction transaction(db, true);
  const std::int64_t from = version();  // again, now that no one else can write
  if (from > schema_version()) return SchemaCheck::kNewer;
  for (const Migration& migration : kMigrations) {
    // For example, a version 1 file skips kVersion1 and runs only kVersion2. A new file, whose
    // user_version is 0, runs both.
    if (migration.version <= from) continue;
    db.exec(migration.sql);
  }
  // The version is set inside the same transaction, so it changes only together with the scripts
  // that bring the file to it.
  const std::string set_version = "PRAGMA user_version = " + std::to_string(schema_version());
  db.exec(set_version.c_str());
  transaction.commit();
  return SchemaCheck::kCurrent;
}

}  // namespace tavrin::host::entries
