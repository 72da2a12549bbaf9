/*
 * Checks the app data store on two platforms: TestPlatform, which works on real files under its
 * root(), and MemoryPlatform, which keeps files in a map and can be told to fail reads, writes or
 * the folder lookup. The tests cover the default answer for a missing file, byte-for-byte round
 * trips, rejection of bytes that are not UTF-8, folder and write failures, whole-or-nothing
 * replacement, symbolic links, and how kept copies are named and never overwritten. Each test
 * builds its own platform, so no state passes from one test to the next.
 */
#include "host/store/app_data_store.h"

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "host/platform/memory_platform.h"
#include "host/platform/test_files.h"
#include "host/platform/test_platform.h"

namespace tavrin::host {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A fresh platform has no data folder yet. Load must answer the default text, and the empty root()
// shows that it created neither a folder nor a file.
TEST(AppDataStore, FreshProfileAnswersDefaultAndCreatesNothing) {
  TestPlatform platform;
  EXPECT_EQ(load_app_data(platform), R"({"feeds":[],"tiles":[],"watches":[]})");
  EXPECT_TRUE(fs::is_empty(platform.root()));
}

TEST(AppDataStore, SavedTextComesBackByteForByte) {
  const std::string texts[] = {
      R"({"feeds":[{"id":"feed-1"}],"tiles":[],"watches":[]})",
      "not JSON at all {",
      "\xEF\xBB\xBF{ \"feeds\" : [] }\r\n\r\n",  // byte order mark and CR LF kept
      "  caf\xC3\xA9 \xF0\x9F\x93\x88 \t",
      "a\0b"s,
      "",  // an empty file is a stored document, not a missing one
  };
  TestPlatform platform;
  // Each save replaces the text before it in the same file. The texts shrink down to the empty
  // one, so the loop also checks that a shorter text replaces a longer one in full and leaves none
  // of its tail bytes.
  for (const std::string& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    ASSERT_TRUE(save_app_data(platform, text).has_value());
    EXPECT_EQ(read_bytes(platform.data_file()), text);
    EXPECT_EQ(load_app_data(platform), text);
  }
  // After six replacements only app_data.json is in the folder, so replacing leaves nothing else
  // beside it.
  EXPECT_EQ(names_in(platform.data_dir()), std::vector<fs::path>{"app_data.json"});
}

TEST(AppDataStore, BytesThatAreNotUtf8FailTheLoad) {
  const std::string samples[] = {
      "{\"feeds\":\xFF}",
      "\xC0\xAF",          // overlong slash
      "\xED\xA0\x80",      // surrogate half
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "ok \xE2\x82",       // cut short at the end
  };
  TestPlatform platform;
  // The same file is rewritten for each sample. Every sample must fail with the same fixed
  // message, wherever its bad bytes are.
  for (const std::string& sample : samples) {
    SCOPED_TRACE(testing::PrintToString(sample));
    write_bytes(platform.data_file(), sample);
    EXPECT_EQ(load_app_data(platform),
              std::unexpected("Failed to read data: stream did not contain valid UTF-8"));
  }
}

TEST(AppDataStore, FolderNamedLikeTheFileFailsBothWays) {
  TestPlatform platform;
  // create_directories on the file's own path makes app_data.json a folder. Its metadata can be
  // read, so it does not count as missing, but reading it fails.
  fs::create_directories(platform.data_file());

  auto loaded = load_app_data(platform);
  ASSERT_FALSE(loaded.has_value());
  EXPECT_EQ(loaded.error(), "Failed to read data: Is a directory");

  // Save must fail here without removing or replacing the folder that stands in the file's place.
  auto saved = save_app_data(platform, "{}");
  ASSERT_FALSE(saved.has_value());
  EXPECT_EQ(saved.error(), "Failed to write data: Is a directory");
  EXPECT_TRUE(fs::is_directory(platform.data_file()));
  EXPECT_EQ(names_in(platform.data_dir()), std::vector<fs::path>{"app_data.json"});
}

TEST(AppDataStore, FileWhoseMetadataCannotBeReadCountsAsMissing) {
  TestPlatform platform;
  fs::create_directories(platform.data_dir());
  // The link points at its own name, so resolving it loops. Metadata that cannot be read counts as
  // missing, so load answers the default and not an error.
  fs::create_symlink("app_data.json", platform.data_file());  // a loop: stat fails
  EXPECT_EQ(load_app_data(platform), std::string(kDefaultAppData));
}

TEST(AppDataStore, FolderFailures) {
  TestPlatform platform;
  // dir_error makes the platform's folder lookup fail. Both load and save report this with the
  // same prefix.
  platform.dir_error = "unknown path";
  EXPECT_EQ(load_app_data(platform),
            std::unexpected("Failed to get app data directory: unknown path"));
  EXPECT_EQ(save_app_data(platform, "{}"),
            std::unexpected("Failed to get app data directory: unknown path"));

  platform.dir_error.reset();
  // A plain file named share sits where the data folder's parent should be, so creating the folder
  // fails with Not a directory.
  write_bytes(platform.root() / "share", "a file where a folder should be");
  EXPECT_EQ(save_app_data(platform, "{}"),
            std::unexpected("Failed to create app data directory: Not a directory"));
}

// A write that fails half way (here: the file size limit, which even root
// cannot pass) must leave the previous document whole and no debris behind.
TEST(AppDataStore, FailedWriteKeepsThePreviousDocument) {
  TestPlatform platform;
  ASSERT_TRUE(save_app_data(platform, "previous").has_value());

  // RLIMIT_FSIZE caps at 1024 bytes the size of any file this process writes. SIGXFSZ is ignored,
  // so going past the cap makes the write fail with File too large and does not kill the test
  // process.
  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  small.rlim_cur = 1024;
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  auto saved = save_app_data(platform, std::string(4096, 'x'));
  // The limit and the signal handler are put back before any expectation runs, so a failed check
  // does not leave the process capped.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);

  EXPECT_EQ(saved, std::unexpected("Failed to write data: File too large"));
  // The 4096-byte write stops at the 1024-byte cap, yet the file still holds the earlier text and
  // no partial file is left beside it.
  EXPECT_EQ(read_bytes(platform.data_file()), "previous");
  EXPECT_EQ(names_in(platform.data_dir()), std::vector<fs::path>{"app_data.json"});
}

// data_file is a link to a file in another folder. The save must write that target and leave the
// link itself as a link.
TEST(AppDataStore, SaveThroughSymbolicLinkKeepsTheLink) {
  TestPlatform platform;
  const fs::path real = platform.root() / "synced" / "tavrin.json";
  write_bytes(real, "old");
  fs::create_directories(platform.data_dir());
  fs::create_symlink(real, platform.data_file());

  ASSERT_TRUE(save_app_data(platform, "new").has_value());
  EXPECT_TRUE(fs::is_symlink(platform.data_file()));
  EXPECT_EQ(read_bytes(real), "new");
}

// The store reaches files only through the platform: in memory it writes the
// one file and nothing else, and a full disk keeps the previous document.
TEST(AppDataStore, FileWorkGoesThroughThePlatform) {
  // MemoryPlatform has no disk, so a file made without going through the platform would not appear
  // in files(). With no files at all, load still answers the default.
  MemoryPlatform platform;
  EXPECT_EQ(load_app_data(platform), std::string(kDefaultAppData));
  EXPECT_TRUE(platform.files().empty());

  ASSERT_TRUE(save_app_data(platform, "first").has_value());
  EXPECT_EQ(platform.files(), (std::map<fs::path, std::string>{{platform.data_file(), "first"}}));

  // While writes fail, the text saved before stays in place and load still answers it.
  platform.write_error = "No space left on device";
  EXPECT_EQ(save_app_data(platform, "second"),
            std::unexpected("Failed to write data: No space left on device"));
  platform.write_error.reset();
  EXPECT_EQ(load_app_data(platform), "first");

  platform.read_error = "Input/output error";
  EXPECT_EQ(load_app_data(platform), std::unexpected("Failed to read data: Input/output error"));
}

using Kept = std::expected<std::optional<std::string>, std::string>;

// Builds a std::tm from calendar numbers. tm_year counts from 1900 and tm_mon from 0, so
// 2026-12-15 becomes tm_year 126 and tm_mon 11.
std::tm local(int year, int month, int day, int hour, int minute, int second) {
  std::tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  time.tm_sec = second;
  return time;
}

TEST(KeptCopyName, DatedInLocalTimeWithACounterFromTheSecondTry) {
  struct Case {
    std::tm time;
    int attempt;
    std::string name;
  };
  const Case cases[] = {
      {local(2026, 12, 15, 8, 9, 10), 1, "app_data.json.unreadable-20261215-080910"},
      {local(2027, 1, 2, 3, 4, 5), 2, "app_data.json.unreadable-20270102-030405-2"},
      {local(1999, 12, 31, 23, 59, 59), 12, "app_data.json.unreadable-19991231-235959-12"},
  };
  // For 2027-01-02 03:04:05 with attempt 2, each field is padded to two digits and "-2" is
  // appended, giving app_data.json.unreadable-20270102-030405-2.
  for (const Case& c : cases) EXPECT_EQ(kept_copy_name(c.time, c.attempt), c.name);
}

// An unreadable document is kept whole, byte for byte, beside the original,
// which stays as it was; the next save replaces only app_data.json.
TEST(KeepUnreadableAppData, KeepsTheWholeFileAndTheCopySurvivesTheNextSave) {
  TestPlatform platform;
  // A fixed clock makes the kept copy's name known in advance.
  platform.now = local(2026, 12, 15, 8, 9, 10);
  std::string unreadable = "{\"feeds\":[\xFF\xFE half written";
  // A mebibyte of zero bytes sits between bytes that are not UTF-8. This checks that the copy is
  // exact and is not cut short at a zero or a bad byte.
  unreadable += std::string(1 << 20, '\0') + "\r\n\x80 end";
  write_bytes(platform.data_file(), unreadable);
  // This confirms the text really cannot be loaded, which is the case in which the page asks for a
  // copy to be kept.
  ASSERT_FALSE(load_app_data(platform).has_value());

  const std::string name = "app_data.json.unreadable-20261215-080910";
  EXPECT_EQ(keep_unreadable_app_data(platform), Kept(name));
  EXPECT_EQ(read_bytes(platform.data_dir() / name), unreadable);
  EXPECT_EQ(read_bytes(platform.data_file()), unreadable);

  // The save replaces only app_data.json and leaves the kept copy beside it untouched.
  ASSERT_TRUE(save_app_data(platform, "{}").has_value());
  EXPECT_EQ(read_bytes(platform.data_file()), "{}");
  EXPECT_EQ(read_bytes(platform.data_dir() / name), unreadable);
  EXPECT_EQ(names_in(platform.data_dir()), (std::vector<fs::path>{"app_data.json", name}));
}

TEST(KeepUnreadableAppData, NoFileNoCopy) {
  TestPlatform platform;
  EXPECT_EQ(keep_unreadable_app_data(platform), Kept(std::nullopt));
  // When there is nothing to keep, neither platform gets a folder or a file.
  EXPECT_TRUE(fs::is_empty(platform.root()));

  MemoryPlatform memory;
  EXPECT_EQ(keep_unreadable_app_data(memory), Kept(std::nullopt));
  EXPECT_TRUE(memory.files().empty());
}

// A taken name is never overwritten: the copy takes the next free counter,
// also when the same second sees several copies.
TEST(KeepUnreadableAppData, TakenNamesAreNeverOverwritten) {
  TestPlatform platform;
  platform.now = local(2026, 12, 15, 8, 9, 10);
  const std::string first = "app_data.json.unreadable-20261215-080910";
  // The first name for this second is taken in advance. The first keep therefore gets "-2", and a
  // second keep in the same second gets "-3".
  write_bytes(platform.data_dir() / first, "an older copy");
  write_bytes(platform.data_file(), "not JSON");

  EXPECT_EQ(keep_unreadable_app_data(platform), Kept(first + "-2"));
  EXPECT_EQ(keep_unreadable_app_data(platform), Kept(first + "-3"));
  EXPECT_EQ(read_bytes(platform.data_dir() / first), "an older copy");
  EXPECT_EQ(read_bytes(platform.data_dir() / (first + "-2")), "not JSON");
  EXPECT_EQ(read_bytes(platform.data_dir() / (first + "-3")), "not JSON");
}

TEST(KeepUnreadableAppData, FailuresNameTheCauseAndWriteNothing) {
  MemoryPlatform platform;
  // put_file seeds the stored file directly. Each failure below must leave it as the only file.
  platform.put_file(platform.data_file(), "not JSON");
  platform.write_error = "No space left on device";
  EXPECT_EQ(keep_unreadable_app_data(platform),
            std::unexpected("Failed to keep data: No space left on device"));
  platform.write_error.reset();
  platform.read_error = "Permission denied";
  EXPECT_EQ(keep_unreadable_app_data(platform),
            std::unexpected("Failed to keep data: Permission denied"));
  // read_error is still set at this point, so this checks that a folder failure is also reported
  // under "Failed to keep data: ".
  platform.dir_error = "unknown path";
  EXPECT_EQ(keep_unreadable_app_data(platform),
            std::unexpected("Failed to keep data: unknown path"));
  // After the three failures, only the seeded file remains.
  EXPECT_EQ(platform.files().size(), 1u);
}

}  // namespace
}  // namespace tavrin::host
