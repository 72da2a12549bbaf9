// Runs the answer reading, bar selection and the row over real chart service
// answers that other projects saved. They live outside this repository (third-party
// data) and the test skips when they are not there.

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "market/chart_response.h"
#include "market/market_quote.h"

namespace tavrin::market {
namespace {

// What the row of an answer shows, read back from its JSON, or why there is
// no row.
struct Row {
  double price = 0;
  std::optional<std::string> currency;
  std::optional<std::string> name;
  std::string time;
  std::size_t closes = 0;  // how many
  bool operator==(const Row&) const = default;
};

using Outcome = std::expected<Row, QuoteServiceError>;

const std::map<std::string, Outcome>& expected_outcomes() {
  static const std::map<std::string, Outcome> outcomes = {
      {"crypto_BTC-USD_1d_2020-01-01_2020-01-03.json",
       Row{7344.88427734375, "USD", std::nullopt, "2020-01-03T00:00:00Z", 3}},
      {"currency_EURUSD=X_1d_2020-01-01_2020-01-03.json",
       Row{1.1171437501907349, "USD", std::nullopt, "2020-01-03T00:00:00Z", 3}},
      {"equity_AAPL_1d_10bars_wire.json",
       Row{227.5500030517578, "USD", "Apple Inc.", "2024-10-11T13:30:00Z", 10}},
      // 49 bars: the closes stop at 31.
      {"equity_AAPL_1d_2020-08-31_2020-11-07_events.json",
       Row{118.69000244140625, "USD", std::nullopt, "2020-11-06T14:30:00Z", 31}},
      {"equity_AAPL_range1mo_1d_reserialized.json",
       Row{224.47999572753906, "USD", "Apple Inc.", "2025-08-21T18:22:22Z", 24}},
      {"equity_TSLA_30m_2021-11-22_prepost.json",
       Row{1156.49, "USD", std::nullopt, "2021-11-22T23:30:00Z", 30}},
      // The middle bar is null throughout and is left out of the closes.
      {"equity_WSU.DE_1d_2023-08-04_2023-08-09.json",
       Row{33.20000076293945, "EUR", std::nullopt, "2023-08-08T07:00:00Z", 2}},
      {"future_GC=F_1d_2020-01-01_2020-01-03.json",
       Row{1524.5, "USD", std::nullopt, "2020-01-02T05:00:00Z", 1}},
      // The last bar is null throughout; the one before it is taken.
      {"mutualfund_0P0000XTS7_1d_2024-09-12_2024-09-16.json",
       Row{11887.099609375, "USD", "GS USD Liquid Reserve R Acc", "2024-09-12T13:30:00Z", 1}},
      // tradingPeriods holds three days, the contract allows one.
      {"equity_AAPL_1m_2024-10-02_intraday_nulls.json",
       std::unexpected(QuoteServiceError::kBadDocument)},
      // No bars: `timestamp` is missing altogether.
      {"equity_TSLA_1h_2021-11-23_empty.json", std::unexpected(QuoteServiceError::kBadDocument)},
      {"index_^VXAPL_1d_2020-01-01_2020-01-03_nodata.json",
       std::unexpected(QuoteServiceError::kBadDocument)},
      // Delisted: no regularMarketPrice, no chartPreviousClose, no bars.
      {"mutualfund_CAPIO.ST_nodata.json", std::unexpected(QuoteServiceError::kBadDocument)},
  };
  return outcomes;
}

std::optional<std::string> text_or_null(const nlohmann::json& value) {
  if (value.is_null()) return std::nullopt;
  return value.get<std::string>();
}

Outcome outcome_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream body;
  body << in.rdbuf();
  const auto chart = read_chart_body(body.str());
  if (!chart) return std::unexpected(chart.error());
  const auto quote = quote_from_chart("SYM", *chart);
  if (!quote) return std::unexpected(quote.error());
  const auto row = nlohmann::json::parse(market_quotes_json({&*quote, 1})).at(0);
  return Row{.price = row.at("price").get<double>(),
             .currency = text_or_null(row.at("currency")),
             .name = text_or_null(row.at("name")),
             .time = row.at("time").get<std::string>(),
             .closes = row.at("closes").size()};
}

TEST(ChartFixtures, SavedAnswersGiveTheExpectedRows) {
  const std::filesystem::path folder = TAVRIN_CHART_FIXTURES;
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no saved answers at " << folder;

  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    const std::string name = entry.path().filename().string();
    const Outcome outcome = outcome_of(entry.path());
    // Answers added later are still read, so a crash or hang shows up.
    const auto expected = expected_outcomes().find(name);
    if (expected == expected_outcomes().end()) continue;
    EXPECT_EQ(outcome, expected->second) << name;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace tavrin::market
