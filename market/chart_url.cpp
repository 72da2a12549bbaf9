#include "market/chart_url.h"

namespace tavrin::market {
namespace {

enum class Part { kPath, kQuery };

// The URL Standard's sets: the query set is C0 controls, space, '"', '#', '<',
// '>' and everything above '~'; the query of an http(s) URL adds '\'', and a
// path adds '?', '^', '`', '{' and '}' to the query set instead.
bool needs_encoding(unsigned char c, Part part) {
  if (c < 0x20 || c > 0x7e) return true;
  switch (c) {
    case ' ':
    case '"':
    case '#':
    case '<':
    case '>':
      return true;
    case '\'':
      return part == Part::kQuery;
    case '?':
    case '^':
    case '`':
    case '{':
    case '}':
      return part == Part::kPath;
    default:
      return false;
  }
}

void append_encoded(std::string& out, std::string_view text, Part part) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // A URL parser drops these wherever they stand.
    if (c == '\t' || c == '\n' || c == '\r') continue;
    if (part == Part::kPath && c == '\\') {
      out += '/';
    } else if (needs_encoding(c, part)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    } else {
      out += ch;
    }
  }
}

}  // namespace

std::string chart_request_url(std::string_view base, std::string_view symbol,
                              std::string_view interval, std::string_view range) {
  std::string url(base);
  url += '/';
  append_encoded(url, symbol, Part::kPath);
  url += "?symbol=";
  append_encoded(url, symbol, Part::kQuery);
  url += "&interval=";
  append_encoded(url, interval, Part::kQuery);
  url += "&range=";
  append_encoded(url, range, Part::kQuery);
  url += "&events=div|split|capitalGains";
  return url;
}

}  // namespace tavrin::market
