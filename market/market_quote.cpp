#include "market/market_quote.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace tavrin::market {
namespace {

// Bar i of a block is entry i of `timestamp` and of every series.
std::expected<void, QuoteServiceError> check_block(const ResultBlock& block) {
  const std::size_t n = block.timestamp_length;
  if (n == 0) return std::unexpected(QuoteServiceError::kNoBars);
  const auto& quote = block.quote;
  if (!quote || quote->open.size() != n || quote->high_length != n || quote->low_length != n ||
      quote->volume_length != n || quote->close.size() != n) {
    return std::unexpected(QuoteServiceError::kMismatchedSeries);
  }
  if (block.has_adjclose && block.adjclose_length != n) {
    return std::unexpected(QuoteServiceError::kMismatchedSeries);
  }
  return {};
}

void append_number(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char digits[32];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end);
}

}  // namespace

std::expected<SelectedBar, QuoteServiceError> select_bar(const ChartResponse& chart) {
  for (const ResultBlock& block : chart.result) {
    if (auto checked = check_block(block); !checked) return std::unexpected(checked.error());
  }
  if (chart.result.empty()) return std::unexpected(QuoteServiceError::kNoBars);
  const QuoteSeries& series = *chart.result.front().quote;
  for (std::size_t k = series.close.size(); k-- > 0;) {
    if (series.close[k]) return SelectedBar{.close = *series.close[k], .open = series.open[k]};
  }
  return std::unexpected(QuoteServiceError::kNoBars);
}

MarketQuote make_market_quote(std::string symbol, const SelectedBar& bar) {
  const double price = bar.close;
  const double prev_close = bar.open.value_or(0.0);
  const double change = price - prev_close;
  // Divide first, then scale: 1 / 3 * 100 and 1 * 100 / 3 differ in the last digit.
  const double change_percent = change / prev_close * 100;
  return MarketQuote{.symbol = std::move(symbol),
                     .price = price,
                     .change = change,
                     .change_percent = change_percent,
                     .prev_close = prev_close};
}

std::string market_quotes_json(std::span<const MarketQuote> rows) {
  std::string out = "[";
  for (const MarketQuote& row : rows) {
    if (out.size() > 1) out += ',';
    out += R"({"symbol":)";
    // Replace rather than throw should a symbol ever hold broken UTF-8.
    out +=
        nlohmann::json(row.symbol).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out += R"(,"price":)";
    append_number(out, row.price);
    out += R"(,"change":)";
    append_number(out, row.change);
    out += R"(,"changePercent":)";
    append_number(out, row.change_percent);
    out += R"(,"prevClose":)";
    append_number(out, row.prev_close);
    out += '}';
  }
  out += ']';
  return out;
}

}  // namespace tavrin::market
