#pragma once

#include <expected>
#include <memory>
#include <string>

#include "feeds/fetch_command.h"
#include "net/http_client.h"

namespace tavrin::feeds {

// The HTTP client every feed command uses: a browser's User-Agent (many sites
// turn other clients away), "Accept: */*", up to 9 redirects, HTTP/2 where
// offered. Fails with the client's description.
std::expected<std::shared_ptr<net::HttpClient>, std::string> make_feed_client(
    const FetchFeedOptions& options);

}  // namespace tavrin::feeds
