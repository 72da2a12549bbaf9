#include "feeds/fetch_command.h"

#include <new>

#include "feeds/feed_client.h"
#include "feeds/feed_document.h"
#include "feeds/feed_item_json.h"
#include "net/charset.h"
#include "net/http_client.h"

namespace tavrin::feeds {
namespace {

// Runs on the worker that receives the response: decoding, reading and
// mapping stay in the same task.
common::CommandResult answer(net::HttpResult result, std::string_view feed_id,
                             RandomSource random) {
  if (!result) {
    const bool in_body = result.error().phase == net::HttpError::Phase::kBody;
    return std::unexpected((in_body ? "Failed to read feed content: " : "Failed to fetch feed: ") +
                           result.error().description);
  }
  // A body that arrived whole may still be too large to turn into text and
  // records; that fails this call, not the worker every call shares.
  try {
    std::string text = net::decode_body_text(result->content_type, result->body);
    std::string().swap(result->body);  // the bytes are not needed once decoded
    // Relative links in the feed mean the address that answered.
    auto records = read_feed_items(text, feed_id, random, result->url);
    if (!records) return std::unexpected(std::string(kNotAFeedError));
    return to_json(*records);
  } catch (const std::bad_alloc&) {
    return std::unexpected(std::string("Failed to read feed content: out of memory"));
  }
}

}  // namespace

void fetch_rss_feed(std::string url, std::string feed_id, common::Reply reply,
                    const FetchFeedOptions& options) {
  auto client = make_feed_client(options);
  if (!client) return reply(std::unexpected("Failed to create HTTP client: " + client.error()));
  // The request runs on after this call drops the client; the client's
  // connections close when the request has finished.
  (*client)->get(
      net::HttpRequest{.url = std::move(url),
                       .deadline = options.deadline,
                       .body_limit = {.max_bytes = options.max_feed_bytes}},
      [feed_id = std::move(feed_id), random = options.random, reply = std::move(reply)](
          net::HttpResult result) { reply(answer(std::move(result), feed_id, random)); });
}

}  // namespace tavrin::feeds
