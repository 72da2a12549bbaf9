#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "market/chart_response.h"
#include "market/quote_service_error.h"
#include "net/http_client.h"

namespace tavrin::market {

// The largest chart answer read. A month of daily bars is a few kilobytes;
// anything far larger is not a chart worth holding in memory.
inline constexpr std::size_t kMaxChartBytes = 8 << 20;

// Talks to the chart service: one GET per chart, HTTP/1.1 only, with exactly
// a browser user-agent and "accept: */*". Owns one HTTP client, so the
// requests of one client may share a connection; create one per command call.
// The client sets no time limit of its own: the caller passes each request's.
class QuoteServiceClient {
 public:
  // A failed fetch. `timed_out` means the caller's deadline passed first and
  // the request was abandoned; `error` is then kTransportFailure.
  struct Failure {
    QuoteServiceError error;
    bool timed_out = false;
  };
  using Result = std::expected<ChartResponse, Failure>;

  // `base_url` is the chart endpoint, ending in /v8/finance/chart. `ca_pem`
  // replaces the built-in roots (tests only). `proxies`: the environment's
  // proxy variables, as the app read them at start-up. Fails with
  // kTransportFailure.
  static std::expected<QuoteServiceClient, QuoteServiceError> create(
      std::string base_url, std::optional<std::string> ca_pem, net::ProxyEnvironment proxies = {});

  // Fetches one chart. Only a 200 answer whose body is a chart document
  // succeeds; a body over kMaxChartBytes is a kTransportFailure. A zero deadline means none.
  // Returns at once; `done` runs exactly once on a runtime worker.
  void fetch_chart(std::string_view symbol, std::string_view interval, std::string_view range,
                   std::chrono::milliseconds deadline, std::function<void(Result)> done) const;

 private:
  QuoteServiceClient(std::shared_ptr<net::HttpClient> http, std::string base_url)
      : http_(std::move(http)), base_url_(std::move(base_url)) {}

  std::shared_ptr<net::HttpClient> http_;
  std::string base_url_;
};

}  // namespace tavrin::market
