/*
 * Tests bar selection, row building and JSON output for chart answers. A `block` helper builds
 * consistent blocks, and single edits of it make the inconsistent ones. The tests check the
 * latest-close rule and the error table for bad or empty charts. They also check the kMaxCloses
 * window and the exact JSON text: shortest digits, escaping, null for non-finite or absent values,
 * and time bounds. Whole rows are read end to end from test data files through read_chart_body and
 * quote_from_chart.
 */
#include "market/market_quote.h"

#include <fstream>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

namespace tavrin::market {
namespace {

using Series = std::vector<std::optional<double>>;

// A fixed epoch second for bar 0; kDay is one day in seconds.
constexpr std::uint64_t kFirstBar = 1'700'000'000;
constexpr std::uint64_t kDay = 86'400;

// A consistent block whose bars have the given opens and closes, one day
// apart from kFirstBar.
ResultBlock block(Series open, Series close) {
  // The bar count follows `close`; the opens given must match it in length, or check_block reports
  // a mismatch.
  const std::size_t n = close.size();
  std::vector<std::uint64_t> timestamp;
  // Timestamps run kFirstBar, kFirstBar + kDay, kFirstBar + 2 * kDay, and so on.
  for (std::size_t i = 0; i < n; ++i) timestamp.push_back(kFirstBar + i * kDay);
  // high, low, volume and adjclose lengths all equal n, so only an explicit edit makes the block
  // inconsistent.
  return ResultBlock{
      .timestamp = std::move(timestamp),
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
  // Bar 2's close is null, so bar 1 (open 100, close 101.5) is chosen, and closes hold bars 0 and
  // 1 only.
  const auto bar = select_bar({{block({99, 100, 102}, {99.5, 101.5, std::nullopt})}});
  ASSERT_TRUE(bar.has_value());
  EXPECT_EQ(bar->close, 101.5);
  EXPECT_EQ(bar->open, 100);
  EXPECT_EQ(bar->time, kFirstBar + kDay);
  EXPECT_EQ(bar->closes, (std::vector<double>{99.5, 101.5}));

  // A null open is carried through as empty rather than rejected.
  const auto open_missing = select_bar({{block({std::nullopt}, {50})}});
  ASSERT_TRUE(open_missing.has_value());
  EXPECT_FALSE(open_missing->open.has_value());
}

TEST(SelectBar, RefusesInconsistentOrEmptyCharts) {
  const ResultBlock good = block({1, 2}, {1, 2});
  // Each case copies the good two-bar block and applies one edit, so it differs from a valid block
  // in exactly one field.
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
  // An adjclose length of 3 against 2 bars is too long.
  const ResultBlock long_adjclose = edited([](ResultBlock& b) { b.adjclose_length = 3; });
  // Clearing both the flag and the length leaves a valid block, because adjclose is optional.
  const ResultBlock no_adjclose = edited([](ResultBlock& b) {
    b.has_adjclose = false;
    b.adjclose_length.reset();
  });
  // No timestamps gives kNoBars, before any series length is compared.
  const ResultBlock no_bars = block({}, {});
  // One timestamp against two-entry series is a mismatch, not kNoBars.
  const ResultBlock short_timestamp = edited([](ResultBlock& b) { b.timestamp.pop_back(); });

  struct Case {
    const char* name;
    ChartResponse chart;
    std::optional<QuoteServiceError> error;
  };
  // A nullopt error means the case must succeed.
  const Case cases[] = {
      {"no_adjclose_is_fine", {{no_adjclose}}, std::nullopt},
      {"empty_result", {}, QuoteServiceError::kNoBars},
      {"no_timestamps", {{no_bars}}, QuoteServiceError::kNoBars},
      {"every_close_null",
       {{block({1, 2}, {std::nullopt, std::nullopt})}},
       QuoteServiceError::kNoBars},
      {"short_close", {{short_close}}, QuoteServiceError::kMismatchedSeries},
      {"short_timestamp", {{short_timestamp}}, QuoteServiceError::kMismatchedSeries},
      {"short_volume", {{short_volume}}, QuoteServiceError::kMismatchedSeries},
      {"no_quote_entry", {{no_quote}}, QuoteServiceError::kMismatchedSeries},
      {"adjclose_without_entry", {{adjclose_without_entry}}, QuoteServiceError::kMismatchedSeries},
      {"long_adjclose", {{long_adjclose}}, QuoteServiceError::kMismatchedSeries},
      // Every block is checked, although only the first one is read.
      {"short_second_block", {{good, short_close}}, QuoteServiceError::kMismatchedSeries},
      {"empty_second_block", {{good, no_bars}}, QuoteServiceError::kNoBars},
  };
  // The case name is streamed into each failure message so the failing entry can be told apart.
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

TEST(SelectBar, GathersTheClosesUpToTheSelectedBar) {
  const double inf = std::numeric_limits<double>::infinity();
  // Bar 40 has no close, so bar 39 is selected; 37 and an infinite 38 drop out.
  Series close;
  // Closes 0 to 40, each equal to its bar index.
  for (int i = 0; i < 41; ++i) close.push_back(i);
  close[37] = std::nullopt;
  close[38] = inf;
  close[40] = std::nullopt;
  // Every open is 1.0, so only the closes decide the result.
  const auto bar = select_bar({{block(Series(close.size(), 1.0), close)}});
  ASSERT_TRUE(bar.has_value());
  EXPECT_EQ(bar->close, 39);
  EXPECT_EQ(bar->time, kFirstBar + 39 * kDay);
  std::vector<double> expected;
  // Going back from bar 39, the finite closes are 39, then 36, 35 and down; the 31st is 7, so the
  // window is 7 to 36 plus 39.
  for (int i = 7; i < 37; ++i) expected.push_back(i);
  expected.push_back(39);
  EXPECT_EQ(bar->closes, expected);
  EXPECT_EQ(bar->closes.size(), kMaxCloses);
}

// The keys after the first five of a row made from a bare bar.
constexpr const char* kNoExtras = R"(,"currency":null,"name":null,"time":null,"closes":[])";

TEST(MarketQuotesJson, WritesRowsWithShortestDigits) {
  struct Case {
    std::optional<double> open;
    double close;
    const char* row;
  };
  // A null open gives prevClose 0 and change equal to price, and then changePercent is null; 0 / 0
  // is null as well. The last case writes 6.47999999999999 because shortest digits reproduce the
  // double's own rounding error.
  const Case cases[] = {
      {100, 101.5,
       R"({"symbol":"X","price":101.5,"change":1.5,"changePercent":1.5,"prevClose":100)"},
      {100, 99, R"({"symbol":"X","price":99,"change":-1,"changePercent":-1,"prevClose":100)"},
      // Divided before multiplied: 1 / 3 * 100, not 1 * 100 / 3 (…336).
      {3, 4,
       R"({"symbol":"X","price":4,"change":1,"changePercent":33.33333333333333,"prevClose":3)"},
      {std::nullopt, 50,
       R"({"symbol":"X","price":50,"change":50,"changePercent":null,"prevClose":0)"},
      {0, 0, R"({"symbol":"X","price":0,"change":0,"changePercent":null,"prevClose":0)"},
      {226.52000000000001, 233.0,
       R"({"symbol":"X","price":233,"change":6.47999999999999,"changePercent":2.8606745541232517,"prevClose":226.52)"},
  };
  for (const Case& c : cases) {
    // With no instrument given, the defaulted Instrument leaves currency and name null, and the
    // bar has no time or closes, which matches kNoExtras.
    const MarketQuote row = make_market_quote("X", SelectedBar{.close = c.close, .open = c.open});
    // {&row, 1} makes a one-element span over the row.
    EXPECT_EQ(market_quotes_json({&row, 1}), std::string("[") + c.row + kNoExtras + "}]");
  }
}

TEST(MarketQuotesJson, KeepsOrderAndEscapesSymbols) {
  // The quote and backslash in the symbol test escaping; 1e21 tests exponent form, and 0 / 1e21 *
  // 100 gives 0.
  const MarketQuote rows[] = {
      make_market_quote("b\"\\", SelectedBar{.close = 2, .open = 1}),
      make_market_quote("aapl", SelectedBar{.close = 1e21, .open = 1e21}),
  };
  EXPECT_EQ(
      market_quotes_json(rows),
      std::string(R"([{"symbol":"b\"\\","price":2,"change":1,"changePercent":100,"prevClose":1)") +
          kNoExtras +
          R"(},{"symbol":"aapl","price":1e+21,"change":0,"changePercent":0,"prevClose":1e+21)" +
          kNoExtras + "}]");
  // An empty span gives an empty array.
  EXPECT_EQ(market_quotes_json({}), "[]");
}

TEST(MarketQuotesJson, WritesTheInstrumentTheTimeAndTheCloses) {
  struct Case {
    std::optional<std::uint64_t> time;
    const char* text;
  };
  // Cases cover the epoch start, a leap day and the last writable second; 253402300800 is one past
  // it and writes null.
  const Case cases[] = {
      {0, R"("1970-01-01T00:00:00Z")"},
      {951825599, R"("2000-02-29T11:59:59Z")"},
      {1709884800, R"("2024-03-08T08:00:00Z")"},
      {253402300799, R"("9999-12-31T23:59:59Z")"},
      // Past the last second a four-digit year can write.
      {253402300800, "null"},
      {std::nullopt, "null"},
  };
  for (const Case& c : cases) {
    // The close 0.1 + 0.2 is written with the shortest digits that read back exactly,
    // 0.30000000000000004.
    const MarketQuote row = make_market_quote(
        "VOD.L", SelectedBar{.close = 4, .open = 3, .time = c.time, .closes = {0.1 + 0.2, 4}},
        Instrument{.currency = "GBp", .name = "Vodafone \"Group\""});
    EXPECT_EQ(market_quotes_json({&row, 1}),
              std::string(R"([{"symbol":"VOD.L","price":4,"change":1,)"
                          R"("changePercent":33.33333333333333,"prevClose":3,)"
                          R"("currency":"GBp","name":"Vodafone \"Group\"","time":)") +
                  c.text + R"(,"closes":[0.30000000000000004,4]}])")
        << c.text;
  }
}

std::string testdata(const std::string& name) {
  // Reads the whole file as raw bytes under the TAVRIN_MARKET_TESTDATA directory; the parse
  // assertion in the caller is what reports a bad file.
  std::ifstream file(TAVRIN_MARKET_TESTDATA "/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Answers written for these tests: a London share in pence whose latest bar
// and a middle bar have no close; a month and more of bars with a long name
// of null beside a short name.
TEST(QuoteFromChart, GivesTheWholeRowOfAnAnswer) {
  struct Case {
    const char* file;
    const char* symbol;
    const char* row;
  };
  // For the London case, 72.5 - 72.9 gives -0.4000000000000057, which is written as is, and the
  // closes skip the bar with no close.
  const Case cases[] = {
      {"london_pence_chart.json", "VOD.L",
       R"({"symbol":"VOD.L","price":72.5,"change":-0.4000000000000057,)"
       R"("changePercent":-0.5486968449931491,"prevClose":72.9,"currency":"GBp",)"
       R"("name":"Vodafone Group Public Limited Company","time":"2024-03-08T08:00:00Z",)"
       R"("closes":[72.1,71.86,73.02,72.5]})"},
      {"long_month_chart.json", "long",
       R"({"symbol":"long","price":43,"change":0.5,"changePercent":1.1764705882352942,)"
       R"("prevClose":42.5,"currency":"USD","name":"Long Month Trust",)"
       R"("time":"2024-02-16T14:00:00Z","closes":[13,14,15,16,17,18,19,20,21,22,23,24,25,26,)"
       R"(27,28,29,30,31,32,33,34,35,36,37,38,39,40,41,42,43]})"},
  };
  for (const Case& c : cases) {
    // Each case runs through parsing as well as selection and writing.
    const auto chart = read_chart_body(testdata(c.file));
    ASSERT_TRUE(chart.has_value()) << c.file;
    const auto row = quote_from_chart(c.symbol, *chart);
    ASSERT_TRUE(row.has_value()) << c.file;
    // &*row points at the expected's value, giving a one-row span.
    EXPECT_EQ(market_quotes_json({&*row, 1}), std::string("[") + c.row + "]");
  }
}

}  // namespace
}  // namespace tavrin::market
