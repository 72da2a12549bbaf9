/*
 * Checks a chart service answer against a fixed layout and reduces an accepted one to what bar
 * selection reads. The layout is a set of constexpr Field tables, each a key, a presence rule and
 * a check function. Checks are built from small predicates and the templates or_null and
 * is_array_of, and nested tables are reached through check functions. read_chart_body parses
 * strictly and validates the whole document before reduce_block copies values out, so the at() and
 * get<> calls there work on values whose types are already checked.
 */
#include "market/chart_response.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <span>

#include <nlohmann/json.hpp>

namespace tavrin::market {
namespace {

using Json = nlohmann::json;

// nlohmann keeps how a number was written: digits alone give number_unsigned
// or number_integer, a fraction or exponent gives number_float (so 1.0 is not
// an integer), and an integer too large for 64 bits falls back to float.
bool is_unsigned_up_to(const Json& value, std::uint64_t max) {
  // For example, 4294967295 passes is_u32 and 4294967296 fails it; a signed integer passes only
  // when it equals 0, so -1 fails.
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= max;
  // A negative integer, or "-0".
  return value.is_number_integer() && value.get<std::int64_t>() == 0;
}

bool is_u64(const Json& value) {
  return is_unsigned_up_to(value, std::numeric_limits<std::uint64_t>::max());
}

bool is_u32(const Json& value) {
  return is_unsigned_up_to(value, std::numeric_limits<std::uint32_t>::max());
}

// Non-negative digits arrive as unsigned, so the upper bound is checked there: 2147483648 fails.
// Negative values take the signed branch: -2147483649 fails the lower bound. Floats fail both
// branches, which refuses 2e0.
bool is_i32(const Json& value) {
  if (value.is_number_unsigned()) {
    return value.get<std::uint64_t>() <=
           static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
  }
  if (!value.is_number_integer()) return false;
  const std::int64_t v = value.get<std::int64_t>();
  return v >= std::numeric_limits<std::int32_t>::min() &&
         v <= std::numeric_limits<std::int32_t>::max();
}

bool is_number(const Json& value) {
  return value.is_number();
}
bool is_string(const Json& value) {
  return value.is_string();
}

// Takes the element check as a template argument, so compositions like
// is_array_of<or_null<is_number>> are plain functions that fit a constexpr Field table.
template <bool (*Entry)(const Json&)>
bool or_null(const Json& value) {
  return value.is_null() || Entry(value);
}

template <bool (*Entry)(const Json&)>
bool is_array_of(const Json& value) {
  if (!value.is_array()) return false;
  for (const Json& entry : value) {
    if (!Entry(entry)) return false;
  }
  return true;
}

enum class Presence {
  kRequired,       // present and not null
  kOptional,       // may be absent or null
  kNotNullIfSent,  // may be absent, but null is refused
};

struct Field {
  const char* key;
  Presence presence;
  bool (*check)(const Json&);
};

// Absent passes unless the field is required; null passes only for kOptional; anything else must
// pass the check. So a null tradingPeriods fails, while an absent one passes.
bool has_field(const Json& object, const Field& field) {
  const auto it = object.find(field.key);
  if (it == object.end()) return field.presence != Presence::kRequired;
  if (it->is_null()) return field.presence == Presence::kOptional;
  return field.check(*it);
}

// An object holding every field as described; other keys are ignored.
bool has_fields(const Json& object, std::span<const Field> fields) {
  if (!object.is_object()) return false;
  for (const Field& field : fields) {
    if (!has_field(object, field)) return false;
  }
  return true;
}

constexpr Field kPeriodFields[] = {
    {"timezone", Presence::kRequired, is_string},
    {"start", Presence::kRequired, is_u32},
    {"end", Presence::kRequired, is_u32},
    {"gmtoffset", Presence::kRequired, is_i32},
};

bool is_period(const Json& value) {
  return has_fields(value, kPeriodFields);
}

constexpr Field kCurrentTradingPeriodFields[] = {
    {"pre", Presence::kRequired, is_period},
    {"regular", Presence::kRequired, is_period},
    {"post", Presence::kRequired, is_period},
};

bool is_current_trading_period(const Json& value) {
  return has_fields(value, kCurrentTradingPeriodFields);
}

// Either {pre, regular, post} (each optional, no other key) of arrays of
// arrays of periods, or one array of periods wrapped in a one-element array.
bool is_trading_periods(const Json& value) {
  // The array form must hold exactly one element, an array of periods: "[[]]" is accepted, but
  // "[]" and three days are refused.
  if (value.is_array()) return value.size() == 1 && is_array_of<is_period>(value.front());
  if (!value.is_object()) return false;
  // Object form: any key other than pre, regular or post is refused. Each value may be null or an
  // array of arrays of periods, and "{}" passes.
  for (const auto& [key, periods] : value.items()) {
    if (key != "pre" && key != "regular" && key != "post") return false;
    if (!or_null<is_array_of<is_array_of<is_period>>>(periods)) return false;
  }
  return true;
}

constexpr Field kMetaFields[] = {
    {"currency", Presence::kOptional, is_string},
    {"symbol", Presence::kRequired, is_string},
    {"exchangeName", Presence::kRequired, is_string},
    {"instrumentType", Presence::kRequired, is_string},
    {"firstTradeDate", Presence::kOptional, is_i32},
    {"regularMarketTime", Presence::kRequired, is_u32},
    {"gmtoffset", Presence::kRequired, is_i32},
    {"timezone", Presence::kRequired, is_string},
    {"exchangeTimezoneName", Presence::kRequired, is_string},
    {"regularMarketPrice", Presence::kRequired, is_number},
    {"chartPreviousClose", Presence::kRequired, is_number},
    {"previousClose", Presence::kOptional, is_number},
    {"scale", Presence::kOptional, is_i32},
    {"priceHint", Presence::kRequired, is_i32},
    {"currentTradingPeriod", Presence::kRequired, is_current_trading_period},
    {"tradingPeriods", Presence::kNotNullIfSent, is_trading_periods},
    {"dataGranularity", Presence::kRequired, is_string},
    {"range", Presence::kRequired, is_string},
    {"validRanges", Presence::kRequired, is_array_of<is_string>},
};

bool is_meta(const Json& value) {
  return has_fields(value, kMetaFields);
}

// Event maps are keyed by the event's epoch seconds written as a string.
bool is_decimal_u64(std::string_view text) {
  // from_chars for an unsigned type accepts digits only, with no sign or white space, and reports
  // an error on overflow. The end check refuses trailing characters, so "x1" and "17e8" both fail.
  if (text.empty()) return false;
  std::uint64_t ignored = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ignored);
  return error == std::errc() && end == text.data() + text.size();
}

bool is_event_map(const Json& value, std::span<const Field> fields) {
  if (!value.is_object()) return false;
  for (const auto& [key, event] : value.items()) {
    if (!is_decimal_u64(key) || !has_fields(event, fields)) return false;
  }
  return true;
}

constexpr Field kSplitFields[] = {
    {"date", Presence::kRequired, is_u64},
    {"numerator", Presence::kRequired, is_number},
    {"denominator", Presence::kRequired, is_number},
    {"splitRatio", Presence::kRequired, is_string},
};

constexpr Field kCashEventFields[] = {
    {"amount", Presence::kRequired, is_number},
    {"date", Presence::kRequired, is_u64},
};

bool is_split_map(const Json& value) {
  return is_event_map(value, kSplitFields);
}
bool is_cash_event_map(const Json& value) {
  return is_event_map(value, kCashEventFields);
}

constexpr Field kEventsFields[] = {
    {"splits", Presence::kOptional, is_split_map},
    {"dividends", Presence::kOptional, is_cash_event_map},
    {"capitalGains", Presence::kOptional, is_cash_event_map},
};

bool is_events(const Json& value) {
  return has_fields(value, kEventsFields);
}

constexpr Field kQuoteSeriesFields[] = {
    {"open", Presence::kRequired, is_array_of<or_null<is_number>>},
    {"high", Presence::kRequired, is_array_of<or_null<is_number>>},
    {"low", Presence::kRequired, is_array_of<or_null<is_number>>},
    {"close", Presence::kRequired, is_array_of<or_null<is_number>>},
    {"volume", Presence::kRequired, is_array_of<or_null<is_u64>>},
};

bool is_quote_series(const Json& value) {
  return has_fields(value, kQuoteSeriesFields);
}

constexpr Field kAdjcloseFields[] = {
    {"adjclose", Presence::kRequired, is_array_of<or_null<is_number>>},
};

bool is_adjclose_entry(const Json& value) {
  return has_fields(value, kAdjcloseFields);
}

constexpr Field kIndicatorsFields[] = {
    {"quote", Presence::kRequired, is_array_of<is_quote_series>},
    {"adjclose", Presence::kOptional, is_array_of<is_adjclose_entry>},
};

constexpr Field kResultBlockFields[] = {
    {"meta", Presence::kRequired, is_meta},
    {"timestamp", Presence::kRequired, is_array_of<is_u64>},
    {"events", Presence::kOptional, is_events},
    {"indicators", Presence::kRequired,
     [](const Json& value) { return has_fields(value, kIndicatorsFields); }},
};

bool is_result_block(const Json& value) {
  return has_fields(value, kResultBlockFields);
}

constexpr Field kChartFields[] = {
    {"result", Presence::kRequired, is_array_of<is_result_block>},
    {"error", Presence::kOptional, is_string},
};

constexpr Field kDocumentFields[] = {
    {"chart", Presence::kRequired,
     [](const Json& value) { return has_fields(value, kChartFields); }},
};

// Entries already checked to be numbers or null.
std::vector<std::optional<double>> prices(const Json& series) {
  std::vector<std::optional<double>> out;
  out.reserve(series.size());
  for (const Json& entry : series) {
    out.push_back(entry.is_null() ? std::nullopt : std::optional(entry.get<double>()));
  }
  return out;
}

// A non-empty string at `key`; anything else is no value.
std::optional<std::string> text_at(const Json& object, const char* key) {
  const auto it = object.find(key);
  // An empty string counts as absent, so an empty longName falls back to shortName.
  if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
    return std::nullopt;
  }
  return it->get<std::string>();
}

