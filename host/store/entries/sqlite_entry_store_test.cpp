/*
 * Tests the SQLite entry store through the EntryStore interface, using the fixture's open(), its
 * movable clock now_, and helpers that read and write the database file directly. Most tests store
 * feed answers with store_entries, change read and saved flags with set_entry_state, and read
 * results back through load_entries, saved_entries or search_entries. Several tests close the
 * store with reset() and open it again, because some work happens only at open: sweeping forgotten
 * feeds, and setting aside a file that cannot be read. The failure tests damage the file or
 * restrict the connection, then check the user-facing text and that the store keeps working
 * afterwards.
 */
#include "host/store/entries/sqlite_entry_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "host/store/entries/entry_test_support.h"

namespace tavrin::host::entries {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Keys = std::vector<std::string>;

// Loads one feed with its older entries included. A failed load is recorded as a test failure and
// gives an empty list, and so does an answer that is not exactly one feed, so callers can compare
// keys without unwrapping.
std::vector<StoredEntry> loaded(EntryStore& store, const std::string& feed_id,
                                std::size_t limit = 100) {
  auto feeds = store.load_entries({feed_id}, limit, true);
  EXPECT_TRUE(feeds.has_value()) << feeds.error();
  if (!feeds || feeds->size() != 1) return {};
  return (*feeds)[0].items;
}

TEST_F(EntryStoreTest, LoadsTheLastAnswerInOrderThenOlderEntriesNewestFirst) {
  auto store = open();
  ASSERT_TRUE(store->store_entries("f", "Feed",
                                   {entry("a", "A", "", "2024-01-01T00:00:00Z"),
                                    entry("b", "B", "", "2024-01-03T00:00:00+02:00"),
                                    entry("c", "C", "", "2024-01-02T12:00:00.5Z")}));
  const Millis first_fetch = now_;
  now_ += kMinute;
  // No date: ordered by when it was first stored (now, newer than every pubDate).
  ASSERT_TRUE(store->store_entries("f", std::nullopt,
                                   {entry("d", "D", "", "not a date"), entry("a", "A2")}));

  // An unknown feed id still gets its own slot, in the order asked, with no fetch time and no
  // items. This is why the answer has two feeds.
  auto feeds = store->load_entries({"f", "unknown"}, 100, true);
  ASSERT_TRUE(feeds.has_value()) << feeds.error();
  ASSERT_EQ(feeds->size(), 2u);
  EXPECT_EQ((*feeds)[0].feed_id, "f");
  EXPECT_EQ((*feeds)[0].fetched_at, now_);
  const auto& items = (*feeds)[0].items;
  // d and a are the last answer, so they come first and in answer order. b and c follow, newest
  // date first: b's +02:00 offset still leaves it later than c.
  EXPECT_EQ(keys_of(items), (Keys{"d", "a", "b", "c"}));
  EXPECT_TRUE(items[0].current);
  EXPECT_TRUE(items[1].current);
  EXPECT_FALSE(items[2].current);
  EXPECT_EQ(items[1].title, "A2");         // texts follow the last answer
  EXPECT_EQ(items[1].pub_date, "");        // ... the date too, and with it the order:
  EXPECT_EQ(items[0].feed_title, "Feed");  // an absent name keeps the stored one
  EXPECT_EQ(items[0].link, "https://example.com/d");
  EXPECT_EQ((*feeds)[1].feed_id, "unknown");
  EXPECT_EQ((*feeds)[1].fetched_at, std::nullopt);
  EXPECT_TRUE((*feeds)[1].items.empty());

  // `limit` counts the whole list.
  EXPECT_EQ(keys_of(loaded(*store, "f", 3)), (Keys{"d", "a", "b"}));
  EXPECT_EQ(keys_of(loaded(*store, "f", 1)), (Keys{"d"}));
  // A zero limit gives an empty list, not an error.
  EXPECT_TRUE(loaded(*store, "f", 0).empty());
  // Without the older ones: the last answer only, as a tile shows at start.
  auto current = store->load_entries({"f"}, 100, false);
  ASSERT_TRUE(current.has_value()) << current.error();
  EXPECT_EQ(keys_of((*current)[0].items), (Keys{"d", "a"}));

  // An entry that leaves the answer keeps its first-stored time for order.
  now_ += kMinute;
  // Only b is in this answer, so it leads. d and a now have no dates, so they fall back to when
  // they were first stored (d a minute after a). Both are newer than c's date.
  ASSERT_TRUE(store->store_entries("f", "Feed", {entry("b", "B")}));
  EXPECT_EQ(keys_of(loaded(*store, "f")), (Keys{"b", "d", "a", "c"}));
  (void)first_fetch;
}

TEST_F(EntryStoreTest, KeepsEveryTextByteForByte) {
  auto store = open();
  // The ""s literals keep the embedded NULs. A plain literal would end at the first NUL, and the
  // test would not check byte-exact storage.
  IncomingEntry item = entry("k\0ey"s, "Tïtle \0 with NUL"s, "text \x01\x02 \0 end"s);
  item.description = "<p>desc</p>";
  // One MiB of content followed by a NUL and a tail checks that large text is neither cut short
  // nor stopped at the NUL.
  item.content = std::string(1 << 20, 'c') + "\0tail"s;
  item.author = "Ann";
  item.pub_date = "2024-01-01T00:00:00Z";
  item.pub_date_raw = "Mon, 01 Jan 2024 00:00:00 GMT";
  item.thumbnail = "https://example.com/t.png";
  // The feed id carries a NUL as well, so the byte-exact rule also covers lookup keys.
  ASSERT_TRUE(store->store_entries("f\0id"s, "F", {item}));
  const auto items = loaded(*store, "f\0id"s);
  ASSERT_EQ(items.size(), 1u);
  const StoredEntry& stored = items[0];
  EXPECT_EQ(stored.feed_id, "f\0id"s);
  EXPECT_EQ(stored.key, item.key);
  EXPECT_EQ(stored.id, item.id);
  EXPECT_EQ(stored.title, item.title);
  EXPECT_EQ(stored.link, item.link);
  EXPECT_EQ(stored.description, item.description);
  EXPECT_EQ(stored.content, item.content);
  EXPECT_EQ(stored.author, item.author);
  EXPECT_EQ(stored.pub_date, item.pub_date);
  EXPECT_EQ(stored.pub_date_raw, item.pub_date_raw);
  EXPECT_EQ(stored.thumbnail, item.thumbnail);
  EXPECT_FALSE(stored.read);
  EXPECT_FALSE(stored.saved);
  EXPECT_EQ(stored.saved_at, std::nullopt);
}

TEST_F(EntryStoreTest, StateSetBeforeTheEntryArrivesIsApplied) {
  auto store = open();
  // The braces are {keys, read, saved}, with nullopt meaning leave unchanged. a and b become read
  // and b saved, all before any entry exists.
  ASSERT_TRUE(store->set_entry_state({{{"f", "a"}, {"f", "b"}}, true, std::nullopt}));
  ASSERT_TRUE(store->set_entry_state({{{"f", "b"}}, std::nullopt, true}));
  ASSERT_TRUE(store->set_entry_state({{{"f", "c"}}, false, false}));
  // State alone is no entry.
  EXPECT_TRUE(loaded(*store, "f").empty());
  auto saved = store->saved_entries(10, std::nullopt);
  ASSERT_TRUE(saved.has_value());
  EXPECT_TRUE(saved->empty());

  // store_entries answers one state per incoming entry, in answer order. This lets a caller learn
  // flags that were set before the entry arrived.
  auto states = store->store_entries(
      "f", "F", {entry("a", "A"), entry("b", "B"), entry("c", "C"), entry("d", "D")});
  ASSERT_TRUE(states.has_value()) << states.error();
  ASSERT_EQ(states->size(), 4u);
  // Expected flags: a read; b read and saved; c explicitly cleared; d never touched.
  const std::pair<bool, bool> flags[] = {
      {true, false}, {true, true}, {false, false}, {false, false}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ((*states)[i].key, std::string(1, static_cast<char>('a' + i)));
    EXPECT_EQ((*states)[i].read, flags[i].first) << i;
    EXPECT_EQ((*states)[i].saved, flags[i].second) << i;
  }
  const auto items = loaded(*store, "f");
  ASSERT_EQ(keys_of(items), (Keys{"a", "b", "c", "d"}));
  EXPECT_TRUE(items[1].saved);
  // saved_at is the clock at the earlier set_entry_state call. now_ has not moved since then, so
  // it equals now_.
  EXPECT_EQ(items[1].saved_at, now_);
  // The next answer reports the same flags; unread and unsave clear them.
  ASSERT_TRUE(store->set_entry_state({{{"f", "a"}, {"f", "b"}}, false, false}));
  states = store->store_entries("f", "F", {entry("a", "A"), entry("b", "B")});
  ASSERT_TRUE(states.has_value());
  EXPECT_FALSE((*states)[0].read);
  EXPECT_FALSE((*states)[1].saved);
}

TEST_F(EntryStoreTest, SavedEntriesPageNewestSavedFirst) {
  auto store = open();
  ASSERT_TRUE(store->store_entries(
      "f", "Feed", {entry("a", "A"), entry("b", "B"), entry("c", "C"), entry("d", "D")}));
  // Saved together, they still get distinct times, so paging skips none.
  ASSERT_TRUE(store->set_entry_state({{{"f", "a"}, {"f", "b"}, {"f", "c"}}, std::nullopt, true}));
  now_ += kMinute;
  ASSERT_TRUE(store->set_entry_state({{{"f", "d"}}, std::nullopt, true}));
  // Saving again keeps the first time.
  ASSERT_TRUE(store->set_entry_state({{{"f", "a"}}, true, true}));

  // The first page holds the two most recently saved. d was saved a minute after the others, so it
  // leads.
  auto first = store->saved_entries(2, std::nullopt);
  ASSERT_TRUE(first.has_value());
  ASSERT_EQ(first->size(), 2u);
  EXPECT_EQ((*first)[0].key, "d");
  EXPECT_EQ((*first)[0].saved_at, now_);
  // The next page starts after the last saved_at seen. Because saved_at values are distinct, the
  // two pages together must hold each key exactly once.
  auto rest = store->saved_entries(10, first->back().saved_at);
  ASSERT_TRUE(rest.has_value());
  ASSERT_EQ(rest->size(), 2u);
  Keys all = keys_of(*first);
  for (const auto& item : *rest) all.push_back(item.key);
  std::ranges::sort(all);
  EXPECT_EQ(all, (Keys{"a", "b", "c", "d"}));
  EXPECT_EQ(rest->back().feed_title, "Feed");

  // Unsaving d drops it from the saved list, leaving a, b and c.
  ASSERT_TRUE(store->set_entry_state({{{"f", "d"}}, std::nullopt, false}));
  auto after = store->saved_entries(10, std::nullopt);
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->size(), 3u);
}

