#include "host/store/unreadable_keeper.h"

#include <gtest/gtest.h>

#include "host/platform/memory_platform.h"

namespace tavrin::host {
namespace {

using Kept = std::expected<std::optional<std::string>, std::string>;

std::tm noon() {
  std::tm time{};
  time.tm_year = 2026 - 1900;
  time.tm_mon = 11;
  time.tm_mday = 15;
  time.tm_hour = 12;
  return time;
}

constexpr std::string_view kCopy = "app_data.json.unreadable-20261215-120000";

TEST(UnreadableKeeper, KeepsNothingBeforeALoadFoundAFile) {
  MemoryPlatform platform;
  platform.now = noon();
  platform.put_file(platform.data_file(), "not JSON");
  UnreadableKeeper keeper;
  EXPECT_EQ(keeper.keep(platform), Kept(std::nullopt));

  // A load that found no file (the folder unknown, or no file yet) changes nothing.
  MemoryPlatform empty;
  empty.now = noon();
  UnreadableKeeper fresh;
  ASSERT_FALSE(fresh.load(empty).found_file);
  empty.put_file(empty.data_file(), "written by someone else since");
  EXPECT_EQ(fresh.keep(empty), Kept(std::nullopt));
  EXPECT_EQ(empty.files().size(), 1u);
  EXPECT_EQ(platform.files().size(), 1u);
}

TEST(UnreadableKeeper, MakesOneCopyPerRunAndAnswersItsNameAgain) {
  MemoryPlatform platform;
  platform.now = noon();
  platform.put_file(platform.data_file(), "not JSON");
  UnreadableKeeper keeper;
  const AppDataLoad loaded = keeper.load(platform);
  EXPECT_TRUE(loaded.found_file);
  EXPECT_EQ(loaded.text, "not JSON");

  EXPECT_EQ(keeper.keep(platform), Kept(std::string(kCopy)));
  for (int again = 0; again < 3; ++again) {
    EXPECT_EQ(keeper.keep(platform), Kept(std::string(kCopy)));
    keeper.load(platform);  // a reloaded page loads and asks again
  }
  EXPECT_EQ(platform.files().size(), 2u);
}

// A file found but not readable counts as found; a failed copy made nothing,
// so the next call tries again.
TEST(UnreadableKeeper, AFailedCopyIsTriedAgain) {
  MemoryPlatform platform;
  platform.now = noon();
  platform.put_file(platform.data_file(), "\xFF not UTF-8");
  UnreadableKeeper keeper;
  const AppDataLoad loaded = keeper.load(platform);
  EXPECT_TRUE(loaded.found_file);
  EXPECT_FALSE(loaded.text.has_value());

  platform.write_error = "No space left on device";
  EXPECT_EQ(keeper.keep(platform),
            Kept(std::unexpected("Failed to keep data: No space left on device")));
  platform.write_error.reset();
  EXPECT_EQ(keeper.keep(platform), Kept(std::string(kCopy)));
  EXPECT_EQ(platform.files().size(), 2u);
}

}  // namespace
}  // namespace tavrin::host
