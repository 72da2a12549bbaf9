#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavrin::feeds {

// An instant with nanosecond resolution, remembering the UTC offset it was
// written with. Years stay within 0000..9999 both in UTC and in local time,
// so every DateTime can be written with a four-digit year
// (common/rfc3339.h).
struct DateTime {
  std::chrono::sys_seconds utc{};   // the instant, whole seconds since the epoch
  std::uint32_t nanos = 0;          // 0..999'999'999, added to `utc`
  std::int32_t offset_minutes = 0;  // local time = utc + offset

  bool operator==(const DateTime&) const = default;
};

// The date reading of feed entries, one lenient reader for RSS and Atom.
// Forms, tried in order (white space around the text is ignored):
// - RFC 2822: "[Mon,] 15 Jan 2024 10:30[:00] [zone]" (time fields of one or
//   two digits); the day name is not
//   checked, names may be written in full and in any case, two- and
//   three-digit years are RFC 2822's obsolete forms, comments are skipped;
// - RFC 3339 / ISO 8601: "2024-01-15T10:30:00.25+02:00", also with t or a
//   blank for T, single-digit month, day, hour, minute and second, no
//   seconds, a comma before the fraction, a lower-case z, a blank before the
//   zone, no zone (UTC), or a bare date (midnight UTC);
// - the C library's form: "[Mon] Jan 15 10:30:00 [zone] 2024".
// A zone is a numeric offset ("+0100", "+01:00", "+01", "+1"), a name from
// the table in dates.cpp (RFC 2822's names, and common North American,
// European, Indian, East Asian and Australian ones), or UT/UTC/GMT followed
// by an offset ("GMT+0100"); any other name counts as UTC, as RFC 2822 says
// for unknown zones.
std::optional<DateTime> parse_feed_date(std::string_view text);

// The system clock, in UTC.
DateTime now_utc();

}  // namespace tavrin::feeds
