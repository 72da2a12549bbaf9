/*
 * Drives fetch_market_quotes against a FakeChartService on loopback and checks three things: the
 * rows it answers, the lines it logs and the requests the service saw. run blocks the test thread
 * on a promise that the reply callback fulfils, which turns the command's asynchronous answer into
 * a plain result. The tests cover order and one-at-a-time requests, the per-symbol deadline, an
 * empty list, a port that no longer listens, HTTPS trust roots and the option defaults.
 */
#include "market/fetch_command.h"

#include <condition_variable>
#include <future>
#include <memory>

#include <gtest/gtest.h>

#include "common/recording_log_sink.h"
#include "market/chart_testdata.h"
#include "market/fake_chart_service.h"

namespace tavrin::market {
namespace {

using common::CommandResult;
using common::RecordingLogSink;

using testing::apply_edit;
using testing::FakeChartService;
using testing::valid_chart;

// The promise is shared so that the reply callback still owns it even if it fires after run has
// given up. The 60 second cap turns a missing answer into a test failure instead of a hang.
CommandResult run(std::vector<std::string> symbols, FetchQuotesOptions options) {
  auto answered = std::make_shared<std::promise<CommandResult>>();
  auto result = answered->get_future();
  fetch_market_quotes(
      std::move(symbols), [answered](CommandResult r) { answered->set_value(std::move(r)); },
      std::move(options));
  if (result.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ADD_FAILURE() << "no answer";
    return std::unexpected("no answer");
  }
  return result.get();
}

FetchQuotesOptions options_for(const FakeChartService& service) {
  FetchQuotesOptions options;
  options.base_url = service.base_url();
  return options;
}

// The valid document's latest bar: open 3, close 4, after a close of 101.5.
std::string row(const std::string& symbol) {
  // Here prevClose is the latest bar's open, 3, so change is 4 − 3 = 1 and changePercent is 1 / 3
  // × 100 = 33.33…; closes lists both bars' closes.
  return R"({"symbol":")" + symbol +
         R"(","price":4,"change":1,"changePercent":33.33333333333333,"prevClose":3,)"
         R"("currency":"USD","name":null,"time":"2023-11-15T22:13:20Z","closes":[101.5,4]})";
}

TEST(FetchMarketQuotes, GivesRowsInOrderAndReportsOnlyFetchFailures) {
  // SHORT answers a second result block whose close array has lost its second entry, and EMPTY
  // answers an empty result list. Both yield no row and no log line, unlike MISSING's 404.
  auto short_second_block = valid_chart();
  short_second_block["chart"]["result"].push_back(short_second_block["chart"]["result"][0]);
  apply_edit(short_second_block, "/chart/result/1/indicators/quote/0/close/1", nullptr);
  auto empty_result = valid_chart();
  apply_edit(empty_result, "/chart/result", "[]");

  std::mutex mutex;
  int in_flight = 0;
  int most_in_flight = 0;
  // The handler counts overlapping requests. most_in_flight staying at 1 shows the symbols were
  // fetched strictly one after another.
  FakeChartService service([&](const httplib::Request& request) {
    {
      std::lock_guard lock(mutex);
      most_in_flight = std::max(most_in_flight, ++in_flight);
    }
    // Long enough for an overlapping request to be caught in flight.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string symbol = request.get_param_value("symbol");
    FakeChartService::Answer answer{200, valid_chart().dump()};
    if (symbol == "MISSING") answer.status = 404;
    if (symbol == "SHORT") answer.body = short_second_block.dump();
    if (symbol == "EMPTY") answer.body = empty_result.dump();
    std::lock_guard lock(mutex);
    --in_flight;
    return answer;
  });

  // The repeated lowercase aapl checks that duplicates are fetched and listed again, and that
  // symbols are sent as given.
  const std::vector<std::string> symbols = {"GOOD", "MISSING", "SHORT", "EMPTY", "aapl", "aapl"};
  RecordingLogSink log;
  FetchQuotesOptions options = options_for(service);
  options.log = &log;
  // The service calls the instrument TEST; rows echo the symbols as sent.
  const auto result = run(symbols, options);

  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(*result, "[" + row("GOOD") + "," + row("aapl") + "," + row("aapl") + "]");
  EXPECT_EQ(log.lines(), std::vector<std::string>{
                             "Failed to fetch quote for MISSING: fetching the data from yahoo! "
                             "finance failed"});
  const auto seen = service.seen();
  // There is one request per symbol, in order, even for the symbols that gave no row.
  ASSERT_EQ(seen.size(), symbols.size());
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    EXPECT_TRUE(seen[i].target.starts_with("/v8/finance/chart/" + symbols[i] + "?")) << i;
  }
  EXPECT_EQ(most_in_flight, 1);
}

