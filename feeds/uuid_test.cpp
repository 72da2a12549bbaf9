/*
 * Checks that new_uuid_v4, fed by the per-thread test generator, writes 36 lowercase hex
 * characters with hyphens between the 8-4-4-4-12 groups, carries the version and variant digits,
 * and gives no repeat across 1000 calls.
 */
#include "feeds/uuid.h"

#include <gtest/gtest.h>

#include <set>

#include "feeds/test_random.h"

namespace tavrin::feeds {
namespace {

TEST(NewUuidV4, IsAVersion4UuidInLowercaseHex) {
  for (int i = 0; i < 64; ++i) {
    const std::string id = new_uuid_v4(fill_from_test_random);
    ASSERT_EQ(id.size(), 36u) << id;
    for (std::size_t j = 0; j < id.size(); ++j) {
      if (j == 8 || j == 13 || j == 18 || j == 23) {
        EXPECT_EQ(id[j], '-') << id;
      } else {
        EXPECT_NE(std::string_view("0123456789abcdef").find(id[j]), std::string_view::npos) << id;
      }
    }
    // Character 14 is the high nibble of byte 6, which new_uuid_v4 forces to 4.
    EXPECT_EQ(id[14], '4') << id;
    // Character 19 is the high nibble of byte 8, whose top two bits are set to 10, so it is 8, 9,
    // a or b.
    EXPECT_NE(std::string_view("89ab").find(id[19]), std::string_view::npos) << id;
  }
}

TEST(NewUuidV4, GivesADifferentIdEveryTime) {
  std::set<std::string> ids;
  for (int i = 0; i < 1000; ++i) ids.insert(new_uuid_v4(fill_from_test_random));
  EXPECT_EQ(ids.size(), 1000u);
}

}  // namespace
}  // namespace tavrin::feeds
