/*
 * Checks the fraction-width rule, the edges of the four-digit year range and both offset signs
 * against literal expected texts. Two helpers collect each function's output in a fresh string.
 */
#include "common/rfc3339.h"

#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace tavrin::common {
namespace {

using std::chrono::sys_days;
using std::chrono::sys_seconds;

std::string utc_text(sys_seconds utc, std::uint32_t nanos = 0) {
  std::string out;
  append_rfc3339_utc(out, utc, nanos);
  return out;
}

std::string local_text(sys_seconds utc, std::int32_t offset_minutes) {
  std::string out;
  // The fraction is fixed at zero, so local texts never carry one.
  append_rfc3339_local(out, utc, 0, offset_minutes);
  return out;
}

const sys_seconds kMorning =
    sys_days{std::chrono::year{2024} / 1 / 15} + std::chrono::hours(10) + std::chrono::minutes(30);

TEST(Rfc3339, WritesTheFewestFractionDigitsThatAreExact) {
  const std::pair<std::uint32_t, const char*> cases[] = {
      {0, "2024-01-15T10:30:00Z"},
      {250'000'000, "2024-01-15T10:30:00.250Z"},
      {1'000'000, "2024-01-15T10:30:00.001Z"},
      {250'100'000, "2024-01-15T10:30:00.250100Z"},
      {1'000, "2024-01-15T10:30:00.000001Z"},
      {1, "2024-01-15T10:30:00.000000001Z"},
      {999'999'999, "2024-01-15T10:30:00.999999999Z"},
  };
  for (const auto& [nanos, expected] : cases) {
    EXPECT_EQ(utc_text(kMorning, nanos), expected);
  }
}

TEST(Rfc3339, WritesTheEdgesOfTheFourDigitYearsAndTheOffsetSigns) {
  EXPECT_EQ(utc_text(sys_seconds{}), "1970-01-01T00:00:00Z");
  EXPECT_EQ(utc_text(sys_days{std::chrono::year{0} / 1 / 1}), "0000-01-01T00:00:00Z");
  // 253'402'300'799 seconds is the last second of year 9999, the latest instant a four-digit year
  // can show.
  EXPECT_EQ(utc_text(sys_seconds{std::chrono::seconds(253'402'300'799)}), "9999-12-31T23:59:59Z");
  EXPECT_EQ(local_text(sys_seconds{}, 0), "1970-01-01T00:00:00+00:00");
  // The negative offset moves the local time back across midnight into the previous year, and both
  // parts of the magnitude are written, 05 and 45.
  EXPECT_EQ(local_text(sys_seconds{}, -(5 * 60 + 45)), "1969-12-31T18:15:00-05:45");
  EXPECT_EQ(local_text(kMorning, 14 * 60), "2024-01-16T00:30:00+14:00");
}

}  // namespace
}  // namespace tavrin::common
