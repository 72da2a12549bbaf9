#include "feeds/fetch_command.h"

#include "feeds/feed_client.h"
#include "feeds/feed_document.h"
#include "feeds/feed_item_json.h"
#include "net/charset.h"
#include "net/http_client.h"
#include "net/runtime.h"

namespace tavrin::feeds {
namespace {

// Runs on the worker that receives the response: decoding, reading and
// mapping stay in the same task.
CommandResult answer(net::HttpResult result, std::string_view feed_id) {
  if (!result) {
    const bool in_body = result.error().phase == net::HttpError::Phase::kBody;
    return std::unexpected((in_body ? "Failed to read feed content: " : "Failed to fetch feed: ") +
                           result.error().description);
  }
  std::string text = net::decode_body_text(result->content_type, result->body);
  std::string().swap(result->body);  // the bytes are not needed once decoded
  auto records = read_feed_items(text, feed_id);
  if (!records) return std::unexpected(std::string("Unable to parse feed as RSS or Atom"));
  return to_json(*records);
}

}  // namespace

void fetch_rss_feed(std::string url, std::string feed_id, Reply reply,
                    const FetchFeedOptions& options) {
  auto client = make_feed_client(options);
  if (!client) {
    net::runtime().spawn([reply = std::move(reply), error = std::move(client.error())] {
      reply(std::unexpected("Failed to create HTTP client: " + error));
    });
    return;
  }
  // The request runs on after this call drops the client; the client's
  // connections close when the request has finished.
  (*client)->get(net::HttpRequest{std::move(url), options.deadline},
                 [feed_id = std::move(feed_id), reply = std::move(reply)](net::HttpResult result) {
                   reply(answer(std::move(result), feed_id));
                 });
}

}  // namespace tavrin::feeds
