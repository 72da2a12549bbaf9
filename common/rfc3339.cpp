/*
 * Formats an instant into a fixed-size stack buffer and appends that buffer to the output in one
 * call. put_local writes the calendar date, the time of day and the optional fraction. The two
 * public functions then add either "Z" or a signed hours-and-minutes offset; the local variant
 * first shifts the instant by that offset.
 */
#include "common/rfc3339.h"

namespace tavrin::common {
namespace {

// Writes `value` as exactly `width` digits.
char* put_digits(char* p, unsigned value, int width) {
  // Fills from the right, so the value is zero-padded and any digits beyond `width` are dropped.
  for (int i = width - 1; i >= 0; --i) {
    p[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return p + width;
}

// Writes date, time and fraction of `local` (no zone).
char* put_local(char* p, std::chrono::sys_seconds local, std::uint32_t nanos) {
  // Flooring to days, rather than truncating, keeps an instant before 1970 on the previous day
  // with a non-negative time of day.
  const auto day = std::chrono::floor<std::chrono::days>(local);
  const std::chrono::year_month_day date(day);
  const std::chrono::hh_mm_ss time(local - day);
  p = put_digits(p, static_cast<unsigned>(static_cast<int>(date.year())), 4);
  *p++ = '-';
  p = put_digits(p, static_cast<unsigned>(date.month()), 2);
  *p++ = '-';
  p = put_digits(p, static_cast<unsigned>(date.day()), 2);
  *p++ = 'T';
  p = put_digits(p, static_cast<unsigned>(time.hours().count()), 2);
  *p++ = ':';
  p = put_digits(p, static_cast<unsigned>(time.minutes().count()), 2);
  *p++ = ':';
  p = put_digits(p, static_cast<unsigned>(time.seconds().count()), 2);
  if (nanos != 0) {
    *p++ = '.';
    // Picks the shortest exact width: 250'100'000 is not a multiple of 10^6 but is a multiple of
    // 10^3, so it is written as the six digits "250100".
    if (nanos % 1'000'000 == 0) {
      p = put_digits(p, nanos / 1'000'000, 3);
    } else if (nanos % 1'000 == 0) {
      p = put_digits(p, nanos / 1'000, 6);
    } else {
      p = put_digits(p, nanos, 9);
    }
  }
  return p;
}

}  // namespace

void append_rfc3339_utc(std::string& out, std::chrono::sys_seconds utc, std::uint32_t nanos) {
  char buffer[40];
  char* end = put_local(buffer, utc, nanos);
  *end++ = 'Z';
  out.append(buffer, end);
}

void append_rfc3339_local(std::string& out, std::chrono::sys_seconds utc, std::uint32_t nanos,
                          std::int32_t offset_minutes) {
  char buffer[48];
  char* end = put_local(buffer, utc + std::chrono::minutes(offset_minutes), nanos);
  *end++ = offset_minutes < 0 ? '-' : '+';
  const unsigned magnitude =
      static_cast<unsigned>(offset_minutes < 0 ? -offset_minutes : offset_minutes);
  end = put_digits(end, magnitude / 60, 2);
  *end++ = ':';
  end = put_digits(end, magnitude % 60, 2);
  out.append(buffer, end);
}

}  // namespace tavrin::common
