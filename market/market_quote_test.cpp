#include "market/market_quote.h"

#include <gtest/gtest.h>

namespace tavrin::market {
namespace {

using Series = std::vector<std::optional<double>>;

// A consistent block whose bars have the given opens and closes.
ResultBlock block(Series open, Series close) {
  const std::size_t n = close.size();
  return ResultBlock{
      .timestamp_length = n,
      .quote = QuoteSeries{.open = std::move(open),
                           .close = std::move(close),
                           .high_length = n,
                           .low_length = n,
                           .volume_length = n},
      .has_adjclose = true,
      .adjclose_length = n,
  };
}

TEST(SelectBar, TakesTheLatestBarWithAClose) {
  const auto bar = select_bar({{block({99, 100, 102}, {99.5, 101.5, std::nullopt})}});
  ASSERT_TRUE(bar.has_value());
  EXPECT_EQ(bar->close, 101.5);
  EXPECT_EQ(bar->open, 100);

  const auto open_missing = select_bar({{block({std::nullopt}, {50})}});
  ASSERT_TRUE(open_missing.has_value());
  EXPECT_FALSE(open_missing->open.has_value());
}

TEST(SelectBar, RefusesInconsistentOrEmptyCharts) {
  const ResultBlock good = block({1, 2}, {1, 2});
  const auto edited = [&good](auto edit) {
    ResultBlock copy = good;
    edit(copy);
    return copy;
  };
  const ResultBlock short_close = edited([](ResultBlock& b) { b.quote->close.pop_back(); });
  const ResultBlock short_volume = edited([](ResultBlock& b) { b.quote->volume_length = 1; });
  const ResultBlock no_quote = edited([](ResultBlock& b) { b.quote.reset(); });
  const ResultBlock adjclose_without_entry =
      edited([](ResultBlock& b) { b.adjclose_length.reset(); });
  const ResultBlock long_adjclose = edited([](ResultBlock& b) { b.adjclose_length = 3; });
  const ResultBlock no_adjclose = edited([](ResultBlock& b) {
    b.has_adjclose = false;
    b.adjclose_length.reset();
  });
  const ResultBlock no_bars = block({}, {});

  struct Case {
    const char* name;
    ChartResponse chart;
    std::optional<QuoteServiceError> error;
  };
  const Case cases[] = {
      {"no_adjclose_is_fine", {{no_adjclose}}, std::nullopt},
      {"empty_result", {}, QuoteServiceError::kNoBars},
      {"no_timestamps", {{no_bars}}, QuoteServiceError::kNoBars},
      {"every_close_null",
       {{block({1, 2}, {std::nullopt, std::nullopt})}},
       QuoteServiceError::kNoBars},
      {"short_close", {{short_close}}, QuoteServiceError::kMismatchedSeries},
      {"short_volume", {{short_volume}}, QuoteServiceError::kMismatchedSeries},
      {"no_quote_entry", {{no_quote}}, QuoteServiceError::kMismatchedSeries},
      {"adjclose_without_entry", {{adjclose_without_entry}}, QuoteServiceError::kMismatchedSeries},
      {"long_adjclose", {{long_adjclose}}, QuoteServiceError::kMismatchedSeries},
      // Every block is checked, although only the first one is read.
      {"short_second_block", {{good, short_close}}, QuoteServiceError::kMismatchedSeries},
      {"empty_second_block", {{good, no_bars}}, QuoteServiceError::kNoBars},
  };
  for (const Case& c : cases) {
    const auto bar = select_bar(c.chart);
    if (c.error) {
      ASSERT_FALSE(bar.has_value()) << c.name;
      EXPECT_EQ(bar.error(), *c.error) << c.name;
    } else {
      EXPECT_TRUE(bar.has_value()) << c.name;
    }
  }
}

TEST(MarketQuotesJson, WritesRowsWithShortestDigits) {
  struct Case {
    std::optional<double> open;
    double close;
    const char* row;
  };
  const Case cases[] = {
      {100, 101.5,
       R"({"symbol":"X","price":101.5,"change":1.5,"changePercent":1.5,"prevClose":100})"},
      {100, 99, R"({"symbol":"X","price":99,"change":-1,"changePercent":-1,"prevClose":100})"},
      // Divided before multiplied: 1 / 3 * 100, not 1 * 100 / 3 (…336).
      {3, 4,
       R"({"symbol":"X","price":4,"change":1,"changePercent":33.33333333333333,"prevClose":3})"},
      {std::nullopt, 50,
       R"({"symbol":"X","price":50,"change":50,"changePercent":null,"prevClose":0})"},
      {0, 0, R"({"symbol":"X","price":0,"change":0,"changePercent":null,"prevClose":0})"},
      {226.52000000000001, 233.0,
       R"({"symbol":"X","price":233,"change":6.47999999999999,"changePercent":2.8606745541232517,"prevClose":226.52})"},
  };
  for (const Case& c : cases) {
    const MarketQuote row = make_market_quote("X", SelectedBar{.close = c.close, .open = c.open});
    EXPECT_EQ(market_quotes_json({&row, 1}), std::string("[") + c.row + "]");
  }
}

TEST(MarketQuotesJson, KeepsOrderAndEscapesSymbols) {
  const MarketQuote rows[] = {
      make_market_quote("b\"\\", SelectedBar{.close = 2, .open = 1}),
      make_market_quote("aapl", SelectedBar{.close = 1e21, .open = 1e21}),
  };
  EXPECT_EQ(market_quotes_json(rows),
            R"([{"symbol":"b\"\\","price":2,"change":1,"changePercent":100,"prevClose":1},)"
            R"({"symbol":"aapl","price":1e+21,"change":0,"changePercent":0,"prevClose":1e+21}])");
  EXPECT_EQ(market_quotes_json({}), "[]");
}

}  // namespace
}  // namespace tavrin::market
