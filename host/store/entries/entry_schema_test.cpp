/*
 * Checks the entry store's schema migrations. It checks that the migration list numbers its
 * versions 1, 2, 3 and so on with no gap, and that a store opened over each kind of file an
 * earlier version could leave ends at the current version in WAL mode with its entries searchable.
 * It also checks that a file of a newer version is refused byte for byte untouched, and that the
 * full-text index is rewritten only when a title or text changes. Each file is built by hand
 * (exec_file, write_version_1) before open() migrates it, and read afterwards with query_file,
 * past the store.
 */
#include "host/store/entries/entry_schema.h"

#include <gtest/gtest.h>

#include <functional>

#include "host/store/entries/entry_test_support.h"
#include "host/store/entries/sqlite_db.h"
#include "host/store/entries/sqlite_entry_store.h"
#include "host/store/entries/word_tokenizer.h"

namespace tavrin::host::entries {
namespace {

namespace fs = std::filesystem;

TEST(EntrySchema, EachVersionHasOneMigrationFromTheOneBefore) {
  int version = 0;
  // version starts at 0 and each migration must carry ++version, so a list numbered 1, 2, 3 passes
  // while 1, 3 fails at its second entry; the last check makes schema_version() the number of the
  // last migration.
  for (const Migration& migration : migrations()) EXPECT_EQ(migration.version, ++version);
  EXPECT_EQ(schema_version(), version);
}

// Every file an earlier version left (or none): the test of each new
// version adds a row making the file the version before wrote, with an
// entry in it when it can hold one.
struct EarlierFile {
  // Shown by SCOPED_TRACE so a failure names the case.
  const char* name;
  // Builds the file at the given path before the store opens it; it may do nothing.
  std::function<void(const fs::path&)> make;
  bool has_entry;  // a stored entry "kept" of feed "f", titled "Kept title"
};

// The file version 1 wrote, by its own migration (never changed once
// released): an entry "kept" of feed "f", and state for a key "later" that
// was not stored yet.
void write_version_1(const fs::path& file) {
  // The SQL run below is migrations()[0], so this guard keeps the file written a version 1 file.
  ASSERT_EQ(migrations()[0].version, 1);
  fs::create_directories(file.parent_path());
  Database db(file.string());
  // The tokenizer is registered on this connection before the migration SQL runs, as on the
  // store's own connection.
  ASSERT_EQ(register_word_tokenizer(fts5_api_of(db.handle())), SQLITE_OK);
  db.exec("PRAGMA journal_mode = WAL");
  db.exec(migrations()[0].sql);
  // user_version 1 makes open() run only the later migrations; the second entries row sets only
  // key, last_seen_at and read, a state-only row that the version 2 index must leave out.
  db.exec(R"sql(
PRAGMA user_version = 1;
INSERT INTO feeds (feed_id, title, fetched_at) VALUES ('f', 'F', 1705314000000);
INSERT INTO entries (feed_id, entry_key, record_id, title, link, text, sort_time,
  first_stored_at, last_seen_at, answer_pos)
  VALUES ('f', 'kept', 'id-kept', 'Kept title', 'https://example.com/kept',
    'Words of an older entry', 1705314000000, 1705314000000, 1705314000000, 0);
INSERT INTO entries (feed_id, entry_key, last_seen_at, read)
  VALUES ('f', 'later', 1705314000000, 1);
)sql");
}

// Each case is tried in turn by OpensFromEveryEarlierVersion, each from a folder emptied first.
const EarlierFile kEarlierFiles[] = {
    {"no file", [](const fs::path&) {}, false},
    {"an empty file (version 0)", [](const fs::path& file) { write_bytes(file, ""); }, false},
    // A first open stopped before its migration committed: WAL mode set,
    // nothing else.
    {"a version 0 database in WAL mode",
     [](const fs::path& file) {
       fs::create_directories(file.parent_path());
       // exec_file opens its own plain connection, so the file is created in WAL mode with
       // user_version still 0.
       ASSERT_EQ(exec_file(file, "PRAGMA journal_mode = WAL"), SQLITE_OK);
     },
     false},
    {"a version 1 database", write_version_1, true},
};

TEST_F(EntryStoreTest, OpensFromEveryEarlierVersion) {
  for (const EarlierFile& earlier : kEarlierFiles) {
    SCOPED_TRACE(earlier.name);
    fs::remove_all(folder());
    earlier.make(file());
    auto store = open();
    // A notice would mean the file was taken as damaged and kept aside; no earlier file may cause
    // one.
    EXPECT_EQ(store->take_notice(), std::nullopt);
    if (earlier.has_entry) {
      auto feeds = store->load_entries({"f"}, 10, true);
      ASSERT_TRUE(feeds.has_value());
      EXPECT_EQ(keys_of((*feeds)[0].items), std::vector<std::string>{"kept"});
      // Both words must match: "older" is only in the text and "kept" only in the title, so the
      // hit has exactly one title range and one snippet range.
      auto kept = store->search_entries({"older kept", 10, std::nullopt});
      ASSERT_TRUE(kept.has_value()) << kept.error();
      ASSERT_EQ(kept->size(), 1u);
      EXPECT_EQ((*kept)[0].entry.key, "kept");
      EXPECT_EQ((*kept)[0].title_ranges.size(), 1u);
      EXPECT_EQ((*kept)[0].snippet_ranges.size(), 1u);
    }
    // Every case, with or without an older entry, must then store and find a new one.
    ASSERT_TRUE(store->store_entries("f", "F", {entry("new", "Fresh words")}));
    auto hits = store->search_entries({"fresh", 10, std::nullopt});
    ASSERT_TRUE(hits.has_value()) << hits.error();
    EXPECT_EQ(hits->size(), 1u);
    // The store is closed first so the file is read as the store left it.
    store.reset();
    EXPECT_EQ(query_file(file(), "PRAGMA user_version"), std::to_string(schema_version()));
    EXPECT_EQ(query_file(file(), "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(query_file(file(), "SELECT count(*) FROM pending_changes"), "0");
  }
}

// The index made again at version 2 holds the full rows only, as its
// triggers keep it: a state-only row indexed too would stay in it, under
// its feed's token, after the entry has gone.
TEST_F(EntryStoreTest, TheVersion2IndexHoldsTheFullRowsOfVersion1) {
  // Opening this file migrates it; "later" is a state-only row at this point.
  write_version_1(file());
  auto store = open();
  const auto indexed = [&] {
    return query_file(file(), "SELECT count(*) FROM entries_fts_docsize");
  };
  // One indexed row: "kept" alone, not the state-only "later".
  EXPECT_EQ(indexed(), "1");

  // Storing "later" makes it a full row while keeping the read state version 1 gave it.
  auto states = store->store_entries("f", "F", {entry("later", "Later title", "later words")});
  ASSERT_TRUE(states.has_value()) << states.error();
  EXPECT_TRUE((*states)[0].read);
  // The article's text is searchable too, so "article" finds "kept".
  ASSERT_TRUE(store->store_article({"f", "kept"}, "<p>An article</p>", "An article"));
  for (const char* query : {"later", "article"}) {
    auto hits = store->search_entries({query, 10, std::vector<std::string>{"f"}});
    ASSERT_TRUE(hits.has_value()) << hits.error();
    EXPECT_EQ(hits->size(), 1u) << query;
  }
  EXPECT_EQ(indexed(), "2");
  // Run on the store's own connection, which has the tokenizer registered; query_file cannot touch
  // FTS5 tables.
  EXPECT_EQ(
      run_sql_for_tests(*store, "INSERT INTO entries_fts (entries_fts) VALUES ('integrity-check')"),
      SQLITE_OK);
  // Forgetting the feed must leave no indexed row behind.
  ASSERT_TRUE(store->forget_feed_entries("f"));
  EXPECT_EQ(indexed(), "0");
}

TEST_F(EntryStoreTest, AFileOfANewerVersionIsRefusedAndLeftAsItIs) {
  fs::create_directories(folder());
  // A table of its own and a user_version one past the current make the file newer than this code.
  const std::string set_newer =
      "CREATE TABLE future (x); INSERT INTO future VALUES (1);"
      "PRAGMA user_version = " +
      std::to_string(schema_version() + 1);
  ASSERT_EQ(exec_file(file(), set_newer.c_str()), SQLITE_OK);
  const std::string before = read_bytes(file());

  auto store = open();
  const auto refused = std::unexpected(store_failure_text(kNewerFileReason));
  // Every call answers the same failure text built from kNewerFileReason, and no notice is left
  // since nothing is kept aside.
  EXPECT_EQ(store->load_entries({"f"}, 10, true), refused);
  EXPECT_EQ(store->store_entries("f", "F", {entry("a", "A")}), refused);
  EXPECT_EQ(store->search_entries({"a", 10, std::nullopt}), refused);
  EXPECT_EQ(store->set_entry_state({{{"f", "a"}}, true, std::nullopt}), refused);
  EXPECT_EQ(store->saved_entries(10, std::nullopt), refused);
  EXPECT_EQ(store->forget_feed_entries("f"), refused);
  EXPECT_EQ(store->store_article({"f", "a"}, "<p>A</p>", "A"), refused);
  EXPECT_EQ(store->load_article({"f", "a"}), refused);
  EXPECT_EQ(store->take_notice(), std::nullopt);
  store.reset();

  // The bytes are unchanged and no other file (a WAL, a kept copy) appears next to it.
  EXPECT_EQ(read_bytes(file()), before);
  EXPECT_EQ(names_in(folder()), std::vector<fs::path>{"entries.sqlite"});
}

TEST_F(EntryStoreTest, TheIndexIsWrittenOnlyWhenATitleOrTextChanges) {
  auto store = open();
  ASSERT_TRUE(store->store_entries("f", "F", {entry("a", "Alpha", "words"), entry("b", "Beta")}));
  ASSERT_TRUE(store->store_article({"f", "a"}, "<p>Article</p>", "Article"));
  const auto index = [&] {
    // Number of index blocks and their total length, a fingerprint that changes on any write to
    // the index.
    return query_file(file(),
                      "SELECT count(*) || ' ' || total(length(block)) FROM entries_fts_data");
  };
  const std::string before = index();
  now_ += kMinute;
  // Re-storing the same titles and texts, in another order, under another feed title and at a
  // later time, must not rewrite the index.
  ASSERT_TRUE(store->store_entries("f", "G", {entry("b", "Beta"), entry("a", "Alpha", "words")}));
  ASSERT_TRUE(store->set_entry_state({{{"f", "a"}, {"f", "b"}}, true, true}));
  ASSERT_TRUE(store->set_entry_state({{{"f", "later"}}, true, std::nullopt}));  // state only
  ASSERT_TRUE(store->store_article({"f", "later"}, "<p>Later</p>", "Later"));
  // Same text with different HTML: the index stays as it was.
  ASSERT_TRUE(store->store_article({"f", "a"}, "<p>Same <b>article</b></p>", "Article"));
  EXPECT_EQ(index(), before);
  // A new article text for "b" is the first call here that changes the index.
  ASSERT_TRUE(store->store_article({"f", "b"}, "<p>New</p>", "New"));
  const std::string with_article = index();
  EXPECT_NE(with_article, before);
  // New text for "b" in its entry changes the index again.
  ASSERT_TRUE(store->store_entries("f", "G", {entry("b", "Beta", "new words")}));
  EXPECT_NE(index(), with_article);
}

}  // namespace
}  // namespace tavrin::host::entries
