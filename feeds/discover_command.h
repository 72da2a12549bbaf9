#pragma once

#include <optional>
#include <string>

#include "common/reply.h"
#include "feeds/fetch_command.h"

namespace tavrin::feeds {

// The discover_feeds command: downloads the page at `url` with the same client
// settings as fetch_rss_feed and answers a JSON array of {title, url, type},
// the feeds the page advertises (head links first, then its Link headers); a
// page that is itself an RSS or Atom document answers itself alone, titled by
// its own title (the RSS channel's or the Atom feed's, empty when none). An
// empty array when there are none. Only the first kMaxPageBytes of the page
// are downloaded. A page served from a public address may not advertise
// addresses in the user's own network: such links are left out. Fails only
// when there is no page to read, with "Failed to create HTTP client: ",
// "Failed to fetch page: " or "Failed to read page content: " and the
// client's description: a page that answered is never a failure, whatever
// it holds. Returns at once; `reply` follows the rule in common/reply.h.
//
// Asked with the id of a feed record (`feed_id`), a page that is itself a
// feed also answers its entries, under "items" in its own object, as
// fetch_rss_feed answers them for that id (the title and the entries come
// from one reading): checking a new feed's address is then also its first
// data, and one call answers all the feed dialog asks. The page is then read
// up to the feed limit (`options.max_feed_bytes`) rather than
// kMaxPageBytes, still cut there.
void discover_feeds(std::string url, common::Reply reply, const FetchFeedOptions& options = {},
                    std::optional<std::string> feed_id = std::nullopt);

}  // namespace tavrin::feeds
