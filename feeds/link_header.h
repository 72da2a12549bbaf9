#pragma once

#include <string>
#include <vector>

#include "feeds/feed_link.h"
#include "net/url.h"

namespace tavrin::feeds {

// Feeds advertised in HTTP Link header values (RFC 8288), in order: links
// whose rel holds "alternate" and whose type is RSS or Atom, their targets
// resolved against `page_url`. The title comes from title* (RFC 8187, UTF-8)
// when present, else from title. Malformed links are skipped, the others
// still read; targets that do not resolve to http(s) are left out, and so are
// repeats of an address. Pure; safe on untrusted text.
std::vector<FeedLink> link_header_feeds(const std::vector<std::string>& values,
                                        const net::Url& page_url);

}  // namespace tavrin::feeds