TEST_F(EntryStoreTest, ForgettingAFeedKeepsItsSavedEntriesWithItsName) {
  auto store = open();
  ASSERT_TRUE(store->store_entries(
      "f", "Tech News", {entry("a", "Alpha", "kept words"), entry("b", "Beta", "kept words")}));
  ASSERT_TRUE(store->store_entries("g", "Other", {entry("x", "X")}));
  ASSERT_TRUE(store->set_entry_state({{{"f", "b"}}, true, true}));
  // A saved flag on a key that was never stored is only state. After the feed is forgotten it does
  // not show up as a saved entry.
  ASSERT_TRUE(store->set_entry_state({{{"f", "later"}}, true, true}));  // state only
  ASSERT_TRUE(store->forget_feed_entries("f"));
  ASSERT_TRUE(store->forget_feed_entries("g"));

  auto feeds = store->load_entries({"f"}, 10, true);
  ASSERT_TRUE(feeds.has_value());
  // Forgetting clears the fetch time and the current flags. Only the saved entry b stays, for both
  // loading and search.
  EXPECT_EQ((*feeds)[0].fetched_at, std::nullopt);
  // The saved one is no longer current, but still listed as stored.
  EXPECT_EQ(keys_of((*feeds)[0].items), Keys{"b"});
  EXPECT_FALSE((*feeds)[0].items[0].current);
  auto hits = store->search_entries({"kept", 10, std::nullopt});
  ASSERT_TRUE(hits.has_value());
  ASSERT_EQ(hits->size(), 1u);
  EXPECT_EQ((*hits)[0].entry.key, "b");

  // Closing and opening again runs the sweep that happens at open.
  store.reset();
  store = open();  // a new run sweeps what was unsaved after the feed went
  auto saved = store->saved_entries(10, std::nullopt);
  ASSERT_TRUE(saved.has_value());
  ASSERT_EQ(saved->size(), 1u);
  EXPECT_EQ((*saved)[0].key, "b");
  EXPECT_EQ((*saved)[0].feed_title, "Tech News");
  store.reset();
  // query_file reads the closed file directly. g kept nothing saved, so its feed row is gone. f
  // keeps its row, marked removed, because b is still saved there.
  EXPECT_EQ(query_file(file(), "SELECT count(*) FROM feeds WHERE feed_id = 'g'"), "0");
  EXPECT_EQ(query_file(file(), "SELECT removed FROM feeds WHERE feed_id = 'f'"), "1");

  // Unsaved after the feed went: gone by the next run, and the name with it.
  store = open();
  // Unsaving the last saved entry of a forgotten feed leaves nothing to keep. The next open
  // removes the entry and the feed row.
  ASSERT_TRUE(store->set_entry_state({{{"f", "b"}}, std::nullopt, false}));
  store.reset();
  store = open();
  EXPECT_TRUE(loaded(*store, "f").empty());
  store.reset();
  EXPECT_EQ(query_file(file(), "SELECT count(*) FROM feeds"), "0");
}

