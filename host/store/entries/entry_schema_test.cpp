#include "host/store/entries/entry_schema.h"

#include <gtest/gtest.h>

#include <functional>

#include "host/store/entries/entry_test_support.h"
#include "host/store/entries/sqlite_entry_store.h"

namespace tavrin::host::entries {
namespace {

namespace fs = std::filesystem;

TEST(EntrySchema, EachVersionHasOneMigrationFromTheOneBefore) {
  int version = 0;
  for (const Migration& migration : migrations()) EXPECT_EQ(migration.version, ++version);
  EXPECT_EQ(schema_version(), version);
}

// Every file an earlier version left (or none): the test of each new
// version adds a row making the file the version before wrote, with an
// entry in it when it can hold one.
struct EarlierFile {
  const char* name;
  std::function<void(const fs::path&)> make;
  bool has_entry;  // a stored entry "kept" of feed "f", titled "Kept title"
};

const EarlierFile kEarlierFiles[] = {
    {"no file", [](const fs::path&) {}, false},
    {"an empty file (version 0)", [](const fs::path& file) { write_bytes(file, ""); }, false},
    // A first open stopped before its migration committed: WAL mode set,
    // nothing else.
    {"a version 0 database in WAL mode",
     [](const fs::path& file) {
       fs::create_directories(file.parent_path());
       ASSERT_EQ(exec_file(file, "PRAGMA journal_mode = WAL"), SQLITE_OK);
     },
     false},
};

TEST_F(EntryStoreTest, OpensFromEveryEarlierVersion) {
  for (const EarlierFile& earlier : kEarlierFiles) {
    SCOPED_TRACE(earlier.name);
    fs::remove_all(folder());
    earlier.make(file());
    auto store = open();
    EXPECT_EQ(store->take_notice(), std::nullopt);
    if (earlier.has_entry) {
      auto feeds = store->load_entries({"f"}, 10, true);
      ASSERT_TRUE(feeds.has_value());
      EXPECT_EQ(keys_of((*feeds)[0].items), std::vector<std::string>{"kept"});
    }
    ASSERT_TRUE(store->store_entries("f", "F", {entry("new", "Fresh words")}));
    auto hits = store->search_entries({"fresh", 10, std::nullopt});
    ASSERT_TRUE(hits.has_value()) << hits.error();
    EXPECT_EQ(hits->size(), 1u);
    store.reset();
    EXPECT_EQ(query_file(file(), "PRAGMA user_version"), std::to_string(schema_version()));
    EXPECT_EQ(query_file(file(), "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(query_file(file(), "SELECT count(*) FROM pending_changes"), "0");
  }
}

TEST_F(EntryStoreTest, AFileOfANewerVersionIsRefusedAndLeftAsItIs) {
  fs::create_directories(folder());
  const std::string set_newer =
      "CREATE TABLE future (x); INSERT INTO future VALUES (1);"
      "PRAGMA user_version = " +
      std::to_string(schema_version() + 1);
  ASSERT_EQ(exec_file(file(), set_newer.c_str()), SQLITE_OK);
  const std::string before = read_bytes(file());

  auto store = open();
  const auto refused = std::unexpected(store_failure_text(kNewerFileReason));
  EXPECT_EQ(store->load_entries({"f"}, 10, true), refused);
  EXPECT_EQ(store->store_entries("f", "F", {entry("a", "A")}), refused);
  EXPECT_EQ(store->search_entries({"a", 10, std::nullopt}), refused);
  EXPECT_EQ(store->set_entry_state({{{"f", "a"}}, true, std::nullopt}), refused);
  EXPECT_EQ(store->saved_entries(10, std::nullopt), refused);
  EXPECT_EQ(store->forget_feed_entries("f"), refused);
  EXPECT_EQ(store->take_notice(), std::nullopt);
  store.reset();

  EXPECT_EQ(read_bytes(file()), before);
  EXPECT_EQ(names_in(folder()), std::vector<fs::path>{"entries.sqlite"});
}

TEST_F(EntryStoreTest, TheIndexIsWrittenOnlyWhenATitleOrTextChanges) {
  auto store = open();
  ASSERT_TRUE(store->store_entries("f", "F", {entry("a", "Alpha", "words"), entry("b", "Beta")}));
  const auto index = [&] {
    return query_file(file(),
                      "SELECT count(*) || ' ' || total(length(block)) FROM entries_fts_data");
  };
  const std::string before = index();
  now_ += kMinute;
  ASSERT_TRUE(store->store_entries("f", "G", {entry("b", "Beta"), entry("a", "Alpha", "words")}));
  ASSERT_TRUE(store->set_entry_state({{{"f", "a"}, {"f", "b"}}, true, true}));
  ASSERT_TRUE(store->set_entry_state({{{"f", "later"}}, true, std::nullopt}));  // state only
  EXPECT_EQ(index(), before);
  ASSERT_TRUE(store->store_entries("f", "G", {entry("b", "Beta", "new words")}));
  EXPECT_NE(index(), before);
}

}  // namespace
}  // namespace tavrin::host::entries
