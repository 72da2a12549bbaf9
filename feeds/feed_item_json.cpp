/*
 * Writes FeedItem records through common::JsonWriter as an array of objects with a fixed key
 * order. The writer's buffer is reserved first from a size estimate. to_json wraps write_items
 * with a fresh writer and returns its text.
 */
#include "feeds/feed_item_json.h"

namespace tavrin::feeds {
namespace {

// Room for the records' text, so that a large feed's answer grows in one step.
std::size_t estimated_size(const std::vector<FeedItem>& items) {
  // The 2 covers the brackets; each record adds a fixed 260 bytes plus its text lengths. For
  // example, one record with a 6-byte feed id, a 5-byte title, an empty link and no optional texts
  // gives 2 + 260 + 11 = 273. Escapes can make the output longer, since reserve only sizes the
  // buffer.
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

void write_items(common::JsonWriter& json, const std::vector<FeedItem>& items) {
  json.reserve(estimated_size(items));
  json.begin_array();
  for (const FeedItem& item : items) {
    json.begin_object();
    json.key("id").string(item.id);
    json.key("feedId").string(item.feed_id);
    json.key("title").string(item.title);
    json.key("link").string(item.link);
    json.key("description").optional_string(item.description);
    json.key("content").optional_string(item.content);
    json.key("author").optional_string(item.author);
    // Only the UTC instant is written; the original offset survives only in pubDateRaw.
    json.key("pubDate").utc_time(item.pub_date.utc, item.pub_date.nanos);
    json.key("pubDateRaw").optional_string(item.pub_date_raw);
    json.key("thumbnail").optional_string(item.thumbnail);
    json.key("read").boolean(item.read);
    json.end_object();
  }
  json.end_array();
}

std::string to_json(const std::vector<FeedItem>& items) {
  common::JsonWriter json;
  write_items(json, items);
  return std::move(json).take();
}

}  // namespace tavrin::feeds
