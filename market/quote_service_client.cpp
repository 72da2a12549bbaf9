/*
 * Builds the chart service client and runs its fetches. create configures one net::HttpClient with
 * two fixed headers, no redirects, HTTP/1.1 only and optional CA roots and proxies. fetch_chart
 * sends a GET to the URL from chart_request_url with the caller's deadline and a kMaxChartBytes
 * body limit. read_answer then maps the answer to a Failure or a chart before `done` receives it.
 */
#include "market/quote_service_client.h"

#include <utility>

#include "market/chart_url.h"

namespace tavrin::market {
namespace {

constexpr const char* kUserAgent =
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/122.0.0.0 Safari/537.36";

QuoteServiceClient::Result read_answer(net::HttpResult answer) {
  using Failure = QuoteServiceClient::Failure;
  if (!answer) {
    // The transport's timed_out flag is carried over, so a deadline failure can be told from other
    // network failures.
    return std::unexpected(Failure{.error = QuoteServiceError::kTransportFailure,
                                   .timed_out = answer.error().timed_out});
  }
  // Only exactly 200 passes; 201, 404 or a redirect's 3xx are all kBadStatus.
  if (answer->status != 200)
    return std::unexpected(Failure{.error = QuoteServiceError::kBadStatus});
  auto chart = read_chart_body(answer->body);
  // The parser's own error is passed on: kTransportFailure for a body that is not one JSON text,
  // kBadDocument for one without the chart layout.
  if (!chart) return std::unexpected(Failure{.error = chart.error()});
  return std::move(*chart);
}

}  // namespace

std::expected<QuoteServiceClient, QuoteServiceError> QuoteServiceClient::create(
    std::string base_url, std::optional<std::string> ca_pem, net::ProxyEnvironment proxies) {
  auto http = net::HttpClient::create(net::HttpClientOptions{
      .headers = {{"user-agent", kUserAgent}, {"accept", "*/*"}},
      // A redirect is answered as a status other than 200.
      .max_redirects = 0,
      .http1_only = true,
      .ca_pem = std::move(ca_pem),
      .proxy_environment = std::move(proxies),
  });
  // Any failure to build the HTTP client becomes kTransportFailure.
  if (!http) return std::unexpected(QuoteServiceError::kTransportFailure);
  return QuoteServiceClient(std::move(*http), std::move(base_url));
}

void QuoteServiceClient::fetch_chart(std::string_view symbol, std::string_view interval,
                                     std::string_view range, std::chrono::milliseconds deadline,
                                     std::function<void(Result)> done) const {
  // `done` is moved into the completion callback, which converts the raw answer before calling it.
  http_->get(
      net::HttpRequest{.url = chart_request_url(base_url_, symbol, interval, range),
                       .deadline = deadline,
                       .body_limit = {.max_bytes = kMaxChartBytes}},
      [done = std::move(done)](net::HttpResult answer) { done(read_answer(std::move(answer))); });
}

}  // namespace tavrin::market
