#include "feeds/dates.h"

#include <array>

#include "common/ascii.h"

namespace tavrin::feeds {
namespace {

using std::chrono::days;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;
using std::chrono::sys_days;

// Walks over date text; every reader returns nothing when the text does not
// have the expected shape, and leaves the position unspecified then.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool done() const { return pos_ == text_.size(); }
  char peek() const { return done() ? '\0' : text_[pos_]; }

  bool take(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }

  // Reads between `min` and `max` decimal digits.
  std::optional<int> digits(std::size_t min, std::size_t max, std::size_t* count = nullptr) {
    int value = 0;
    std::size_t n = 0;
    while (n < max && common::is_ascii_digit(peek())) {
      value = value * 10 + (text_[pos_++] - '0');
      ++n;
    }
    if (count != nullptr) *count = n;
    if (n < min) return std::nullopt;
    return value;
  }

  std::string_view letters() {
    const std::size_t begin = pos_;
    while (common::is_ascii_alpha(peek())) ++pos_;
    return text_.substr(begin, pos_ - begin);
  }

  // Skips white space and (possibly nested) comments; false on an
  // unterminated comment.
  bool skip_space_and_comments() {
    for (;;) {
      const char c = peek();
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        ++pos_;
      } else if (c == '(') {
        int level = 0;
        do {
          if (done()) return false;
          const char d = text_[pos_++];
          if (d == '\\' && !done()) {
            ++pos_;
          } else if (d == '(') {
            ++level;
          } else if (d == ')') {
            --level;
          }
        } while (level > 0);
      } else {
        return true;
      }
    }
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

constexpr std::array<std::string_view, 12> kMonths = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december"};

constexpr std::array<std::string_view, 7> kDays = {"monday", "tuesday",  "wednesday", "thursday",
                                                   "friday", "saturday", "sunday"};

// A three-letter abbreviation or the full name ("Sept" too); 1..12.
std::optional<int> month_number(std::string_view word) {
  for (std::size_t i = 0; i < kMonths.size(); ++i) {
    if (common::ascii_iequals(word, kMonths[i]) ||
        common::ascii_iequals(word, kMonths[i].substr(0, 3)) ||
        (i == 8 && common::ascii_iequals(word, "sept"))) {
      return static_cast<int>(i) + 1;
    }
  }
  return std::nullopt;
}

bool is_day_name(std::string_view word) {
  for (std::string_view day : kDays) {
    if (common::ascii_iequals(word, day) || common::ascii_iequals(word, day.substr(0, 3)))
      return true;
  }
  return false;
}

struct NamedZone {
  std::string_view name;
  int minutes;  // east of UTC
};

// Zone abbreviations feeds use, with the offsets they are meant to carry.
// RFC 2822's own names keep their meaning there (CST is US Central, not
// China). Where a name has several readings the most common one in feeds
// is taken: IST is India (not Ireland or Israel), BST British Summer Time
// (not Bangladesh), AST Atlantic (not Arabia). Names in no row, including
// the military letters, read as UTC, as RFC 2822 says for unknown zones.
constexpr NamedZone kZones[] = {
    // RFC 2822.
    {"ut", 0},
    {"utc", 0},
    {"gmt", 0},
    {"z", 0},
    {"est", -5 * 60},
    {"edt", -4 * 60},
    {"cst", -6 * 60},
    {"cdt", -5 * 60},
    {"mst", -7 * 60},
    {"mdt", -6 * 60},
    {"pst", -8 * 60},
    {"pdt", -7 * 60},
    // North America.
    {"ast", -4 * 60},
    {"adt", -3 * 60},
    {"nst", -(3 * 60 + 30)},
    {"ndt", -(2 * 60 + 30)},
    {"akst", -9 * 60},
    {"akdt", -8 * 60},
    {"hst", -10 * 60},
    {"hdt", -9 * 60},
    // Europe.
    {"wet", 0},
    {"west", 60},
    {"bst", 60},
    {"cet", 60},
    {"cest", 2 * 60},
    {"met", 60},
    {"mest", 2 * 60},
    {"eet", 2 * 60},
    {"eest", 3 * 60},
    {"msk", 3 * 60},
    // India and East Asia.
    {"ist", 5 * 60 + 30},
    {"wib", 7 * 60},
    {"ict", 7 * 60},
    {"hkt", 8 * 60},
    {"sgt", 8 * 60},
    {"awst", 8 * 60},
    {"jst", 9 * 60},
    {"kst", 9 * 60},
    // Australia and New Zealand.
    {"acst", 9 * 60 + 30},
    {"acdt", 10 * 60 + 30},
    {"aest", 10 * 60},
    {"aedt", 11 * 60},
    {"nzst", 12 * 60},
    {"nzdt", 13 * 60},
};

// Reads "+hh:mm", "+hhmm", "+hh" or "+h" (either sign); minutes east of UTC.
std::optional<int> numeric_offset(Cursor& in) {
  const int sign = in.take('-') ? -1 : (in.take('+') ? 1 : 0);
  if (sign == 0) return std::nullopt;
  std::size_t hour_digits = 0;
  const auto hh = in.digits(1, 2, &hour_digits);
  if (!hh) return std::nullopt;
  int mm = 0;
  if (in.take(':') || (hour_digits == 2 && common::is_ascii_digit(in.peek()))) {
    const auto m = in.digits(2, 2);
    if (!m) return std::nullopt;
    mm = *m;
  }
  if (*hh > 23 || mm > 59) return std::nullopt;
  return sign * (*hh * 60 + mm);
}

// Reads a zone: a numeric offset, or a name from the table, where UT, UTC
// and GMT may carry an offset ("GMT+0100"). Another name is UTC when
// `unknown_is_utc` (RFC 2822's rule), else no zone at all.
std::optional<int> zone_offset(Cursor& in, bool unknown_is_utc) {
  if (in.peek() == '+' || in.peek() == '-') return numeric_offset(in);
  const std::string_view name = in.letters();
  if (name.empty()) return std::nullopt;
  for (const NamedZone& zone : kZones) {
    if (!common::ascii_iequals(name, zone.name)) continue;
    if (zone.minutes == 0 && (in.peek() == '+' || in.peek() == '-')) return numeric_offset(in);
    return zone.minutes;
  }
  if (!unknown_is_utc) return std::nullopt;
  return 0;
}

bool year_in_range(sys_days day) {
  const int y = static_cast<int>(std::chrono::year_month_day(day).year());
  return y >= 0 && y <= 9999;
}

// Builds the instant from local fields; checks the calendar and the range.
std::optional<DateTime> make_date_time(int y, int mo, int d, int h, int mi, int s,
                                       std::uint32_t nanos, int offset_minutes) {
  const std::chrono::year_month_day date{std::chrono::year(y), std::chrono::month(mo),
                                         std::chrono::day(d)};
  if (!date.ok() || h > 23 || mi > 59 || s > 60) return std::nullopt;
  // A leap second (:60) rolls into the next minute.
  const auto local = sys_days(date) + hours(h) + minutes(mi) + seconds(s);
  const auto utc = local - minutes(offset_minutes);
  if (!year_in_range(std::chrono::floor<days>(local)) ||
      !year_in_range(std::chrono::floor<days>(utc))) {
    return std::nullopt;
  }
  return DateTime{utc, nanos, offset_minutes};
}

// Reads "h:m[:s]", one or two digits each: feed generators that format
// fields without padding write "12:35:8" and mean 12:35:08.
bool read_time(Cursor& in, int& hour, int& minute, int& second) {
  const auto h = in.digits(1, 2);
  if (!h || !in.take(':')) return false;
  const auto m = in.digits(1, 2);
  if (!m) return false;
  hour = *h;
  minute = *m;
  second = 0;
  if (in.take(':')) {
    const auto sec = in.digits(1, 2);
    if (!sec) return false;
    second = *sec;
  }
  return true;
}

// Reads an optional zone after the time; none counts as UTC. The text must
// end after it (comments and white space aside).
bool read_zone_to_end(Cursor& in, int& offset, bool unknown_is_utc) {
  offset = 0;
  if (!in.skip_space_and_comments()) return false;
  if (!in.done()) {
    const auto zone = zone_offset(in, unknown_is_utc);
    if (!zone) return false;
    offset = *zone;
  }
  return in.skip_space_and_comments() && in.done();
}

// Skips an optional day name with its comma.
bool skip_day_name(Cursor& in) {
  if (!in.skip_space_and_comments()) return false;
  if (common::is_ascii_alpha(in.peek())) {
    Cursor look = in;
    if (!is_day_name(look.letters())) return true;  // a month name follows, not a day
    in = look;
    if (!in.skip_space_and_comments()) return false;
    in.take(',');
  }
  return in.skip_space_and_comments();
}

int full_year(int year, std::size_t digits) {
  if (digits == 2) return year + (year < 50 ? 2000 : 1900);
  if (digits == 3) return year + 1900;
  return year;
}

// RFC 2822 and its lenient kin: "[Mon,] 15 Jan 2024 10:30[:00] [zone]". The
// day name is not checked against the date; month and day names may be
// written in full, in any case; two- and three-digit years are the RFC's
// obsolete forms; comments in parentheses are skipped.
std::optional<DateTime> read_rfc2822(std::string_view text) {
  Cursor in(text);
  if (!skip_day_name(in)) return std::nullopt;
  const auto day = in.digits(1, 2);
  if (!day || !in.skip_space_and_comments()) return std::nullopt;
  const auto month = month_number(in.letters());
  if (!month || !in.skip_space_and_comments()) return std::nullopt;
  std::size_t year_digits = 0;
  const auto year = in.digits(2, 4, &year_digits);
  if (!year || !in.skip_space_and_comments()) return std::nullopt;
  int hour = 0, minute = 0, second = 0, offset = 0;
  if (!read_time(in, hour, minute, second) || !read_zone_to_end(in, offset, true)) {
    return std::nullopt;
  }
  return make_date_time(full_year(*year, year_digits), *month, *day, hour, minute, second, 0,
                        offset);
}

// The C library's and the Unix date command's form:
// "[Mon] Jan 15 10:30:00 [zone] 2024".
std::optional<DateTime> read_ctime(std::string_view text) {
  Cursor in(text);
  if (!skip_day_name(in)) return std::nullopt;
  const auto month = month_number(in.letters());
  if (!month || !in.skip_space_and_comments()) return std::nullopt;
  const auto day = in.digits(1, 2);
  if (!day || !in.skip_space_and_comments()) return std::nullopt;
  int hour = 0, minute = 0, second = 0, offset = 0;
  if (!read_time(in, hour, minute, second) || !in.skip_space_and_comments()) return std::nullopt;
  if (!common::is_ascii_digit(in.peek())) {
    const auto zone = zone_offset(in, false);
    if (!zone || !in.skip_space_and_comments()) return std::nullopt;
    offset = *zone;
  }
  const auto year = in.digits(4, 4);
  if (!year || !in.skip_space_and_comments() || !in.done()) return std::nullopt;
  return make_date_time(*year, *month, *day, hour, minute, second, 0, offset);
}

// RFC 3339 and the ISO 8601 forms feeds write:
// "2024-01-15T10:30:00.25+02:00", a lowercase t or a blank for the T, one
// digit for month, day, hour, minute or second, no seconds, a comma before
// the fraction, a blank before the zone, a zone name (z in any case), no
// zone (UTC), or a bare date (midnight UTC).
std::optional<DateTime> read_iso(std::string_view text) {
  Cursor in(text);
  const auto year = in.digits(4, 4);
  if (!year || !in.take('-')) return std::nullopt;
  const auto month = in.digits(1, 2);
  if (!month || !in.take('-')) return std::nullopt;
  const auto day = in.digits(1, 2);
  if (!day) return std::nullopt;
  if (in.done()) return make_date_time(*year, *month, *day, 0, 0, 0, 0, 0);
  if (!in.take('T') && !in.take('t') && !in.take(' ')) return std::nullopt;

  int hour = 0, minute = 0, second = 0;
  if (!read_time(in, hour, minute, second)) return std::nullopt;
  std::uint32_t nanos = 0;
  // ISO 8601 allows a comma as the decimal sign, and some feeds use it.
  if (in.take('.') || in.take(',')) {
    // Digits beyond the ninth are below a nanosecond and are dropped.
    std::size_t count = 0;
    const auto fraction = in.digits(1, 9, &count);
    if (!fraction) return std::nullopt;
    nanos = static_cast<std::uint32_t>(*fraction);
    for (std::size_t i = count; i < 9; ++i) nanos *= 10;
    while (common::is_ascii_digit(in.peek())) in.take(in.peek());
  }
  int offset = 0;
  if (!read_zone_to_end(in, offset, false)) return std::nullopt;
  return make_date_time(*year, *month, *day, hour, minute, second, nanos, offset);
}

// The forms tried, in order; the first that reads the whole text wins.
constexpr std::optional<DateTime> (*kForms[])(std::string_view) = {read_rfc2822, read_iso,
                                                                   read_ctime};

}  // namespace

std::optional<DateTime> parse_feed_date(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  for (const auto form : kForms) {
    if (auto date = form(text)) return date;
  }
  return std::nullopt;
}

DateTime now_utc() {
  const auto now =
      std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
  const auto whole = std::chrono::floor<seconds>(now);
  return DateTime{whole, static_cast<std::uint32_t>((now - whole).count()), 0};
}

}  // namespace tavrin::feeds