TEST_F(EntryStoreTest, RetentionKeepsNinetyDaysOrTheLastThousandWhicheverIsMore) {
  auto store = open();
  // Read state for a key not yet stored, recorded a minute before any answer, so it ages with the
  // oldest entries.
  ASSERT_TRUE(store->set_entry_state({{{"f", "state-only"}}, true, std::nullopt}));
  now_ += kMinute;
  // 1,100 entries seen over 11 answers; the very first one saved.
  for (int answer = 0; answer < 11; ++answer) {
    std::vector<IncomingEntry> items;
    for (int i = 0; i < 100; ++i) {
      const std::string key = std::to_string(answer * 100 + i);
      items.push_back(entry(key, "Entry " + key, "words of entry " + key));
    }
    ASSERT_TRUE(store->store_entries("f", "F", items));
    now_ += kMinute;
  }
  // Saving key 0 after storing it exempts the oldest entry from pruning.
  ASSERT_TRUE(store->set_entry_state({{{"f", "0"}}, std::nullopt, true}));
  // Feed g gets one answer now and none later, so its later age never triggers its own pruning.
  ASSERT_TRUE(store->store_entries("g", "G", {entry("old", "Old")}));

  // Within 90 days all stay.
  now_ += 89 * kDay;
  ASSERT_TRUE(store->store_entries("f", "F", {entry("new", "New")}));
  EXPECT_EQ(loaded(*store, "f", 5000).size(), 1101u);

  // Past 90 days the 1,000 most recently seen stay, and the saved one.
  now_ += 2 * kDay;
  ASSERT_TRUE(store->store_entries("f", "F", {entry("new", "New")}));
  const auto kept = loaded(*store, "f", 5000);
  EXPECT_EQ(kept.size(), 1001u);
  Keys keys = keys_of(kept);
  EXPECT_NE(std::ranges::find(keys, "0"), keys.end());  // saved
  EXPECT_EQ(std::ranges::find(keys, "1"), keys.end());  // among the oldest seen
  EXPECT_NE(std::ranges::find(keys, "1099"), keys.end());
  EXPECT_NE(std::ranges::find(keys, "101"), keys.end());  // the 1,000th most recent
  EXPECT_EQ(std::ranges::find(keys, "100"), keys.end());
  // The old state went with them; other feeds are pruned on their own answers.
  auto states = store->store_entries("f", "F", {entry("new", "New"), entry("state-only", "S")});
  ASSERT_TRUE(states.has_value());
  EXPECT_FALSE((*states)[1].read);
  EXPECT_EQ(loaded(*store, "g").size(), 1u);
  // Search must not return pruned entries, so the full-text rows were removed with them.
  auto hits = store->search_entries({"entry 1", 10, std::nullopt});
  ASSERT_TRUE(hits.has_value());
  for (const auto& hit : *hits) EXPECT_NE(hit.entry.key, "1");
  // FTS5's integrity-check command returns SQLITE_OK only when the index matches its content after
  // the deletes.
  EXPECT_EQ(run_sql_for_tests(*store,
                              "INSERT INTO entries_fts (entries_fts) VALUES "
                              "('integrity-check')"),
            SQLITE_OK);
}

