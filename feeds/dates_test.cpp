/*
 * Checks parse_feed_date against a table of inputs by writing each result back as RFC 3339 text
 * twice: in UTC and in the offset it was read with. One case therefore checks both the instant and
 * the kept offset. Further tests check the writers' fraction digits, the epoch and negative
 * offsets. A last test brackets now_utc between two system clock reads.
 */
#include "feeds/dates.h"

#include <gtest/gtest.h>

namespace tavrin::feeds {
namespace {

// The UTC form ends in Z, so expected values are plain strings compared as text.
std::string utc_text(const DateTime& time) {
  std::string out;
  append_rfc3339_utc(out, time);
  return out;
}

// The local form writes the kept offset numerically, "+00:00" for zero rather than Z, so a row
// shows which offset the parser chose.
std::string local_text(const DateTime& time) {
  std::string out;
  append_rfc3339_local(out, time);
  return out;
}

// A null `utc` means parsing must fail; `local` is then unused.
struct DateCase {
  const char* input;
  const char* utc;    // nullptr: not a readable date
  const char* local;  // as written in its own offset
};

TEST(ParseFeedDate, ReadsRfc2822AndRfc3339Forms) {
  // Worked row: "-0930" is -570 minutes, and local 10:30 minus -570 minutes gives 20:00 UTC. "A"
  // is in no zone row and reads as UTC under the RFC 2822 rule. "XYZT" after an ISO time fails
  // because that reader passes false for unknown names. "Mon Jan 15 10:30:00 UTC" fails because
  // the ctime form needs a four-digit year. "1234567891" keeps nine fraction digits and drops the
  // tenth.
  const DateCase cases[] = {
      {"Mon, 15 Jan 2024 10:30:00 +0100", "2024-01-15T09:30:00Z", "2024-01-15T10:30:00+01:00"},
      {"Mon, 15 Jan 2024 10:30:00 GMT", "2024-01-15T10:30:00Z", "2024-01-15T10:30:00+00:00"},
      {"Mon, 15 Jan 2024 10:30:00 gmt", "2024-01-15T10:30:00Z", "2024-01-15T10:30:00+00:00"},
      {"Mon, 15 Jan 2024 10:30:00 UT", "2024-01-15T10:30:00Z", "2024-01-15T10:30:00+00:00"},
      {"Mon, 15 Jan 2024 10:30:00 EST", "2024-01-15T15:30:00Z", "2024-01-15T10:30:00-05:00"},
      {"Mon, 15 Jan 2024 10:30:00 edt", "2024-01-15T14:30:00Z", "2024-01-15T10:30:00-04:00"},
      {"Mon, 15 Jan 2024 10:30:00 CST", "2024-01-15T16:30:00Z", "2024-01-15T10:30:00-06:00"},
      {"Mon, 15 Jan 2024 10:30:00 CDT", "2024-01-15T15:30:00Z", "2024-01-15T10:30:00-05:00"},
      {"Mon, 15 Jan 2024 10:30:00 MST", "2024-01-15T17:30:00Z", "2024-01-15T10:30:00-07:00"},
      {"Mon, 15 Jan 2024 10:30:00 MDT", "2024-01-15T16:30:00Z", "2024-01-15T10:30:00-06:00"},
      {"Mon, 15 Jan 2024 10:30:00 PST", "2024-01-15T18:30:00Z", "2024-01-15T10:30:00-08:00"},
      {"Mon, 15 Jan 2024 10:30:00 PDT", "2024-01-15T17:30:00Z", "2024-01-15T10:30:00-07:00"},
      {"Mon, 15 Jan 2024 10:30:00 Z", "2024-01-15T10:30:00Z", "2024-01-15T10:30:00+00:00"},
      {"Mon, 15 Jan 2024 10:30:00 A", "2024-01-15T10:30:00Z", "2024-01-15T10:30:00+00:00"},
      {"Mon, 15 Jan 2024 10:30:00 -0930", "2024-01-15T20:00:00Z", "2024-01-15T10:30:00-09:30"},
      {"15 Jan 2024 10:30 +0100 (CET)", "2024-01-15T09:30:00Z", "2024-01-15T10:30:00+01:00"},
      {"Tue, 15 JANUARY 2024 10:30:00 +01:00", "2024-01-15T09:30:00Z", "2024-01-15T10:30:00+01:00"},
      {"Sun, 1 Sept 99 23:59:59 GMT", "1999-09-01T23:59:59Z", "1999-09-01T23:59:59+00:00"},
      {"Mon, 15 Jan 24 10:30:00 GMT", "2024-01-15T10:30:00Z", "2024-01-15T10:30:00+00:00"},
      {"Mon, 15 Jan 2024 10:30:00", "2024-01-15T10:30:00Z", "2024-01-15T10:30:00+00:00"},
      {"  Thu, 29 Feb 2024 00:00:00 +0000 \n", "2024-02-29T00:00:00Z", "2024-02-29T00:00:00+00:00"},
      {"2024-01-15T10:30:00Z", "2024-01-15T10:30:00Z", "2024-01-15T10:30:00+00:00"},
      {"2024-01-15T10:30:00+02:00", "2024-01-15T08:30:00Z", "2024-01-15T10:30:00+02:00"},
      {"2024-01-15t10:30:00.250z", "2024-01-15T10:30:00.250Z", "2024-01-15T10:30:00.250+00:00"},
      {"2024-01-15 10:30:00.000001-0130", "2024-01-15T12:00:00.000001Z",
       "2024-01-15T10:30:00.000001-01:30"},
      {"2024-01-15T10:30:00.1234567891+00:00", "2024-01-15T10:30:00.123456789Z",
       "2024-01-15T10:30:00.123456789+00:00"},
      {"2024-01-15T00:30:00+01:00", "2024-01-14T23:30:00Z", "2024-01-15T00:30:00+01:00"},
      {"2024-01-15T10:30", "2024-01-15T10:30:00Z", "2024-01-15T10:30:00+00:00"},
      {"2024-01-15", "2024-01-15T00:00:00Z", "2024-01-15T00:00:00+00:00"},
      {"2006-01-17T12:35:8+01:00", "2006-01-17T11:35:08Z", "2006-01-17T12:35:08+01:00"},
      {"2024-01-15T10:5:00Z", "2024-01-15T10:05:00Z", "2024-01-15T10:05:00+00:00"},
      {"2024-01-15T10:30:00z", "2024-01-15T10:30:00Z", "2024-01-15T10:30:00+00:00"},
      {"2024-01-15T10:30:00,5+01:00", "2024-01-15T09:30:00.500Z", "2024-01-15T10:30:00.500+01:00"},
      // Forms and zones met in real feeds.
      {"2024-01-15 10:30:00 +0100", "2024-01-15T09:30:00Z", "2024-01-15T10:30:00+01:00"},
      {"2024-1-5 9:30:00 UTC", "2024-01-05T09:30:00Z", "2024-01-05T09:30:00+00:00"},
      {"Mon Jan 15 10:30:00 UTC 2024", "2024-01-15T10:30:00Z", "2024-01-15T10:30:00+00:00"},
      {"Mon Jan  5 10:30:00 CET 2024", "2024-01-05T09:30:00Z", "2024-01-05T10:30:00+01:00"},
      {"Jan 15 10:30:00 2024", "2024-01-15T10:30:00Z", "2024-01-15T10:30:00+00:00"},
      {"Sun, 07 Apr 2024 18:00:00 GMT+0000", "2024-04-07T18:00:00Z", "2024-04-07T18:00:00+00:00"},
      {"Sun, 7 Apr 2024 8:00:00 UTC+05:30", "2024-04-07T02:30:00Z", "2024-04-07T08:00:00+05:30"},
      {"Sun, 07 Apr 2024 18:00:00 GMT-3", "2024-04-07T21:00:00Z", "2024-04-07T18:00:00-03:00"},
      {"Mon, 15 Jan 2024 10:30:00 CET", "2024-01-15T09:30:00Z", "2024-01-15T10:30:00+01:00"},
      {"Mon, 15 Jul 2024 10:30:00 CEST", "2024-07-15T08:30:00Z", "2024-07-15T10:30:00+02:00"},
      {"Mon, 15 Jan 2024 10:30:00 EET", "2024-01-15T08:30:00Z", "2024-01-15T10:30:00+02:00"},
      {"Mon, 15 Jul 2024 10:30:00 BST", "2024-07-15T09:30:00Z", "2024-07-15T10:30:00+01:00"},
      {"Mon, 15 Jan 2024 10:30:00 IST", "2024-01-15T05:00:00Z", "2024-01-15T10:30:00+05:30"},
      {"Mon, 15 Jan 2024 10:30:00 JST", "2024-01-15T01:30:00Z", "2024-01-15T10:30:00+09:00"},
      {"Mon, 15 Jan 2024 10:30:00 kst", "2024-01-15T01:30:00Z", "2024-01-15T10:30:00+09:00"},
      {"Mon, 15 Jan 2024 10:30:00 AEST", "2024-01-15T00:30:00Z", "2024-01-15T10:30:00+10:00"},
      {"Mon, 15 Jan 2024 10:30:00 NST", "2024-01-15T14:00:00Z", "2024-01-15T10:30:00-03:30"},
      {"Mon, 15 Jan 2024 10:30:00 XYZT", "2024-01-15T10:30:00Z", "2024-01-15T10:30:00+00:00"},
      {"2024-01-15T10:30:00 JST", "2024-01-15T01:30:00Z", "2024-01-15T10:30:00+09:00"},
      {"2024-01-15T10:30:00 XYZT", nullptr, nullptr},
      {"Mon Jan 15 10:30:00 UTC", nullptr, nullptr},
      {"15/01/2024", nullptr, nullptr},
      {"", nullptr, nullptr},
      {"yesterday", nullptr, nullptr},
      {"Fri, 30 Feb 2024 10:30:00 GMT", nullptr, nullptr},
      {"Mon, 15 Foo 2024 10:30:00 GMT", nullptr, nullptr},
      {"Mon, 15 Jan 2024 24:00:00 GMT", nullptr, nullptr},
      {"Mon, 15 Jan 2024 10:30:00 +0100 trailing", nullptr, nullptr},
      {"2024-13-01T10:30:00Z", nullptr, nullptr},
      {"2024-01-15T10:30:00+25:00", nullptr, nullptr},
      {"2024-01-15T10:30:00Zjunk", nullptr, nullptr},
      {"2024-01-15T10:30:00,+01:00", nullptr, nullptr},
      {"2024-01-15T10::00Z", nullptr, nullptr},
      {"0000-01-01T00:00:00+01:00", nullptr, nullptr},  // would fall before year 0 in UTC
  };
  // SCOPED_TRACE tags any failure with the input that caused it, since every row shares one test.
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.input);
    const auto date = parse_feed_date(c.input);
    if (c.utc == nullptr) {
      EXPECT_FALSE(date.has_value());
      continue;
    }
    // ASSERT rather than EXPECT, because the lines below dereference `date`; a failure ends the
    // whole test and skips the remaining rows.
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(utc_text(*date), c.utc);
    EXPECT_EQ(local_text(*date), c.local);
  }
}

