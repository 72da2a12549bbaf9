#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "common/reply.h"

namespace tavrin::feeds {

// fetch_rss_feed's error when the address answered, but not with RSS or Atom.
// The page tells this case apart by the text (ui/src/model/hostContract.ts),
// so it must not change alone.
inline constexpr std::string_view kNotAFeedError = "Unable to parse feed as RSS or Atom";

// Knobs tests turn; the app always uses the defaults.
struct FetchFeedOptions {
  std::chrono::milliseconds deadline{std::chrono::seconds(30)};
  std::optional<std::string> ca_pem;  // test root authority instead of the built-in roots
};

// The fetch_rss_feed command: downloads `url`, reads it as RSS or else Atom and
// answers a JSON array of FeedItem records (each carrying `feed_id`), or one of
// the command's error strings. Never waits on the network; `reply` follows
// the rule in common/reply.h.
void fetch_rss_feed(std::string url, std::string feed_id, common::Reply reply,
                    const FetchFeedOptions& options = {});

}  // namespace tavrin::feeds