// 1,005 entries are stored at once. 91 days later, "n1" makes 1,006, and keeping 1,000 removes the
// 6 oldest.
TEST_F(EntryStoreTest, PrunesAtMostOncePerHourPerFeed) {
  auto store = open();
  std::vector<IncomingEntry> items;
  for (int i = 0; i < 1005; ++i) items.push_back(entry(std::to_string(i), "E"));
  ASSERT_TRUE(store->store_entries("f", "F", items));
  now_ += 91 * kDay;
  ASSERT_TRUE(store->store_entries("f", "F", {entry("n1", "N")}));  // prunes 6
  EXPECT_EQ(loaded(*store, "f", 5000).size(), 1000u);
  // 30 minutes after the last prune is within kPruneEvery, so n2 is added with no prune and the
  // count rises to 1,001.
  now_ += 30 * kMinute;
  ASSERT_TRUE(store->store_entries("f", "F", {entry("n2", "N")}));  // within the hour
  EXPECT_EQ(loaded(*store, "f", 5000).size(), 1001u);
  // 61 minutes after the last prune, the next answer prunes back to 1,000.
  now_ += 31 * kMinute;
  ASSERT_TRUE(store->store_entries("f", "F", {entry("n3", "N")}));
  EXPECT_EQ(loaded(*store, "f", 5000).size(), 1000u);
}