// The service cuts short names, so the long one is preferred.
Instrument read_instrument(const Json& meta) {
  auto name = text_at(meta, "longName");
  if (!name) name = text_at(meta, "shortName");
  return Instrument{.currency = text_at(meta, "currency"), .name = std::move(name)};
}

// Takes what the command needs from a block that passed is_result_block.
ResultBlock reduce_block(const Json& block) {
  const Json& indicators = block.at("indicators");
  ResultBlock out;
  out.instrument = read_instrument(block.at("meta"));
  out.timestamp = block.at("timestamp").get<std::vector<std::uint64_t>>();
  // Only the first quote entry is read; an empty list leaves quote empty.
  if (const Json& quotes = indicators.at("quote"); !quotes.empty()) {
    const Json& first = quotes.front();
    out.quote = QuoteSeries{
        .open = prices(first.at("open")),
        .close = prices(first.at("close")),
        .high_length = first.at("high").size(),
        .low_length = first.at("low").size(),
        .volume_length = first.at("volume").size(),
    };
  }
  // Present and non-null marks has_adjclose even when the list is empty; adjclose_length is set
  // only when there is a first entry to measure.
  if (const auto adjclose = indicators.find("adjclose");
      adjclose != indicators.end() && !adjclose->is_null()) {
    out.has_adjclose = true;
    if (!adjclose->empty()) out.adjclose_length = adjclose->front().at("adjclose").size();
  }
  return out;
}

}  // namespace

std::expected<ChartResponse, QuoteServiceError> read_chart_body(std::string_view body) {
  // Strict parse: one value, then only white space.
  const Json document = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  // Text that is not JSON is treated as a transport failure, unlike well-formed JSON of the wrong
  // shape, which is kBadDocument.
  if (document.is_discarded()) return std::unexpected(QuoteServiceError::kTransportFailure);
  if (!has_fields(document, kDocumentFields)) {
    return std::unexpected(QuoteServiceError::kBadDocument);
  }
  ChartResponse response;
  // at() is used without checks because has_fields has already required chart.result to be an
  // array of valid result blocks.
  for (const Json& block : document.at("chart").at("result")) {
    response.result.push_back(reduce_block(block));
  }
  return response;
}

}  // namespace tavrin::market
