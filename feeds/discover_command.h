#pragma once

#include <string>

#include "common/reply.h"
#include "feeds/fetch_command.h"

namespace tavrin::feeds {

// The discover_feeds command: downloads the page at `url` with the same client
// settings as fetch_rss_feed and answers a JSON array of {title, url, type},
// the feeds the page advertises (head links first, then its Link headers); a
// page that is itself an RSS or Atom document answers itself alone, titled by
// its own title (the RSS channel's or the Atom feed's, empty when none). An
// empty array when there are none. Fails with "Failed to create HTTP client: ",
// "Failed to fetch page: " or "Failed to read page content: " and the client's
// description. Returns at once; `reply` follows the rule in common/reply.h.
void discover_feeds(std::string url, common::Reply reply, const FetchFeedOptions& options = {});

}  // namespace tavrin::feeds
