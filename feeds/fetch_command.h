#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/reply.h"
#include "feeds/uuid.h"
#include "net/address_class.h"
#include "net/proxy_choice.h"

namespace tavrin::feeds {

// fetch_rss_feed's error when the address answered, but not with RSS or Atom.
// The page tells this case apart by the text (ui/src/model/hostContract.ts),
// so it must not change alone.
inline constexpr std::string_view kNotAFeedError = "Unable to parse feed as RSS or Atom";

// The largest feed read: a podcast feed with thousands of episodes is a few
// megabytes, and a larger body would be held several times over in memory
// (bytes, text, records, the page's copy).
inline constexpr std::size_t kMaxFeedBytes = 64 << 20;
// Of a page searched for the feeds it advertises, only its start is read
// (its head is there); the rest is not even downloaded.
inline constexpr std::size_t kMaxPageBytes = 2 << 20;

// Knobs tests turn, which the app leaves at their defaults, and what the host
// hands every feed command: the random source of record ids and the proxy
// variables it read at start-up.
struct FetchFeedOptions {
  std::chrono::milliseconds deadline{std::chrono::seconds(30)};
  std::optional<std::string> ca_pem = std::nullopt;  // test root authority, not the built-in roots
  std::size_t max_feed_bytes = kMaxFeedBytes;
  // Which addresses count as public (net/address_guard.h); tests on loopback
  // swap it.
  net::AddressClassifier address_classifier = net::classify_address;
  std::vector<std::string> resolve =
      {};  // host names answered without DNS (net::HttpClientOptions)
  // Where record ids draw their bytes (host/platform/system_random.h in the
  // app); required by every call that answers records.
  RandomSource random = nullptr;
  // The environment's proxy variables, read once at start-up.
  net::ProxyEnvironment proxy_environment = {};
};

// The fetch_rss_feed command: downloads `url`, reads it as RSS or else Atom and
// answers a JSON array of FeedItem records (each carrying `feed_id`), or one of
// the command's error strings. Never waits on the network; `reply` follows
// the rule in common/reply.h.
void fetch_rss_feed(std::string url, std::string feed_id, common::Reply reply,
                    const FetchFeedOptions& options = {});

}  // namespace tavrin::feeds
