#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>

#include "market/chart_response.h"
#include "market/quote_service_error.h"

namespace tavrin::market {

// The latest bar with a close.
struct SelectedBar {
  double close = 0;
  std::optional<double> open;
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
};

MarketQuote make_market_quote(std::string symbol, const SelectedBar& bar);

// A JSON array of {symbol, price, change, changePercent, prevClose} objects,
// keys in that order. Numbers use the shortest digits that read back to the
// same double; values that are not finite are written as null.
std::string market_quotes_json(std::span<const MarketQuote> rows);

}  // namespace tavrin::market
