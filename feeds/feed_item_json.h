#pragma once

#include <string>
#include <vector>

#include "common/json_writer.h"
#include "feeds/feed_item.h"

namespace tavrin::feeds {

// The records as one JSON array into `json`: each an object with the eleven
// keys in record order, absent optional values as null, `read` as false,
// dates as RFC 3339 in UTC.
void write_items(common::JsonWriter& json, const std::vector<FeedItem>& items);

// write_items' array alone, as fetch_rss_feed answers it.
std::string to_json(const std::vector<FeedItem>& items);

}  // namespace tavrin::feeds
