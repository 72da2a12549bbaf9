#include "feeds/discover_command.h"

#include "feeds/atom_reader.h"
#include "feeds/feed_client.h"
#include "feeds/html_head.h"
#include "feeds/link_header.h"
#include "feeds/rss_reader.h"
#include "net/charset.h"
#include "net/encoding_labels.h"
#include "net/text_decoders.h"

namespace tavrin::feeds {
namespace {

bool starts_with_bom(std::string_view body) {
  return body.starts_with("\xEF\xBB\xBF") || body.starts_with("\xFE\xFF") ||
         body.starts_with("\xFF\xFE");
}

// The page's head, read from text decoded as browsers do: the Content-Type
// charset or a byte-order mark first, else the page's own meta declaration.
// A meta naming UTF-16 means UTF-8, since the bytes already read as ASCII.
HtmlHead read_page_head(const net::HttpResponse& response, const net::Url& page_url) {
  HtmlHead head =
      read_html_head(net::decode_body_text(response.content_type, response.body), page_url);
  if (!head.charset || net::charset_parameter(response.content_type) ||
      starts_with_bom(response.body)) {
    return head;
  }
  const auto declared = net::encoding_for_label(*head.charset);
  if (!declared || *declared == net::Encoding::kUtf8 || *declared == net::Encoding::kUtf16Le ||
      *declared == net::Encoding::kUtf16Be) {
    return head;
  }
  return read_html_head(net::decode_text(*declared, response.body), page_url);
}

// The page itself read as a feed, RSS first as fetch_rss_feed reads it,
// titled by the feed's own title.
std::optional<FeedLink> own_feed(std::string_view text, const std::string& requested) {
  if (auto channel = read_rss_channel(text)) {
    return FeedLink{channel->title.value_or(""), requested, "application/rss+xml"};
  }
  if (auto feed = read_atom_feed(text)) {
    return FeedLink{std::move(feed->title), requested, "application/atom+xml"};
  }
  return std::nullopt;
}

common::CommandResult answer(const std::string& requested, net::HttpResult result) {
  if (!result) {
    const bool in_body = result.error().phase == net::HttpError::Phase::kBody;
    return std::unexpected((in_body ? "Failed to read page content: " : "Failed to fetch page: ") +
                           result.error().description);
  }
  if (auto feed = own_feed(net::decode_body_text(result->content_type, result->body), requested)) {
    return to_json({std::move(*feed)});
  }
  // The address the client answered from always parses: it was requested.
  const auto page_url = net::Url::parse(result->url);
  if (!page_url) return to_json({});
  std::vector<FeedLink> feeds = read_page_head(*result, *page_url).feeds;
  for (FeedLink& link : link_header_feeds(result->links, *page_url)) {
    add_feed_link(feeds, std::move(link));
  }
  return to_json(feeds);
}

}  // namespace

void discover_feeds(std::string url, common::Reply reply, const FetchFeedOptions& options) {
  auto client = make_feed_client(options);
  if (!client) return reply(std::unexpected("Failed to create HTTP client: " + client.error()));
  (*client)->get(net::HttpRequest{url, options.deadline},
                 [requested = url, reply = std::move(reply)](net::HttpResult result) {
                   reply(answer(requested, std::move(result)));
                 });
}

}  // namespace tavrin::feeds
