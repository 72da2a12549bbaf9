#include "feeds/discover_command.h"

#include "common/json_writer.h"
#include "feeds/feed_client.h"
#include "feeds/feed_document.h"
#include "feeds/feed_item_json.h"
#include "feeds/html_head.h"
#include "feeds/link_header.h"
#include "net/address_class.h"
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

// Whether `url` is written to lead into the user's own network (an address
// or localhost name that is not public).
bool leads_inside(const std::string& url, const net::AddressClassifier& classify) {
  const auto parsed = net::Url::parse(url);
  const auto written = parsed ? net::host_address_class(parsed->host(), classify) : std::nullopt;
  return written && *written != net::AddressClass::kPublic;
}

// The page itself as the one feed found, titled by its own title; with a
// feed id, its entries follow under "items", written as fetch_rss_feed
// writes them.
std::string own_feed_json(const std::string& requested, FeedDocument document, bool with_items) {
  common::JsonWriter json;
  json.begin_array().begin_object();
  write_link_keys(json, FeedLink{std::move(document.title), requested, std::move(document.type)});
  if (with_items) {
    json.key("items");
    write_items(json, document.items);
  }
  json.end_object().end_array();
  return std::move(json).take();
}

common::CommandResult answer(const std::string& requested, net::HttpResult result,
                             const net::AddressClassifier& classify,
                             const std::optional<std::string>& feed_id, RandomSource random) {
  if (!result) {
    const bool in_body = result.error().phase == net::HttpError::Phase::kBody;
    return std::unexpected((in_body ? "Failed to read page content: " : "Failed to fetch page: ") +
                           result.error().description);
  }
  // One reading gives the title and the entries; relative links in the feed
  // mean the address that answered.
  const std::string text = net::decode_body_text(result->content_type, result->body);
  if (auto document = read_feed_document(text, feed_id.value_or(""), random, result->url)) {
    return own_feed_json(requested, std::move(*document), feed_id.has_value());
  }
  // The address the client answered from always parses: it was requested.
  const auto page_url = net::Url::parse(result->url);
  if (!page_url) return to_json(std::vector<FeedLink>{});
  std::vector<FeedLink> feeds = read_page_head(*result, *page_url).feeds;
  for (FeedLink& link : link_header_feeds(result->links, *page_url)) {
    add_feed_link(feeds, std::move(link));
  }
  // A page from outside may not point the user's feeds into their own
  // network; one from inside it may (an intranet's feeds are real).
  if (result->from_public_address) {
    std::erase_if(feeds, [&](const FeedLink& link) { return leads_inside(link.url, classify); });
  }
  return to_json(feeds);
}

}  // namespace

void discover_feeds(std::string url, common::Reply reply, const FetchFeedOptions& options,
                    std::optional<std::string> feed_id) {
  auto client = make_feed_client(options);
  if (!client) return reply(std::unexpected("Failed to create HTTP client: " + client.error()));
  // A feed's entries are wanted whole; a page's head is at its start.
  const std::size_t limit = feed_id ? options.max_feed_bytes : kMaxPageBytes;
  (*client)->get(
      net::HttpRequest{.url = url,
                       .deadline = options.deadline,
                       .body_limit = {.max_bytes = limit, .cut = true}},
      [requested = url, classify = options.address_classifier, feed_id = std::move(feed_id),
       random = options.random, reply = std::move(reply)](net::HttpResult result) {
        reply(answer(requested, std::move(result), classify, feed_id, random));
      });
}

}  // namespace tavrin::feeds
