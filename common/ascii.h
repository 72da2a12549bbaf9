#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// ASCII-only character tests and case folding for protocol text (header
// names, media types, labels, schemes, date words). Never locale-dependent:
// bytes above 0x7F are never letters here.

namespace tavrin::common {

constexpr bool is_ascii_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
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

}  // namespace tavrin::common
