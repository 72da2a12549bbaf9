#include "feeds/article_command.h"

#include <optional>
#include <string>
#include <string_view>

#include "common/ascii.h"
#include "common/json_writer.h"
#include "feeds/feed_client.h"
#include "feeds/html_charset.h"
#include "net/http_client.h"
#include "net/url.h"

namespace tavrin::feeds {
namespace {

// The media type of a Content-Type value ("type/subtype", lower case),
// without its parameters; nullopt when it is not one, or too long to show.
std::optional<std::string> media_type(std::string_view content_type) {
  const std::string_view essence =
      common::trim(content_type.substr(0, content_type.find(';')), common::kSpaceTab);
  const std::size_t slash = essence.find('/');
  constexpr std::size_t kLongestShown = 100;
  if (slash == std::string_view::npos || essence.size() > kLongestShown ||
      !common::is_token(essence.substr(0, slash)) || !common::is_token(essence.substr(slash + 1))) {
    return std::nullopt;
  }
  return common::ascii_lowercase(essence);
}

constexpr std::string_view kNotAPage = "Failed to read article content: not a web page";

// Runs on the worker that receives the response.
common::CommandResult answer(net::HttpResult result) {
  if (!result) {
    const bool in_body = result.error().phase == net::HttpError::Phase::kBody;
    return std::unexpected(
        (in_body ? "Failed to read article content: " : "Failed to fetch article: ") +
        result.error().description);
  }
  if (result->status < 200 || result->status > 299) {
    return std::unexpected("Failed to fetch article: HTTP status " +
                           std::to_string(result->status) + " for url (" + result->url + ")");
  }
  const bool typed = !result->content_type.empty();
  if (typed) {
    const auto type = media_type(result->content_type);
    if (type != "text/html" && type != "application/xhtml+xml") {
      return std::unexpected(std::string(kNotAPage) + " (" +
                             type.value_or("unreadable Content-Type") + ")");
    }
  }
  const std::string text = decode_html(result->content_type, result->body);
  // Untyped, a page is markup from its first character on (decoding has
  // dropped a byte-order mark).
  if (!typed && !common::trim_start(text, common::kHtmlSpace).starts_with('<')) {
    return std::unexpected(std::string(kNotAPage) +
                           " (no Content-Type, and the body is not markup)");
  }
  common::JsonWriter json;
  json.begin_object().key("html").string(text).key("finalUrl").string(result->url).end_object();
  return std::move(json).take();
}

}  // namespace

void fetch_article(std::string url, common::Reply reply, const FetchArticleOptions& options) {
  // Checked here, before any client exists: no other scheme may be asked for.
  if (auto parsed = net::Url::parse(url); !parsed) {
    return reply(std::unexpected("Failed to fetch article: " + parsed.error()));
  }
  auto client = make_feed_client(options.network);
  if (!client) return reply(std::unexpected("Failed to create HTTP client: " + client.error()));
  (*client)->get(
      net::HttpRequest{.url = std::move(url),
                       .deadline = options.deadline,
                       .body_limit = {.max_bytes = kMaxArticleBytes}},
      [reply = std::move(reply)](net::HttpResult result) { reply(answer(std::move(result))); });
}

}  // namespace tavrin::feeds
