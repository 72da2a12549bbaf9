#include "feeds/fetch_command.h"

#include "net/runtime.h"

namespace tavrin::feeds {

// Placeholder until the HTTP client and the readers land.
void fetch_rss_feed(std::string, std::string, Reply reply, const FetchFeedOptions&) {
  net::runtime().spawn([reply = std::move(reply)] {
    reply(std::unexpected(std::string("Unable to parse feed as RSS or Atom")));
  });
}

}  // namespace tavrin::feeds
