/*
 * Tests load and save on a real temporary folder (TestPlatform) and on an in-memory one
 * (MemoryPlatform). They check byte-for-byte round trips, the default answered for a missing file,
 * and the exact error strings. They also check that a failed write keeps the previous document.
 * names_in lists the data folder, so any temporary file left behind by a write would appear next
 * to app_data.json.
 */
#include "host/app_data_store.h"

#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "host/memory_platform.h"
#include "host/test_platform.h"

namespace tavrin::host {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Binary mode keeps CR LF and NUL bytes unchanged for the comparison.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Plants raw bytes directly, bypassing save, so tests can place content save would never be asked
// to write.
void write_bytes(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(AppDataStore, FreshProfileAnswersDefaultAndCreatesNothing) {
  TestPlatform platform;
  // fs::is_empty on the root proves load created neither the folder nor the file.
  EXPECT_EQ(load_app_data(platform), R"({"feeds":[],"tiles":[],"watches":[]})");
  EXPECT_TRUE(fs::is_empty(platform.root()));
}

TEST(AppDataStore, SavedTextComesBackByteForByte) {
  // The s suffix keeps the NUL inside "a\0b", and the empty text must round trip instead of
  // reading as missing.
  const std::string texts[] = {
      R"({"feeds":[{"id":"feed-1"}],"tiles":[],"watches":[]})",
      "not JSON at all {",
      "\xEF\xBB\xBF{ \"feeds\" : [] }\r\n\r\n",  // byte order mark and CR LF kept
      "  caf\xC3\xA9 \xF0\x9F\x93\x88 \t",
      "a\0b"s,
      "",  // an empty file is a stored document, not a missing one
  };
  TestPlatform platform;
  for (const std::string& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    ASSERT_TRUE(save_app_data(platform, text).has_value());
    EXPECT_EQ(read_bytes(platform.data_file()), text);
    EXPECT_EQ(load_app_data(platform), text);
  }
  // Six saves in a row leave only the one file, with no leftover temporary names.
  EXPECT_EQ(names_in(platform.data_dir()), std::vector<std::string>{"app_data.json"});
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
  for (const std::string& sample : samples) {
    SCOPED_TRACE(testing::PrintToString(sample));
    // Each sample overwrites the file directly, since save accepts any bytes and only load checks
    // UTF-8.
    write_bytes(platform.data_file(), sample);
    EXPECT_EQ(load_app_data(platform),
              std::unexpected("Failed to read data: stream did not contain valid UTF-8"));
  }
}

TEST(AppDataStore, FolderNamedLikeTheFileFailsBothWays) {
  TestPlatform platform;
  // A directory passes stat, so load goes on to read and fails; in save, canonical resolves the
  // directory and replace_file then fails, leaving it in place.
  fs::create_directories(platform.data_file());

  auto loaded = load_app_data(platform);
  ASSERT_FALSE(loaded.has_value());
  EXPECT_EQ(loaded.error(), "Failed to read data: Is a directory");

  auto saved = save_app_data(platform, "{}");
  ASSERT_FALSE(saved.has_value());
  EXPECT_EQ(saved.error(), "Failed to write data: Is a directory");
  EXPECT_TRUE(fs::is_directory(platform.data_file()));
  EXPECT_EQ(names_in(platform.data_dir()), std::vector<std::string>{"app_data.json"});
}

TEST(AppDataStore, FileWhoseMetadataCannotBeReadCountsAsMissing) {
  TestPlatform platform;
  fs::create_directories(platform.data_dir());
  // A link naming itself makes stat fail with a loop error, which load treats like a missing file.
  fs::create_symlink("app_data.json", platform.data_file());  // a loop: stat fails
  EXPECT_EQ(load_app_data(platform), std::string(kDefaultAppData));
}

TEST(AppDataStore, FolderFailures) {
  TestPlatform platform;
  platform.dir_error = "unknown path";
  EXPECT_EQ(load_app_data(platform),
            std::unexpected("Failed to get app data directory: unknown path"));
  EXPECT_EQ(save_app_data(platform, "{}"),
            std::unexpected("Failed to get app data directory: unknown path"));

  platform.dir_error.reset();
  // A plain file lying on the data folder's path makes create_directories fail with Not a
  // directory.
  write_bytes(platform.root() / "share", "a file where a folder should be");
  EXPECT_EQ(save_app_data(platform, "{}"),
            std::unexpected("Failed to create app data directory: Not a directory"));
}

// A write that fails half way (here: the file size limit, which even root
// cannot pass) must leave the previous document whole and no debris behind.
TEST(AppDataStore, FailedWriteKeepsThePreviousDocument) {
  TestPlatform platform;
  ASSERT_TRUE(save_app_data(platform, "previous").has_value());

  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  small.rlim_cur = 1024;
  // Ignoring SIGXFSZ makes the oversized write fail with File too large instead of ending the
  // process, since 4096 bytes exceed the 1024-byte limit.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  auto saved = save_app_data(platform, std::string(4096, 'x'));
  // Limit and handler are restored before any check, so a failed expectation cannot leave the rest
  // of the run limited.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);

  EXPECT_EQ(saved, std::unexpected("Failed to write data: File too large"));
  EXPECT_EQ(read_bytes(platform.data_file()), "previous");
  EXPECT_EQ(names_in(platform.data_dir()), std::vector<std::string>{"app_data.json"});
}

TEST(AppDataStore, SaveThroughSymbolicLinkKeepsTheLink) {
  TestPlatform platform;
  const fs::path real = platform.root() / "synced" / "tavrin.json";
  write_bytes(real, "old");
  fs::create_directories(platform.data_dir());
  fs::create_symlink(real, platform.data_file());

  ASSERT_TRUE(save_app_data(platform, "new").has_value());
  // The link survives and its target holds the new text, because save writes to the path canonical
  // resolved.
  EXPECT_TRUE(fs::is_symlink(platform.data_file()));
  EXPECT_EQ(read_bytes(real), "new");
}

// The store reaches files only through the platform: in memory it writes the
// one file and nothing else, and a full disk keeps the previous document.
TEST(AppDataStore, FileWorkGoesThroughThePlatform) {
  MemoryPlatform platform;
  EXPECT_EQ(load_app_data(platform), std::string(kDefaultAppData));
  // Loading a missing file adds no entry to the in-memory files.
  EXPECT_TRUE(platform.files().empty());

  ASSERT_TRUE(save_app_data(platform, "first").has_value());
  EXPECT_EQ(platform.files(), (std::map<fs::path, std::string>{{platform.data_file(), "first"}}));

  // The injected write failure must leave "first" readable, as the load below checks.
  platform.write_error = "No space left on device";
  EXPECT_EQ(save_app_data(platform, "second"),
            std::unexpected("Failed to write data: No space left on device"));
  platform.write_error.reset();
  EXPECT_EQ(load_app_data(platform), "first");

  // A read failure is reported with the read prefix and not turned into the default.
  platform.read_error = "Input/output error";
  EXPECT_EQ(load_app_data(platform), std::unexpected("Failed to read data: Input/output error"));
}

}  // namespace
}  // namespace tavrin::host
