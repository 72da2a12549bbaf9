#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "market/quote_service_error.h"

namespace tavrin::market {

// The first `indicators.quote` entry of a result block, reduced to what bar
// selection reads: the open and close of every bar and the other lengths.
struct QuoteSeries {
  std::vector<std::optional<double>> open;  // null entries stay empty, never 0
  std::vector<std::optional<double>> close;
  std::size_t high_length = 0;
  std::size_t low_length = 0;
  std::size_t volume_length = 0;
};

// What a row says about the instrument besides its prices, from the meta
// block. `longName` and `shortName` are no part of the document's layout: of
// any other type than a string they read as absent and fail nothing.
struct Instrument {
  std::optional<std::string> currency;  // `currency`, when a non-empty string
  std::optional<std::string> name;      // non-empty `longName`, else `shortName`
};

// One instrument's block of `chart.result`.
struct ResultBlock {
  Instrument instrument = {};
  std::vector<std::uint64_t> timestamp;        // epoch seconds of each bar
  std::optional<QuoteSeries> quote;            // empty when `indicators.quote` is an empty array
  bool has_adjclose = false;                   // `indicators.adjclose` is present and not null
  std::optional<std::size_t> adjclose_length;  // of its first entry, when there is one
};

// An accepted chart document. Series lengths are not checked against each
// other here; that is the bar selection's job.
struct ChartResponse {
  std::vector<ResultBlock> result;
};

// Reads a chart service answer body. A body that is not exactly one JSON text
// (empty, malformed, or followed by anything but white space) is
// kTransportFailure; JSON of any other layout than the chart document's is
// kBadDocument. Keys the layout does not name are ignored, except inside a
// `tradingPeriods` object. Pure; safe on any thread.
std::expected<ChartResponse, QuoteServiceError> read_chart_body(std::string_view body);

}  // namespace tavrin::market
