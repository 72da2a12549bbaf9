/*
 * Turns a parsed chart answer into quote rows and writes them as JSON. select_bar checks every
 * block with check_block. It then walks the first block's closes backwards to the latest non-null
 * one, and closes_up_to gathers up to kMaxCloses finite closes that lead to it. make_market_quote
 * derives price, change and percentage from that bar, and bar_time limits its time to what can be
 * written. quote_from_chart chains both steps with the first block's instrument.
 * market_quotes_json serialises rows through common::JsonWriter in a fixed key order.
 */
#include "market/market_quote.h"

#include <cmath>

#include "common/json_writer.h"

namespace tavrin::market {
namespace {

// Bar i of a block is entry i of `timestamp` and of every series.
std::expected<void, QuoteServiceError> check_block(const ResultBlock& block) {
  // n is the bar count every series must match; high, low and volume are checked only by their
  // recorded lengths, since only open and close hold values here.
  const std::size_t n = block.timestamp.size();
  // No timestamps is kNoBars, not a mismatch, even when every series is empty too.
  if (n == 0) return std::unexpected(QuoteServiceError::kNoBars);
  const auto& quote = block.quote;
  // A block without a quote entry counts as mismatched, as does any series one entry short or
  // long.
  if (!quote || quote->open.size() != n || quote->high_length != n || quote->low_length != n ||
      quote->volume_length != n || quote->close.size() != n) {
    return std::unexpected(QuoteServiceError::kMismatchedSeries);
  }
  // adjclose is compared only when the block says it has one; a nullopt length then differs from n
  // and fails.
  if (block.has_adjclose && block.adjclose_length != n) {
    return std::unexpected(QuoteServiceError::kMismatchedSeries);
  }
  return {};
}

// The last kMaxCloses finite closes of bars 0..last, oldest first.
std::vector<double> closes_up_to(const std::vector<std::optional<double>>& series,
                                 std::size_t last) {
  std::vector<double> out;
  // `k-- > 0` tests before decrementing, so k runs from last down to 0 without unsigned
  // wraparound. Null and non-finite closes are skipped and do not count toward kMaxCloses.
  for (std::size_t k = last + 1; k-- > 0 && out.size() < kMaxCloses;) {
    if (series[k] && std::isfinite(*series[k])) out.push_back(*series[k]);
  }
  // Gathered newest first, so the reverse is oldest first: closes 5, null, 7 with last = 2 gather
  // {7, 5} and return {5, 7}.
  return {out.rbegin(), out.rend()};
}

// 9999-12-31T23:59:59Z, the last second a four-digit year can write.
constexpr std::uint64_t kLastWritableSecond = 253'402'300'799;

std::optional<std::chrono::sys_seconds> bar_time(std::optional<std::uint64_t> epoch_seconds) {
  // A missing time, or one past kLastWritableSecond, becomes nullopt, which the JSON writes as
  // null.
  if (!epoch_seconds || *epoch_seconds > kLastWritableSecond) return std::nullopt;
  return std::chrono::sys_seconds(std::chrono::seconds(*epoch_seconds));
}

}  // namespace

std::expected<SelectedBar, QuoteServiceError> select_bar(const ChartResponse& chart) {
  for (const ResultBlock& block : chart.result) {
    // Every block is validated before any is read, so a bad later block fails the chart even
    // though only the first is used.
    if (auto checked = check_block(block); !checked) return std::unexpected(checked.error());
  }
  // The check loop passes on an empty result, so emptiness is caught here.
  if (chart.result.empty()) return std::unexpected(QuoteServiceError::kNoBars);
  const ResultBlock& block = chart.result.front();
  const QuoteSeries& series = *block.quote;
  // Searching from the end, the first non-null close picks the bar; trailing bars with null closes
  // are passed over.
  for (std::size_t k = series.close.size(); k-- > 0;) {
    if (series.close[k]) {
      // The open stays optional, and the time stays raw epoch seconds for bar_time to convert
      // later.
      return SelectedBar{.close = *series.close[k],
                         .open = series.open[k],
                         .time = block.timestamp[k],
                         .closes = closes_up_to(series.close, k)};
    }
  }
  // Reached when every close of the first block is null.
  return std::unexpected(QuoteServiceError::kNoBars);
}

MarketQuote make_market_quote(std::string symbol, const SelectedBar& bar,
                              const Instrument& instrument) {
  const double price = bar.close;
  // A missing open becomes 0. With open null and close 50, the change is 50 and change_percent is
  // 50 / 0, which is written as null.
  const double prev_close = bar.open.value_or(0.0);
  const double change = price - prev_close;
  // Divide first, then scale: 1 / 3 * 100 and 1 * 100 / 3 differ in the last digit.
  const double change_percent = change / prev_close * 100;
  return MarketQuote{.symbol = std::move(symbol),
                     .price = price,
                     .change = change,
                     .change_percent = change_percent,
                     .prev_close = prev_close,
                     .currency = instrument.currency,
                     .name = instrument.name,
                     .time = bar_time(bar.time),
                     .closes = bar.closes};
}

std::expected<MarketQuote, QuoteServiceError> quote_from_chart(std::string symbol,
                                                               const ChartResponse& chart) {
  const auto bar = select_bar(chart);
  if (!bar) return std::unexpected(bar.error());
  // select_bar succeeded, so result holds at least one block and front() exists.
  return make_market_quote(std::move(symbol), *bar, chart.result.front().instrument);
}

std::string market_quotes_json(std::span<const MarketQuote> rows) {
  common::JsonWriter json;
  json.begin_array();
  for (const MarketQuote& row : rows) {
    json.begin_object();
    json.key("symbol").string(row.symbol);
    json.key("price").number(row.price);
    json.key("change").number(row.change);
    json.key("changePercent").number(row.change_percent);
    json.key("prevClose").number(row.prev_close);
    // The page reads the five keys above first; these follow them.
    json.key("currency").optional_string(row.currency);
    json.key("name").optional_string(row.name);
    // The key is written first, then either the RFC 3339 text or null as its value.
    json.key("time");
    if (row.time) {
      json.utc_time(*row.time);
    } else {
      json.null();
    }
    // closes is always an array, "[]" when the row has none.
    json.key("closes").begin_array();
    for (double close : row.closes) json.number(close);
    json.end_array();
    json.end_object();
  }
  json.end_array();
  // Closes the outer array and returns the built text; an empty span gives "[]".
  return std::move(json).take();
}

}  // namespace tavrin::market
