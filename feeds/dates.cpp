#include "feeds/dates.h"

#include <array>
#include <cctype>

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
    while (n < max && std::isdigit(static_cast<unsigned char>(peek()))) {
      value = value * 10 + (text_[pos_++] - '0');
      ++n;
    }
    if (count != nullptr) *count = n;
    if (n < min) return std::nullopt;
    return value;
  }

  std::string_view letters() {
    const std::size_t begin = pos_;
    while (std::isalpha(static_cast<unsigned char>(peek()))) ++pos_;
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

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return true;
}

constexpr std::array<std::string_view, 12> kMonths = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december"};

constexpr std::array<std::string_view, 7> kDays = {"monday", "tuesday",  "wednesday", "thursday",
                                                   "friday", "saturday", "sunday"};

// A three-letter abbreviation or the full name ("Sept" too); 1..12.
std::optional<int> month_number(std::string_view word) {
  for (std::size_t i = 0; i < kMonths.size(); ++i) {
    if (equals_ignoring_case(word, kMonths[i]) ||
        equals_ignoring_case(word, kMonths[i].substr(0, 3)) ||
        (i == 8 && equals_ignoring_case(word, "sept"))) {
      return static_cast<int>(i) + 1;
    }
  }
  return std::nullopt;
}

bool is_day_name(std::string_view word) {
  for (std::string_view day : kDays) {
    if (equals_ignoring_case(word, day) || equals_ignoring_case(word, day.substr(0, 3))) {
      return true;
    }
  }
  return false;
}

// Offset in minutes of an alphabetic zone.
int named_zone_offset(std::string_view zone) {
  struct Named {
    std::string_view name;
    int hours;
  };
  static constexpr std::array<Named, 8> kNamed = {{{"est", -5},
                                                   {"edt", -4},
                                                   {"cst", -6},
                                                   {"cdt", -5},
                                                   {"mst", -7},
                                                   {"mdt", -6},
                                                   {"pst", -8},
                                                   {"pdt", -7}}};
  for (const Named& named : kNamed) {
    if (equals_ignoring_case(zone, named.name)) return named.hours * 60;
  }
  return 0;  // UT, UTC, GMT, military letters and unknown names
}

