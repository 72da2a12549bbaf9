/*
 * Helpers for the feeds a page advertises: feed_media_type and is_alternate_rel test a link's type
 * and rel, add_feed_link appends a link while keeping addresses unique, and to_json writes the
 * list as an array of objects through write_link_keys.
 */
#include "feeds/feed_link.h"

#include <algorithm>

#include "common/ascii.h"

namespace tavrin::feeds {

std::optional<std::string> feed_media_type(std::string_view type) {
  // With no ";", find gives npos and substr keeps the whole value, so " Application/Atom+XML;
  // charset=utf-8" and "application/atom+xml" both yield "application/atom+xml".
  std::string essence =
      common::ascii_lowercase(common::trim(type.substr(0, type.find(';')), common::kHtmlSpace));
  if (essence == "application/rss+xml" || essence == "application/atom+xml") return essence;
  return std::nullopt;
}

bool is_alternate_rel(std::string_view rel) {
  for (rel = common::trim_start(rel, common::kHtmlSpace); !rel.empty();
       rel = common::trim_start(rel, common::kHtmlSpace)) {
    // For the last token find_first_of gives npos, which min clamps to the size so the whole rest
    // is compared and then removed.
    const size_t end = std::min(rel.find_first_of(common::kHtmlSpace), rel.size());
    if (common::ascii_iequals(rel.substr(0, end), "alternate")) return true;
    rel.remove_prefix(end);
  }
  return false;
}

void add_feed_link(std::vector<FeedLink>& links, FeedLink link) {
  // Only the address is compared, so the first link with an address keeps its title and type.
  if (std::ranges::find(links, link.url, &FeedLink::url) != links.end()) return;
  links.push_back(std::move(link));
}

void write_link_keys(common::JsonWriter& json, const FeedLink& link) {
  json.key("title").string(link.title);
  json.key("url").string(link.url);
  json.key("type").string(link.type);
}

std::string to_json(const std::vector<FeedLink>& links) {
  common::JsonWriter json;
  json.begin_array();
  for (const FeedLink& link : links) {
    json.begin_object();
    write_link_keys(json, link);
    json.end_object();
  }
  json.end_array();
  return std::move(json).take();
}

}  // namespace tavrin::feeds
