#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "feeds/atom_reader.h"
#include "feeds/dates.h"
#include "feeds/rss_reader.h"
#include "feeds/uuid.h"

namespace tavrin::feeds {

// One entry of a feed as the page receives it; fields in the order they are
// written out. Optional fields are written as null when absent.
struct FeedItem {
  std::string id;       // a new random UUID for every record of every call
  std::string feed_id;  // the feedId argument, unchanged
  std::string title;
  std::string link;  // empty when the entry has none
  std::optional<std::string> description;
  std::optional<std::string> content;
  std::optional<std::string> author;
  DateTime pub_date;  // an instant; written in UTC
  std::optional<std::string> pub_date_raw;
  std::optional<std::string> thumbnail;
  bool read = false;
};

// Neither mapping can fail: every field has a fallback. Texts are passed on
// as the feed has them (no markup stripped); addresses as the readers
// resolved them. Each record's id is a new UUID drawn from `random`.

// RSS: "Untitled" without a title; the pubDate read as RFC 2822, else RFC
// 3339, else the current time (pubDateRaw keeps the text either way); the
// enclosure as thumbnail when its address contains ".jpg", ".png" or ".jpeg".
FeedItem map_rss_item(RssItem item, std::string_view feed_id, RandomSource random);

// Atom: link is the first link whatever its rel; description is the summary,
// else the content; pubDateRaw is `updated` in its own offset; the thumbnail
// is the first link whose type begins with "image/".
FeedItem map_atom_entry(AtomEntry entry, std::string_view feed_id, RandomSource random);

}  // namespace tavrin::feeds