// The expected strings show the fraction written with 0, 3, 6 or 9 digits. For example,
// 250'100'000 is not a whole number of milliseconds but is a whole number of microseconds, so six
// digits are written.
TEST(FormatRfc3339, WritesTheFewestFractionDigitsThatAreExact) {
  const std::pair<std::uint32_t, const char*> cases[] = {
      {0, "2024-01-15T10:30:00Z"},
      {250'000'000, "2024-01-15T10:30:00.250Z"},
      {1'000'000, "2024-01-15T10:30:00.001Z"},
      {250'100'000, "2024-01-15T10:30:00.250100Z"},
      {1'000, "2024-01-15T10:30:00.000001Z"},
      {1, "2024-01-15T10:30:00.000000001Z"},
      {999'999'999, "2024-01-15T10:30:00.999999999Z"},
  };
  // The instant comes from the parser, and only `nanos` is replaced per case, so the seconds part
  // stays fixed.
  const auto base = parse_feed_date("2024-01-15T10:30:00Z");
  ASSERT_TRUE(base.has_value());
  for (const auto& [nanos, expected] : cases) {
    DateTime time = *base;
    time.nanos = nanos;
    EXPECT_EQ(utc_text(time), expected);
  }
}

// DateTime{} is the epoch with offset zero, covering the zero-value defaults of the struct.
TEST(FormatRfc3339, WritesTheEpochAndTheOffsetSigns) {
  EXPECT_EQ(utc_text(DateTime{}), "1970-01-01T00:00:00Z");
  EXPECT_EQ(local_text(DateTime{}), "1970-01-01T00:00:00+00:00");
  // An offset of -345 minutes moves local time 5 h 45 min before the epoch, onto the previous day:
  // 18:15 on 1969-12-31.
  const DateTime west{std::chrono::sys_seconds{}, 0, -(5 * 60 + 45)};
  EXPECT_EQ(local_text(west), "1969-12-31T18:15:00-05:45");
}

// now_utc must lie between two clock reads taken around it, with its nanoseconds under one second
// and no offset.
TEST(NowUtc, FollowsTheSystemClock) {
  const auto before = std::chrono::system_clock::now();
  const DateTime now = now_utc();
  const auto after = std::chrono::system_clock::now();
  // Rebuilds the full instant, because `utc` alone holds only whole seconds.
  const auto instant = now.utc + std::chrono::nanoseconds(now.nanos);
  // Both sides are floored to microseconds, so truncation in now_utc's cast to nanoseconds cannot
  // make the instant look earlier than `before`.
  EXPECT_LE(std::chrono::floor<std::chrono::microseconds>(before),
            std::chrono::floor<std::chrono::microseconds>(instant));
  EXPECT_LE(instant, after);
  // The split in now_utc takes whole seconds by floor, so the remainder stays within
  // 0..999'999'999.
  EXPECT_LT(now.nanos, 1'000'000'000u);
  EXPECT_EQ(now.offset_minutes, 0);
}

}  // namespace
}  // namespace tavrin::feeds
