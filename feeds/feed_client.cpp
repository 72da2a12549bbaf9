/*
 * Builds the HTTP client shared by the feed commands. Headers, the redirect limit and the protocol
 * choice are fixed here. The certificate, address-classifier, resolver and proxy settings pass
 * through unchanged from FetchFeedOptions.
 */
#include "feeds/feed_client.h"

namespace tavrin::feeds {
namespace {

constexpr const char* kUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/120.0.0.0 Safari/537.36";
constexpr int kMaxRedirects = 9;

}  // namespace

std::expected<std::shared_ptr<net::HttpClient>, std::string> make_feed_client(
    const FetchFeedOptions& options) {
  // http1_only set to false lets HTTP/2 be negotiated. Each call creates a new client; none is
  // cached here.
  return net::HttpClient::create(net::HttpClientOptions{
      .headers = {{"User-Agent", kUserAgent}, {"Accept", "*/*"}},
      .max_redirects = kMaxRedirects,
      .http1_only = false,
      .ca_pem = options.ca_pem,
      .address_classifier = options.address_classifier,
      .resolve = options.resolve,
      .proxy_environment = options.proxy_environment,
  });
}

}  // namespace tavrin::feeds
