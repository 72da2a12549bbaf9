#include "host/platform/system_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "feeds/uuid.h"

namespace tavrin::host {
namespace {

// Spans of the sizes the id pool asks for and around them, filled exactly:
// the guard bytes around each stay as they were, and the end of a long span
// is filled too (32 random bytes all equal to the guard's is beyond chance).
TEST(SystemRandom, FillsExactlyTheSpanItIsGiven) {
  for (const std::size_t size : {0, 1, 16, 255, 256, 257, 4096, 1 << 20}) {
    SCOPED_TRACE(size);
    std::vector<std::uint8_t> bytes(size + 2, 0xA5);
    fill_from_system_random(std::span(bytes).subspan(1, size));
    EXPECT_EQ(bytes.front(), 0xA5);
    EXPECT_EQ(bytes.back(), 0xA5);
    if (size >= 32) {
      const auto last = std::span(bytes).subspan(size + 1 - 32, 32);
      EXPECT_FALSE(std::ranges::all_of(last, [](std::uint8_t b) { return b == 0xA5; }));
    }
  }
}

TEST(SystemRandom, GivesRecordIdsThatNeverRepeat) {
  std::set<std::string> ids;
  for (int i = 0; i < 1000; ++i) ids.insert(feeds::new_uuid_v4(fill_from_system_random));
  EXPECT_EQ(ids.size(), 1000u);
  std::array<std::uint8_t, 32> first{}, second{};
  fill_from_system_random(first);
  fill_from_system_random(second);
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace tavrin::host
