/*
 * Parses RFC 3339 timestamps into milliseconds since the Unix epoch by hand, one field at a time,
 * through two helpers that move a shared position forward. Any missing part, text left over or
 * field out of range answers nullopt.
 */
#include "host/store/entries/entry_dates.h"

#include <chrono>

namespace tavrin::host::entries {
namespace {

// Reads exactly `width` digits at `at`, advancing past them.
std::optional<int> digits(std::string_view text, std::size_t& at, std::size_t width) {
  // The check is written as size < at + width rather than as a subtraction, so a position past the
  // end cannot wrap around.
  if (text.size() < at + width) return std::nullopt;
  int value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    const char c = text[at + i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  at += width;
  return value;
}

// Consumes one character if it is any of any_of, and answers false at the end of the text.
bool expect(std::string_view text, std::size_t& at, std::string_view any_of) {
  if (at >= text.size() || any_of.find(text[at]) == std::string_view::npos) return false;
  ++at;
  return true;
}

}  // namespace

std::optional<Millis> rfc3339_millis(std::string_view text) {
  std::size_t at = 0;
  const auto year = digits(text, at, 4);
  if (!year || !expect(text, at, "-")) return std::nullopt;
  const auto month = digits(text, at, 2);
  if (!month || !expect(text, at, "-")) return std::nullopt;
  const auto day = digits(text, at, 2);
  // The date and the time may be separated by T, t or a space.
  if (!day || !expect(text, at, "Tt ")) return std::nullopt;
  const auto hour = digits(text, at, 2);
  if (!hour || !expect(text, at, ":")) return std::nullopt;
  const auto minute = digits(text, at, 2);
  if (!minute || !expect(text, at, ":")) return std::nullopt;
  const auto second = digits(text, at, 2);
  if (!second) return std::nullopt;
  int millis = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    // Fraction digits are weighted 100, 10, 1 and then 0, so any digit after the third adds
    // nothing: ".1239" gives 123 ms.
    int place = 100;
    const std::size_t first = at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      millis += (text[at] - '0') * place;
      place /= 10;
    }
    // A dot must be followed by at least one digit.
    if (at == first) return std::nullopt;
  }
  int offset_minutes = 0;
  if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
    ++at;
  } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    // A negative offset means local time is behind UTC. The offset is subtracted below, so
    // "-05:00" gives -300 minutes and adds five hours.
    const int sign = text[at++] == '-' ? -1 : 1;
    const auto hours = digits(text, at, 2);
    if (!hours || !expect(text, at, ":")) return std::nullopt;
    const auto minutes = digits(text, at, 2);
    if (!minutes || *hours > 23 || *minutes > 59) return std::nullopt;
    offset_minutes = sign * (*hours * 60 + *minutes);
  } else {
    return std::nullopt;
  }
  // Nothing may follow the offset.
  if (at != text.size()) return std::nullopt;

  const std::chrono::year_month_day date{std::chrono::year(*year),
                                         std::chrono::month(static_cast<unsigned>(*month)),
                                         std::chrono::day(static_cast<unsigned>(*day))};
  // year_month_day::ok rejects days that do not exist, such as February 30. A second of 60 is
  // allowed, for a leap second.
  if (!date.ok() || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
  const auto days = std::chrono::sys_days(date).time_since_epoch().count();
  const std::int64_t seconds = static_cast<std::int64_t>(days) * 86'400 + *hour * 3'600 +
                               *minute * 60 + *second - offset_minutes * 60;
  return seconds * 1'000 + millis;
}

}  // namespace tavrin::host::entries
