#include "feeds/feed_link.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace tavrin::feeds {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), ascii_lower);
  return out;
}

}  // namespace

std::optional<std::string> feed_media_type(std::string_view type) {
  std::string essence = lower(trim(type.substr(0, type.find(';'))));
  if (essence == "application/rss+xml" || essence == "application/atom+xml") return essence;
  return std::nullopt;
}

bool is_alternate_rel(std::string_view rel) {
  while (!rel.empty()) {
    while (!rel.empty() && is_blank(rel.front())) rel.remove_prefix(1);
    const size_t end = std::ranges::find_if(rel, is_blank) - rel.begin();
    if (lower(rel.substr(0, end)) == "alternate") return true;
    rel.remove_prefix(end);
  }
  return false;
}

void add_feed_link(std::vector<FeedLink>& links, FeedLink link) {
  if (std::ranges::find(links, link.url, &FeedLink::url) != links.end()) return;
  links.push_back(std::move(link));
}

std::string to_json(const std::vector<FeedLink>& links) {
  nlohmann::json array = nlohmann::json::array();
  for (const FeedLink& link : links) {
    array.push_back({{"title", link.title}, {"url", link.url}, {"type", link.type}});
  }
  // Titles come from outside: a byte sequence that is not UTF-8 is replaced,
  // never a reason to fail.
  return array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tavrin::feeds
