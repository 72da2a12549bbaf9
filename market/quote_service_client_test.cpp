/*
 * Tests QuoteServiceClient against FakeChartService, a local HTTP server that records each request
 * and answers through a handler. fetch creates a fresh client for every call and waits on a
 * promise until `done` runs. The tests check the exact request target, version and headers, which
 * statuses and bodies are accepted, the body size limit at its boundary, and a service that is no
 * longer listening.
 */
#include "market/quote_service_client.h"

#include <future>
#include <memory>

#include <gtest/gtest.h>

#include "market/chart_testdata.h"
#include "market/fake_chart_service.h"

namespace tavrin::market {
namespace {

using testing::FakeChartService;

QuoteServiceClient::Result fetch(const std::string& base_url, const std::string& symbol) {
  // Each fetch gets its own client, so no connection is shared between cases.
  auto client = QuoteServiceClient::create(base_url, std::nullopt);
  if (!client) {
    ADD_FAILURE() << "client not created";
    // Failure{client.error()} fills only `error`, leaving timed_out false.
    return std::unexpected(QuoteServiceClient::Failure{client.error()});
  }
  // The promise is shared with the callback, which may run on another thread; result.get() blocks
  // the test until `done` has run.
  auto answered = std::make_shared<std::promise<QuoteServiceClient::Result>>();
  auto result = answered->get_future();
  client->fetch_chart(
      symbol, "1d", "1mo", std::chrono::seconds(20),
      [answered](QuoteServiceClient::Result r) { answered->set_value(std::move(r)); });
  return result.get();
}

TEST(QuoteServiceClient, SendsExactlyTheChartRequest) {
  FakeChartService service([](const httplib::Request&) {
    return FakeChartService::Answer{200, testing::valid_chart().dump()};
  });
  struct Case {
    const char* symbol;
    const char* target;
  };
  // The space is percent-encoded in both path and query, '^' only in the path, and '=' in neither.
  const Case cases[] = {
      {"EUR USD=X",
       "/v8/finance/chart/EUR%20USD=X?symbol=EUR%20USD=X&interval=1d&range=1mo"
       "&events=div|split|capitalGains"},
      {"^GSPC",
       "/v8/finance/chart/"
       "%5EGSPC?symbol=^GSPC&interval=1d&range=1mo&events=div|split|capitalGains"},
  };
  for (const Case& c : cases) EXPECT_TRUE(fetch(service.base_url(), c.symbol).has_value());

  const auto seen = service.seen();
  ASSERT_EQ(seen.size(), std::size(cases));
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].target, cases[i].target);
    EXPECT_EQ(seen[i].version, "HTTP/1.1");
    // Host is the transport's own; nothing else may be added.
    httplib::Headers headers = seen[i].headers;
    // Host must appear exactly once and is removed, so the rest must equal the two configured
    // headers with nothing added.
    EXPECT_EQ(headers.erase("Host"), 1u);
    EXPECT_EQ(headers, (httplib::Headers{
                           {"accept", "*/*"},
                           {"user-agent",
                            "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like "
                            "Gecko) Chrome/122.0.0.0 Safari/537.36"},
                       }));
  }
}

TEST(QuoteServiceClient, AcceptsOnlyA200ChartDocument) {
  const std::string valid = testing::valid_chart().dump();
  struct Case {
    const char* symbol;
    FakeChartService::Answer answer;
    std::optional<QuoteServiceError> error;
  };
  // The symbol names each case, and the handler picks the answer by the symbol query parameter.
  const std::vector<Case> cases = {
      {"OK", {200, valid}, std::nullopt},
      {"NOTFOUND", {404, valid}, QuoteServiceError::kBadStatus},
      {"CREATED", {201, valid}, QuoteServiceError::kBadStatus},
      {"MOVED", {301, ""}, QuoteServiceError::kBadStatus},
      {"EMPTYOBJECT", {200, "{}"}, QuoteServiceError::kBadDocument},
      {"TRAILING", {200, valid + "garbage"}, QuoteServiceError::kTransportFailure},
      {"EMPTYBODY", {200, ""}, QuoteServiceError::kTransportFailure},
      // Blanks after the document keep it valid JSON: only the size decides.
      {"LARGEST", {200, valid + std::string(kMaxChartBytes - valid.size(), ' ')}, std::nullopt},
      {"TOOLARGE",
       {200, valid + std::string(kMaxChartBytes + 1 - valid.size(), ' ')},
       QuoteServiceError::kTransportFailure},
  };
  // Any symbol not in the table gets a 500.
  FakeChartService service([&cases](const httplib::Request& request) {
    for (const Case& c : cases) {
      if (request.get_param_value("symbol") == c.symbol) return c.answer;
    }
    return FakeChartService::Answer{500, ""};
  });
  for (const Case& c : cases) {
    const auto result = fetch(service.base_url(), c.symbol);
    if (c.error) {
      ASSERT_FALSE(result.has_value()) << c.symbol;
      EXPECT_EQ(result.error().error, *c.error) << c.symbol;
      // None of these failures may be reported as a timeout.
      EXPECT_FALSE(result.error().timed_out) << c.symbol;
    } else {
      EXPECT_TRUE(result.has_value()) << c.symbol;
    }
  }
}

TEST(QuoteServiceClient, UnreachableServiceIsATransportFailure) {
  // The inner scope ends the fake service, leaving a URL that nothing answers.
  std::string base_url;
  {
    FakeChartService closed([](const httplib::Request&) { return FakeChartService::Answer{}; });
    base_url = closed.base_url();
  }
  const auto result = fetch(base_url, "AAPL");
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().error, QuoteServiceError::kTransportFailure);
  EXPECT_FALSE(result.error().timed_out);
}

}  // namespace
}  // namespace tavrin::market
