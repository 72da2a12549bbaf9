#pragma once

#include <string>
#include <vector>

#include "feeds/feed_item.h"

namespace tavrin::feeds {

// The records as one JSON array: each an object with the eleven keys in
// record order, absent optional values as null, `read` as false, dates as
// RFC 3339 in UTC. Texts must be UTF-8 (the readers only produce UTF-8).
std::string to_json(const std::vector<FeedItem>& items);

}  // namespace tavrin::feeds
