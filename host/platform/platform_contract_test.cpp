#include "host/platform/platform_contract.h"

#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace tavrin::host {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const std::expected<void, std::string> kDone;  // what a call that worked answers

// A name no ANSI code page can spell: a narrowed path would miss the file.
const fs::path kFileName(u8"\u4fdd\u5b58.json");

// What replace_file writes, read_file gives back byte for byte; the second
// text replaces the first whole, and nothing temporary stays beside it.
TEST_P(PlatformContract, ReplacedFilesReadBackByteForByte) {
  const fs::path file = folder_ / kFileName;
  EXPECT_FALSE(platform_.file_exists(file));
  const std::string texts[] = {
      "a\0b\r\n\x1A"s,  // a NUL, CR LF and the C runtime's text-mode end of file
      "caf\xC3\xA9 \xF0\x9F\x93\x88",
      "",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    ASSERT_EQ(platform_.replace_file(file, text), kDone);
    EXPECT_EQ(platform_.read_file(file, kNoSizeLimit), text);
  }
  EXPECT_TRUE(platform_.file_exists(file));
  EXPECT_EQ(subject_->names_in(folder_), std::vector<fs::path>{kFileName});
}

// A new file takes a free name in full and never a taken one, whatever is
// there; nothing temporary stays behind.
TEST_P(PlatformContract, NewFilesNeverTakeATakenName) {
  const fs::path file = folder_ / kFileName;
  EXPECT_EQ(platform_.write_new_file(file, "a\0b"s), true);
  EXPECT_EQ(platform_.read_file(file, kNoSizeLimit), "a\0b"s);

  ASSERT_EQ(platform_.create_folders(folder_ / "a folder"), kDone);
  for (const fs::path& taken : {kFileName, fs::path("a folder")}) {
    SCOPED_TRACE(testing::PrintToString(taken));
    EXPECT_EQ(platform_.write_new_file(folder_ / taken, "other"), false);
  }
  EXPECT_EQ(platform_.read_file(file, kNoSizeLimit), "a\0b"s);
  EXPECT_EQ(platform_.write_new_file(folder_ / "missing" / "kept", "x"),
            std::unexpected(GetParam().missing_folder_error));
  EXPECT_EQ(subject_->names_in(folder_), (std::vector<fs::path>{"a folder", kFileName}));
}

// A file over the limit is refused rather than read into memory.
TEST_P(PlatformContract, ReadsStopAtTheByteLimit) {
  const fs::path file = folder_ / "ten";
  ASSERT_EQ(platform_.replace_file(file, "0123456789"), kDone);
  EXPECT_EQ(platform_.read_file(file, 10), "0123456789");
  EXPECT_EQ(platform_.read_file(file, 9), std::unexpected(GetParam().too_large_error));
  EXPECT_EQ(platform_.read_file(file, 0), std::unexpected(GetParam().too_large_error));
  ASSERT_EQ(platform_.replace_file(file, ""), kDone);
  EXPECT_EQ(platform_.read_file(file, 0), "");
}

TEST_P(PlatformContract, FoldersAreCreatedWithTheirParents) {
  const fs::path deep = folder_ / "a" / "b" / "c";
  ASSERT_EQ(platform_.create_folders(deep), kDone);
  EXPECT_TRUE(platform_.file_exists(deep));
  EXPECT_EQ(platform_.create_folders(deep), kDone);  // already there is fine
  ASSERT_EQ(platform_.write_new_file(deep / "file", "x"), true);
  EXPECT_FALSE(platform_.create_folders(deep / "file" / "below").has_value());
  EXPECT_EQ(subject_->names_in(deep), std::vector<fs::path>{"file"});
}

TEST_P(PlatformContract, RunsATaskOnAThreadOfItsOwnAndWaitsForIt) {
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id ran_on;
  bool finished = false;
  ASSERT_TRUE(platform_.run_on_thread_with_stack(1024 * 1024, [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the call must wait it out
    ran_on = std::this_thread::get_id();
    finished = true;
  }));
  EXPECT_TRUE(finished);
  EXPECT_NE(ran_on, caller);
}

TEST_P(PlatformContract, LocalTimeIsNow) {
  if (!GetParam().clock_runs) GTEST_SKIP() << "this platform's clock stands still on purpose";
  const std::time_t before = std::time(nullptr);
  std::tm local = platform_.local_time();
  const std::time_t after = std::time(nullptr);
  const std::time_t seen = std::mktime(&local);
  EXPECT_LE(before, seen);
  EXPECT_LE(seen, after);
}

}  // namespace
}  // namespace tavrin::host