// Reads "+hh:mm", "+hhmm" or "+hh" (either sign); minutes east of UTC.
std::optional<int> numeric_offset(Cursor& in) {
  const int sign = in.take('-') ? -1 : (in.take('+') ? 1 : 0);
  if (sign == 0) return std::nullopt;
  const auto hh = in.digits(2, 2);
  if (!hh) return std::nullopt;
  int mm = 0;
  if (in.take(':')) {
    const auto m = in.digits(2, 2);
    if (!m) return std::nullopt;
    mm = *m;
  } else if (std::isdigit(static_cast<unsigned char>(in.peek()))) {
    const auto m = in.digits(2, 2);
    if (!m) return std::nullopt;
    mm = *m;
  }
  if (*hh > 23 || mm > 59) return std::nullopt;
  return sign * (*hh * 60 + mm);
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

// Writes `value` as exactly `width` digits.
char* put_digits(char* p, unsigned value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    p[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return p + width;
}

// Writes date, time and fraction of `local` (no zone).
char* put_local(char* p, std::chrono::sys_seconds local, std::uint32_t nanos) {
  const auto day = std::chrono::floor<days>(local);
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

std::optional<DateTime> parse_rfc2822(std::string_view text) {
  Cursor in(text);
  if (!in.skip_space_and_comments()) return std::nullopt;
  if (std::isalpha(static_cast<unsigned char>(in.peek()))) {
    if (!is_day_name(in.letters())) return std::nullopt;
    if (!in.skip_space_and_comments()) return std::nullopt;
    in.take(',');
    if (!in.skip_space_and_comments()) return std::nullopt;
  }
  const auto day = in.digits(1, 2);
  if (!day || !in.skip_space_and_comments()) return std::nullopt;
  const auto month = month_number(in.letters());
  if (!month || !in.skip_space_and_comments()) return std::nullopt;
  std::size_t year_digits = 0;
  auto year = in.digits(2, 4, &year_digits);
  if (!year || !in.skip_space_and_comments()) return std::nullopt;
  if (year_digits == 2) *year += *year < 50 ? 2000 : 1900;
  if (year_digits == 3) *year += 1900;

  const auto hour = in.digits(1, 2);
  if (!hour || !in.take(':')) return std::nullopt;
  const auto minute = in.digits(2, 2);
  if (!minute) return std::nullopt;
  int second = 0;
  if (in.take(':')) {
    const auto s = in.digits(2, 2);
    if (!s) return std::nullopt;
    second = *s;
  }
  if (!in.skip_space_and_comments()) return std::nullopt;

  int offset = 0;
  if (in.peek() == '+' || in.peek() == '-') {
    const auto numeric = numeric_offset(in);
    if (!numeric) return std::nullopt;
    offset = *numeric;
  } else if (std::isalpha(static_cast<unsigned char>(in.peek()))) {
    offset = named_zone_offset(in.letters());
  }
  if (!in.skip_space_and_comments() || !in.done()) return std::nullopt;
  return make_date_time(*year, *month, *day, *hour, *minute, second, 0, offset);
}

std::optional<DateTime> parse_rfc3339(std::string_view text) {
  Cursor in(text);
  const auto year = in.digits(4, 4);
  if (!year || !in.take('-')) return std::nullopt;
  const auto month = in.digits(2, 2);
  if (!month || !in.take('-')) return std::nullopt;
  const auto day = in.digits(2, 2);
  if (!day) return std::nullopt;
  if (in.done()) return make_date_time(*year, *month, *day, 0, 0, 0, 0, 0);
  if (!in.take('T') && !in.take('t') && !in.take(' ')) return std::nullopt;

  const auto hour = in.digits(2, 2);
  if (!hour || !in.take(':')) return std::nullopt;
  const auto minute = in.digits(2, 2);
  if (!minute) return std::nullopt;
  int second = 0;
  std::uint32_t nanos = 0;
  if (in.take(':')) {
    const auto s = in.digits(2, 2);
    if (!s) return std::nullopt;
    second = *s;
    if (in.take('.')) {
      // Digits beyond the ninth are below a nanosecond and are dropped.
      std::size_t count = 0;
      const auto fraction = in.digits(1, 9, &count);
      if (!fraction) return std::nullopt;
      nanos = static_cast<std::uint32_t>(*fraction);
      for (std::size_t i = count; i < 9; ++i) nanos *= 10;
      while (std::isdigit(static_cast<unsigned char>(in.peek()))) in.take(in.peek());
    }
  }

  int offset = 0;
  if (in.take('Z') || in.take('z')) {
    offset = 0;
  } else if (!in.done()) {
    const auto numeric = numeric_offset(in);
    if (!numeric) return std::nullopt;
    offset = *numeric;
  }
  if (!in.done()) return std::nullopt;
  return make_date_time(*year, *month, *day, *hour, *minute, second, nanos, offset);
}

std::optional<DateTime> parse_feed_date(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  if (auto date = parse_rfc2822(text)) return date;
  return parse_rfc3339(text);
}

DateTime now_utc() {
  const auto now =
      std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
  const auto whole = std::chrono::floor<seconds>(now);
  return DateTime{whole, static_cast<std::uint32_t>((now - whole).count()), 0};
}

void append_rfc3339_utc(std::string& out, const DateTime& time) {
  char buffer[40];
  char* end = put_local(buffer, time.utc, time.nanos);
  *end++ = 'Z';
  out.append(buffer, end);
}

void append_rfc3339_local(std::string& out, const DateTime& time) {
  char buffer[48];
  char* end = put_local(buffer, time.utc + minutes(time.offset_minutes), time.nanos);
  const int offset = time.offset_minutes;
  *end++ = offset < 0 ? '-' : '+';
  const unsigned magnitude = static_cast<unsigned>(offset < 0 ? -offset : offset);
  end = put_digits(end, magnitude / 60, 2);
  *end++ = ':';
  end = put_digits(end, magnitude % 60, 2);
  out.append(buffer, end);
}

}  // namespace tavrin::feeds
