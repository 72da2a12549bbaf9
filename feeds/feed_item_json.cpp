#include "feeds/feed_item_json.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace tavrin::feeds {
namespace {

// Bytes that JSON strings cannot hold as they are: quote, backslash and
// control characters.
constexpr auto kNeedsEscape = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = true;
  table['"'] = true;
  table['\\'] = true;
  return table;
}();

// Whether any of the eight bytes in `word` needs an escape. Most text needs
// none, so it is checked a word at a time (bit tricks from "Bit Twiddling
// Hacks": a byte is zero, or below n, exactly when its high bit survives).
bool word_needs_escape(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  const auto has_zero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  const std::uint64_t below_space = (word - kOnes * 0x20) & ~word & kHighs;
  return (below_space | has_zero(word ^ (kOnes * '"')) | has_zero(word ^ (kOnes * '\\'))) != 0;
}

void append_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t run = 0;  // start of the plain characters not yet copied
  std::size_t i = 0;
  while (i < text.size()) {
    if (i + 8 <= text.size()) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      if (!word_needs_escape(word)) {
        i += 8;
        continue;
      }
    }
    const auto c = static_cast<unsigned char>(text[i++]);
    if (!kNeedsEscape[c]) continue;
    out.append(text, run, i - 1 - run);
    run = i;
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\f':
        out.append("\\f");
        break;
      default:
        out.append("\\u00");
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0x0f]);
    }
  }
  out.append(text, run, text.size() - run);
  out.push_back('"');
}

void append_optional(std::string& out, const std::optional<std::string>& text) {
  if (text) {
    append_string(out, *text);
  } else {
    out.append("null");
  }
}

std::size_t estimated_size(const std::vector<FeedItem>& items) {
  std::size_t size = 2;
  for (const FeedItem& item : items) {
    size += 260 + item.feed_id.size() + item.title.size() + item.link.size();
    for (const auto* text :
         {&item.description, &item.content, &item.author, &item.pub_date_raw, &item.thumbnail}) {
      if (*text) size += (*text)->size();
    }
  }
  return size;
}

}  // namespace

std::string to_json(const std::vector<FeedItem>& items) {
  std::string out;
  out.reserve(estimated_size(items));
  out.push_back('[');
  for (const FeedItem& item : items) {
    if (out.size() > 1) out.push_back(',');
    out.append("{\"id\":");
    append_string(out, item.id);
    out.append(",\"feedId\":");
    append_string(out, item.feed_id);
    out.append(",\"title\":");
    append_string(out, item.title);
    out.append(",\"link\":");
    append_string(out, item.link);
    out.append(",\"description\":");
    append_optional(out, item.description);
    out.append(",\"content\":");
    append_optional(out, item.content);
    out.append(",\"author\":");
    append_optional(out, item.author);
    out.append(",\"pubDate\":\"");
    append_rfc3339_utc(out, item.pub_date);
    out.append("\",\"pubDateRaw\":");
    append_optional(out, item.pub_date_raw);
    out.append(",\"thumbnail\":");
    append_optional(out, item.thumbnail);
    out.append(item.read ? ",\"read\":true}" : ",\"read\":false}");
  }
  out.push_back(']');
  return out;
}

}  // namespace tavrin::feeds