// ---- failures ----

TEST_F(EntryStoreTest, AGarbageFileIsKeptAsideAndAFreshStoreStarts) {
  // Ten thousand 'g' bytes are not a SQLite file, so open cannot read it.
  const std::string garbage(10'000, 'g');
  write_bytes(file(), garbage);
  // A file already holds the first kept-aside name. The garbage must go to the "-2" name and leave
  // that file alone.
  write_bytes(folder() / kept_name(), "taken");  // the first name is taken
  auto store = open();
  // take_notice gives the notice once and then nothing. The notice names the file actually used.
  EXPECT_EQ(store->take_notice(), unreadable_store_notice(kept_name(2)));
  EXPECT_EQ(store->take_notice(), std::nullopt);
  EXPECT_EQ(read_bytes(folder() / kept_name(2)), garbage);
  EXPECT_EQ(read_bytes(folder() / kept_name()), "taken");

  ASSERT_TRUE(store->store_entries("f", "F", {entry("a", "A")}));
  EXPECT_EQ(keys_of(loaded(*store, "f")), Keys{"a"});
  EXPECT_EQ(store->take_notice(), std::nullopt);
}

TEST_F(EntryStoreTest, AFileDamagedUnderACommandAnswersItFromAFreshStore) {
  {
    auto store = open();
    std::vector<IncomingEntry> items;
    for (int i = 0; i < 300; ++i) {
      // 300 entries of 2,000 bytes each spread the entries table over many pages, so its root page
      // is not the only one.
      items.push_back(entry(std::to_string(i), "Title", std::string(2000, 'a' + i % 26)));
    }
    ASSERT_TRUE(store->store_entries("f", "F", items));
  }
  // The entries table's root page overwritten: open reads the schema and
  // the feeds fine, the first command reading entries meets the damage.
  {
    // Reads the table's root page from the schema, so the damage lands on the entries table and
    // not on the schema or the feeds table.
    const long root =
        std::stol(query_file(file(), "SELECT rootpage FROM sqlite_schema WHERE name = 'entries'"));
    const long page_size = std::stol(query_file(file(), "PRAGMA page_size"));
    std::fstream out(file(), std::ios::in | std::ios::out | std::ios::binary);
    // Page numbers start at 1, so page n begins at (n - 1) * page_size.
    out.seekp((root - 1) * page_size);
    out << std::string(static_cast<std::size_t>(page_size), '\xA5');
  }
  auto store = open();
  ASSERT_EQ(store->take_notice(), std::nullopt);  // else this test no longer reaches a command
  // The load still succeeds. The store sets the damaged file aside mid-command and answers from a
  // fresh, empty store, so there are no items and no fetch time.
  auto feeds = store->load_entries({"f"}, 10, true);
  ASSERT_TRUE(feeds.has_value()) << feeds.error();
  EXPECT_TRUE((*feeds)[0].items.empty());
  EXPECT_EQ((*feeds)[0].fetched_at, std::nullopt);
  // The notice appears only after the command that met the damage, not at open.
  EXPECT_EQ(store->take_notice(), unreadable_store_notice(kept_name()));
  EXPECT_TRUE(fs::exists(folder() / kept_name()));
  ASSERT_TRUE(store->store_entries("f", "F", {entry("a", "A")}));
  EXPECT_EQ(keys_of(loaded(*store, "f")), Keys{"a"});
  EXPECT_EQ(store->take_notice(), std::nullopt);
}

TEST_F(EntryStoreTest, AFileDamagedBetweenRunsIsKeptAsideAtOpen) {
  {
    auto store = open();
    // A 50,000-byte entry grows the file well past its first 4,096 bytes.
    ASSERT_TRUE(store->store_entries("f", "F", {entry("a", "A", std::string(50'000, 'a'))}));
  }
  // Every page past the first overwritten: the schema cannot be read.
  {
    const auto size = fs::file_size(file());
    std::fstream out(file(), std::ios::in | std::ios::out | std::ios::binary);
    // Only the first 4,096 bytes stay intact. The damage is then found at open, unlike the case
    // above.
    out.seekp(4096);
    out << std::string(size - 4096, '\xA5');
  }
  auto store = open();
  EXPECT_EQ(store->take_notice(), unreadable_store_notice(kept_name()));
  EXPECT_TRUE(loaded(*store, "f").empty());
}

TEST_F(EntryStoreTest, AFullDiskFailsTheWriteAndLeavesTheStoreWorking) {
  auto store = open();
  ASSERT_TRUE(store->store_entries("f", "F", {entry("a", "A")}));
  // A one-page limit makes any write that needs a new page fail with SQLITE_FULL, standing in for
  // a full disk without filling one.
  ASSERT_EQ(run_sql_for_tests(*store, "PRAGMA max_page_count = 1"), SQLITE_OK);
  auto failed = store->store_entries("f", "F", {entry("b", "B", std::string(200'000, 'x'))});
  // The failed write returns the full-disk text, and the transaction leaves no part of b behind.
  EXPECT_EQ(failed, std::unexpected(store_failure_text("the disk is full")));
  EXPECT_EQ(keys_of(loaded(*store, "f")), Keys{"a"});  // reads still answer, nothing half-written
  // Raising the limit again shows the same connection recovers without reopening.
  ASSERT_EQ(run_sql_for_tests(*store, "PRAGMA max_page_count = 1000000"), SQLITE_OK);
  ASSERT_TRUE(store->store_entries("f", "F", {entry("b", "B", std::string(200'000, 'x'))}));
  EXPECT_EQ(keys_of(loaded(*store, "f")), (Keys{"b", "a"}));
}

TEST_F(EntryStoreTest, AReadOnlyDatabaseFailsWritesWithTheFolderText) {
  auto store = open();
  ASSERT_TRUE(store->store_entries("f", "F", {entry("a", "A")}));
  // query_only makes every write fail with SQLITE_READONLY, which failure_reason reports as the
  // read-only folder text.
  ASSERT_EQ(run_sql_for_tests(*store, "PRAGMA query_only = 1"), SQLITE_OK);
  const auto text = std::unexpected(store_failure_text("the folder is read-only"));
  EXPECT_EQ(store->store_entries("f", "F", {entry("b", "B")}), text);
  // set_entry_state fails with the same text as store_entries.
  EXPECT_EQ(store->set_entry_state({{{"f", "a"}}, true, std::nullopt}), text);
  EXPECT_EQ(keys_of(loaded(*store, "f")), Keys{"a"});
  ASSERT_EQ(run_sql_for_tests(*store, "PRAGMA query_only = 0"), SQLITE_OK);
  EXPECT_TRUE(store->set_entry_state({{{"f", "a"}}, true, std::nullopt}));
}

TEST_F(EntryStoreTest, AFolderThatCannotBeMadeFailsEveryCallUntilItCan) {
  // A plain file sits where the store's folder should be, so the folder cannot be created.
  const fs::path blocker = temp_.path() / "blocker";
  write_bytes(blocker, "a file where the folder should be");
  auto store = open(blocker / "entries.sqlite");
  auto failed = store->load_entries({"f"}, 10, true);
  ASSERT_FALSE(failed.has_value());
  EXPECT_TRUE(failed.error().starts_with("Entries could not be stored: "));
  EXPECT_TRUE(failed.error().ends_with(". The dashboard still works from the network."));
  // The reason in the middle is not empty; it comes from the folder error.
  EXPECT_NE(failed.error(), store_failure_text(""));
  EXPECT_FALSE(store->store_entries("f", "F", {entry("a", "A")}).has_value());
  // No notice is given, because there is no unreadable file to set aside.
  EXPECT_EQ(store->take_notice(), std::nullopt);

  // With the blocker gone, the next call makes the folder and succeeds. Each call retries, with no
  // reopening.
  fs::remove(blocker);
  ASSERT_TRUE(store->store_entries("f", "F", {entry("a", "A")}));
  EXPECT_EQ(keys_of(loaded(*store, "f")), Keys{"a"});
}

TEST(EntryStoreFailures, ReadForTheUser) {
  EXPECT_EQ(failure_reason(SQLITE_FULL), "the disk is full");
  EXPECT_EQ(failure_reason(SQLITE_READONLY), "the folder is read-only");
  EXPECT_EQ(failure_reason(SQLITE_READONLY_DBMOVED), "the folder is read-only");
  // Failing to open the file and lacking permission are reported the same way as a read-only
  // database.
  EXPECT_EQ(failure_reason(SQLITE_CANTOPEN), "the folder is read-only");
  EXPECT_EQ(failure_reason(SQLITE_PERM), "the folder is read-only");
  // Codes without their own text fall back to SQLite's message for the code.
  EXPECT_EQ(failure_reason(SQLITE_IOERR_WRITE), "disk I/O error");
  EXPECT_EQ(folder_failure_reason(std::make_error_code(std::errc::read_only_file_system)),
            "the folder is read-only");
  EXPECT_EQ(folder_failure_reason(std::make_error_code(std::errc::permission_denied)),
            "the folder is read-only");
  // Folder errors without their own text fall back to the error's message.
  EXPECT_EQ(folder_failure_reason(std::make_error_code(std::errc::not_a_directory)),
            "not a directory");
  EXPECT_EQ(store_failure_text("the disk is full"),
            "Entries could not be stored: the disk is full. The dashboard still works from the "
            "network.");
  EXPECT_EQ(unreadable_store_notice("entries.sqlite.unreadable-20240115-103005"),
            "Stored entries could not be read. The file was kept as "
            "entries.sqlite.unreadable-20240115-103005; entries are fetched again.");
}

}  // namespace
}  // namespace tavrin::host::entries