// SLOW is held until FAST arrives, so the command can only finish by giving up on SLOW at the 300
// ms deadline, logging a timeout and moving on without waiting for the held answer.
TEST(FetchMarketQuotes, AbandonsASlowSymbolAtTheDeadlineAndMovesOn) {
  std::mutex mutex;
  std::condition_variable changed;
  bool fast_seen = false;
  // Set when the slow answer went out before the next symbol was asked for,
  // which would mean the command waited for it. On a busy machine the slow
  // request may even reach the server after the fast one: that is fine too.
  bool slow_answered_first = false;
  FakeChartService service([&](const httplib::Request& request) {
    std::unique_lock lock(mutex);
    if (request.get_param_value("symbol") == "SLOW") {
      // Held until the next symbol's request shows up (or a generous limit).
      slow_answered_first =
          !changed.wait_for(lock, std::chrono::seconds(20), [&] { return fast_seen; });
    } else {
      fast_seen = true;
      changed.notify_all();
    }
    return FakeChartService::Answer{200, valid_chart().dump()};
  });

  FetchQuotesOptions options = options_for(service);
  options.per_symbol_deadline = std::chrono::milliseconds(300);
  RecordingLogSink log;
  options.log = &log;
  const auto result = run({"SLOW", "FAST"}, options);

  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(*result, "[" + row("FAST") + "]");
  EXPECT_EQ(log.lines(), std::vector<std::string>{"Timeout fetching quote for SLOW"});
  std::lock_guard lock(mutex);
  EXPECT_TRUE(fast_seen);
  EXPECT_FALSE(slow_answered_first);
}

// With no symbols, fetch_next finds nothing left on its first call and replies straight away, so
// the service sees nothing.
TEST(FetchMarketQuotes, EmptyListAnswersAnEmptyArrayWithoutRequests) {
  FakeChartService service([](const httplib::Request&) { return FakeChartService::Answer{}; });
  EXPECT_EQ(run({}, options_for(service)), CommandResult("[]"));
  EXPECT_TRUE(service.seen().empty());
}

TEST(FetchMarketQuotes, AllSymbolsFailingIsStillAnAnswer) {
  std::string base_url;
  {
    // The service is destroyed at the end of this block, leaving a base URL whose port no longer
    // listens, so every symbol fails to connect.
    FakeChartService closed([](const httplib::Request&) { return FakeChartService::Answer{}; });
    base_url = closed.base_url();
  }
  FetchQuotesOptions options;
  options.base_url = base_url;
  RecordingLogSink log;
  options.log = &log;
  // Failed symbols are only logged; the command still answers an empty array rather than an error.
  EXPECT_EQ(run({"A", "B"}, options), CommandResult("[]"));
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{
                "Failed to fetch quote for A: connection to yahoo! finance server failed",
                "Failed to fetch quote for B: connection to yahoo! finance server failed"}));
}

TEST(FetchMarketQuotes, TrustsOnlyTheGivenRootsOverHttps) {
  FakeChartService service(
      [](const httplib::Request&) {
        return FakeChartService::Answer{200, valid_chart().dump()};
      },
      /*tls=*/true);
  FetchQuotesOptions options = options_for(service);
  // With the test root given as ca_pem the certificate verifies. The second run checks that the
  // same server is refused without it.
  options.ca_pem = net::loopback::read_file(net::loopback::test_tls_file("ca.pem"));
  EXPECT_EQ(run({"X"}, options), CommandResult("[" + row("X") + "]"));

  // The test root is in no built-in set, so verification must refuse it.
  options.ca_pem.reset();
  RecordingLogSink log;
  options.log = &log;
  EXPECT_EQ(run({"X"}, options), CommandResult("[]"));
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{
                "Failed to fetch quote for X: connection to yahoo! finance server failed"});
}

TEST(FetchQuotesOptions, DefaultToTheChartServiceAndTenSecondsPerSymbol) {
  const FetchQuotesOptions defaults;
  EXPECT_EQ(defaults.base_url, "https://query1.finance.yahoo.com/v8/finance/chart");
  EXPECT_EQ(defaults.per_symbol_deadline, std::chrono::seconds(10));
  EXPECT_FALSE(defaults.ca_pem.has_value());
  EXPECT_EQ(defaults.log, &common::stderr_log());
}

}  // namespace
}  // namespace tavrin::market
