#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// ASCII-only character tests, case folding and trimming for protocol and
// file-format text (header names, media types, labels, schemes, date words,
// HTML attributes, file name patterns). Never locale-dependent: bytes above
// 0x7F are never letters or blanks here.

namespace tavrin::common {

constexpr bool is_ascii_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

// The value of the hexadecimal digit `c` (either case), or -1 for any other
// character.
constexpr int hex_digit_value(char c) {
  if (is_ascii_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string ascii_lowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

// Equal but for ASCII case.
constexpr bool ascii_iequals(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

// A character of an HTTP token (header names, media type parts).
constexpr bool is_token_char(char c) {
  constexpr std::string_view kExtra = "!#$%&'*+-.^_`|~";
  return is_ascii_alpha(c) || is_ascii_digit(c) || kExtra.find(c) != std::string_view::npos;
}

constexpr bool is_token(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, is_token_char);
}

// The blanks each format trims; they differ, and a reader must keep to its own.
inline constexpr std::string_view kSpaceTab = " \t";          // list separators (no_proxy, Link)
inline constexpr std::string_view kSpaceTabCrLf = " \t\r\n";  // XML's white space, header lines
inline constexpr std::string_view kHtmlSpace = " \t\n\f\r";   // HTML's ASCII whitespace

// Whether `c` is one of `blanks` (one of the sets above).
constexpr bool is_blank(char c, std::string_view blanks) {
  return blanks.find(c) != std::string_view::npos;
}

// `text` without the characters of `blanks` at its start. The result is a
// view into `text` even when empty.
constexpr std::string_view trim_start(std::string_view text, std::string_view blanks) {
  text.remove_prefix(std::min(text.find_first_not_of(blanks), text.size()));
  return text;
}

// `text` without the characters of `blanks` at either end; a view into
// `text`, like trim_start's.
constexpr std::string_view trim(std::string_view text, std::string_view blanks) {
  text = trim_start(text, blanks);
  return text.substr(0, text.find_last_not_of(blanks) + 1);
}

}  // namespace tavrin::common
