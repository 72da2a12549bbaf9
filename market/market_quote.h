#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "market/chart_response.h"
#include "market/quote_service_error.h"

namespace tavrin::market {

// How many closes a row carries at most: about a month of daily bars.
inline constexpr std::size_t kMaxCloses = 31;

// The latest bar with a close, and the closes that lead up to it.
struct SelectedBar {
  double close = 0;
  std::optional<double> open;
  std::optional<std::uint64_t> time = {};  // the bar's timestamp, epoch seconds
  // The finite closes of the bars up to and including this one, oldest
  // first, the last kMaxCloses of them.
  std::vector<double> closes = {};
};

// Checks that every block's series match its timestamps, then takes the
// latest bar of the first block whose close is not null. Fails with
// kMismatchedSeries or kNoBars (also for an empty `chart.result`).
std::expected<SelectedBar, QuoteServiceError> select_bar(const ChartResponse& chart);

// One row of the fetch_market_quotes answer. `prev_close` is the selected
// bar's open, not the previous session's close: the change is intraday.
struct MarketQuote {
  std::string symbol;  // as the caller sent it, whatever the service calls it
  double price = 0;
  double change = 0;
  double change_percent = 0;  // NaN or infinite when prev_close is 0
  double prev_close = 0;
  std::optional<std::string> currency;
  std::optional<std::string> name;
  // Empty when the bar has no time, or one past the year 9999 that no
  // RFC 3339 text can hold.
  std::optional<std::chrono::sys_seconds> time;
  std::vector<double> closes;
};

MarketQuote make_market_quote(std::string symbol, const SelectedBar& bar,
                              const Instrument& instrument = {});

// The row for `symbol`: select_bar's bar with the first block's instrument.
std::expected<MarketQuote, QuoteServiceError> quote_from_chart(std::string symbol,
                                                               const ChartResponse& chart);

// A JSON array of {symbol, price, change, changePercent, prevClose,
// currency, name, time, closes} objects, keys in that order. Numbers use the
// shortest digits that read back to the same double; values that are not
// finite are written as null, as are absent texts and times. `time` is
// RFC 3339 in UTC ("2024-01-15T14:30:00Z").
std::string market_quotes_json(std::span<const MarketQuote> rows);

}  // namespace tavrin::market
