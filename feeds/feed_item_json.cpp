#include "feeds/feed_item_json.h"

#include <optional>
#include <string_view>

namespace tavrin::feeds {
namespace {

void append_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  // Copies runs of plain characters at once; only quotes, backslashes and
  // control characters need escapes.
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text, run, i - run);
    run = i + 1;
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
