// Runs the answer reading and bar selection over real chart service answers
// that other projects saved. They live outside this repository (third-party
// data) and the test skips when they are not there.

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "market/chart_response.h"
#include "market/market_quote.h"

namespace tavrin::market {
namespace {

// The close of the selected bar, or why there is no row.
using Outcome = std::expected<double, QuoteServiceError>;

const std::map<std::string, Outcome>& expected_outcomes() {
  static const std::map<std::string, Outcome> outcomes = {
      {"crypto_BTC-USD_1d_2020-01-01_2020-01-03.json", 7344.88427734375},
      {"currency_EURUSD=X_1d_2020-01-01_2020-01-03.json", 1.1171437501907349},
      {"equity_AAPL_1d_10bars_wire.json", 227.5500030517578},
      {"equity_AAPL_1d_2020-08-31_2020-11-07_events.json", 118.69000244140625},
      {"equity_AAPL_range1mo_1d_reserialized.json", 224.47999572753906},
      {"equity_TSLA_30m_2021-11-22_prepost.json", 1156.49},
      {"equity_WSU.DE_1d_2023-08-04_2023-08-09.json", 33.20000076293945},
      {"future_GC=F_1d_2020-01-01_2020-01-03.json", 1524.5},
      // The last bar is null throughout; the one before it is taken.
      {"mutualfund_0P0000XTS7_1d_2024-09-12_2024-09-16.json", 11887.099609375},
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

Outcome outcome_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream body;
  body << in.rdbuf();
  const auto chart = read_chart_body(body.str());
  if (!chart) return std::unexpected(chart.error());
  const auto bar = select_bar(*chart);
  if (!bar) return std::unexpected(bar.error());
  return bar->close;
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
