#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin::feeds {

// An instant with nanosecond resolution, remembering the UTC offset it was
// written with. Years stay within 0000..9999 both in UTC and in local time,
// so every DateTime can be written with a four-digit year.
struct DateTime {
  std::chrono::sys_seconds utc{};   // the instant, whole seconds since the epoch
  std::uint32_t nanos = 0;          // 0..999'999'999, added to `utc`
  std::int32_t offset_minutes = 0;  // local time = utc + offset

  bool operator==(const DateTime&) const = default;
};

// Reads an RFC 2822 date and time, leniently: the day name is optional and
// not checked against the date, month and day names may be written in full
// and in any case, seconds may be left out, two- and three-digit years are
// read as RFC 2822's obsolete forms, comments in parentheses are skipped.
// Zones: numeric offsets (also with a colon), UT, UTC, GMT and the North
// American names, single military letters as +0000; any other alphabetic
// zone, or none at all, counts as +0000 as RFC 2822 advises for unknown ones.
std::optional<DateTime> parse_rfc2822(std::string_view text);

// Reads an RFC 3339 date and time ("2024-01-15T10:30:00.25+02:00"), also
// with a lowercase t or a blank for the T, a lowercase z, an offset without
// colon or minutes, no seconds, no offset at all (read as UTC) and a bare
// date (midnight UTC).
std::optional<DateTime> parse_rfc3339(std::string_view text);

// The date reading of feed entries: RFC 2822 first, then RFC 3339. Both
// forms have their leniency; white space around the text is ignored.
std::optional<DateTime> parse_feed_date(std::string_view text);

// The system clock, in UTC.
DateTime now_utc();

// Appends "YYYY-MM-DDTHH:MM:SS[.fraction]Z": the fraction is left out when
// zero, otherwise it has 3, 6 or 9 digits, the fewest that show it exactly.
void append_rfc3339_utc(std::string& out, const DateTime& time);

// Appends the same layout in the date's own local time, ending in its offset
// as "+hh:mm" or "-hh:mm" (a zero offset is "+00:00", never "Z").
void append_rfc3339_local(std::string& out, const DateTime& time);

}  // namespace tavrin::feeds
