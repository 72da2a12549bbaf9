#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// The one writer of instants as RFC 3339 text, shared by the feed records and
// the quote rows. Years must lie within 0000..9999, in UTC and in local time
// alike: a four-digit year cannot hold any other.

namespace tavrin::common {

// Appends "YYYY-MM-DDTHH:MM:SS[.fraction]Z" for `utc` plus `nanos`
// (0..999'999'999): the fraction is left out when zero, otherwise it has 3,
// 6 or 9 digits, the fewest that show it exactly.
void append_rfc3339_utc(std::string& out, std::chrono::sys_seconds utc, std::uint32_t nanos = 0);

// Appends the same layout in the local time `offset_minutes` east of UTC,
// ending in the offset as "+hh:mm" or "-hh:mm" (a zero offset is "+00:00",
// never "Z").
void append_rfc3339_local(std::string& out, std::chrono::sys_seconds utc, std::uint32_t nanos,
                          std::int32_t offset_minutes);

}  // namespace tavrin::common
