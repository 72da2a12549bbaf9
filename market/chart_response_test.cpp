/*
 * Tests read_chart_body by starting from valid_chart and changing it at JSON pointers with
 * apply_edit. It covers what an accepted block keeps, null prices kept as missing, empty or absent
 * indicator lists, and a table of edits that the layout must accept or refuse. It also covers the
 * lenient reading of currency and name, and the split between unparsable text (kTransportFailure)
 * and wrong layout (kBadDocument).
 */
#include "market/chart_response.h"

#include <gtest/gtest.h>

#include "market/chart_testdata.h"

namespace tavrin::market {
namespace {

using testing::apply_edit;
using testing::valid_chart;

TEST(ReadChartBody, KeepsWhatBarSelectionReads) {
  const auto chart = read_chart_body(valid_chart().dump());
  ASSERT_TRUE(chart.has_value());
  ASSERT_EQ(chart->result.size(), 1u);
  const ResultBlock& block = chart->result[0];
  // valid_chart holds two bars; the values below are the ones it writes.
  EXPECT_EQ(block.timestamp, (std::vector<std::uint64_t>{1700000000, 1700086400}));
  EXPECT_EQ(block.instrument.currency, "USD");
  EXPECT_EQ(block.instrument.name, std::nullopt);
  ASSERT_TRUE(block.quote.has_value());
  EXPECT_EQ(block.quote->open, (std::vector<std::optional<double>>{100.0, 3.0}));
  EXPECT_EQ(block.quote->close, (std::vector<std::optional<double>>{101.5, 4.0}));
  EXPECT_EQ(block.quote->high_length, 2u);
  EXPECT_EQ(block.quote->low_length, 2u);
  EXPECT_EQ(block.quote->volume_length, 2u);
  EXPECT_TRUE(block.has_adjclose);
  EXPECT_EQ(block.adjclose_length, 2u);
}

TEST(ReadChartBody, KeepsNullPricesAsMissing) {
  auto document = valid_chart();
  // Nulls at different indices of open and close become nullopt at those same indices, so each
  // series keeps its length.
  apply_edit(document, "/chart/result/0/indicators/quote/0/open/1", "null");
  apply_edit(document, "/chart/result/0/indicators/quote/0/close/0", "null");
  const auto chart = read_chart_body(document.dump());
  ASSERT_TRUE(chart.has_value());
  EXPECT_EQ(chart->result[0].quote->open,
            (std::vector<std::optional<double>>{100.0, std::nullopt}));
  EXPECT_EQ(chart->result[0].quote->close, (std::vector<std::optional<double>>{std::nullopt, 4.0}));
}

TEST(ReadChartBody, RecordsEmptyAndAbsentIndicatorLists) {
  auto document = valid_chart();
  // An empty quote list gives no QuoteSeries, while an empty adjclose list still counts as present
  // but has no length.
  apply_edit(document, "/chart/result/0/indicators/quote", "[]");
  apply_edit(document, "/chart/result/0/indicators/adjclose", "[]");
  auto chart = read_chart_body(document.dump());
  ASSERT_TRUE(chart.has_value());
  EXPECT_FALSE(chart->result[0].quote.has_value());
  EXPECT_TRUE(chart->result[0].has_adjclose);
  EXPECT_FALSE(chart->result[0].adjclose_length.has_value());

  // A nullptr value removes the key, and an absent adjclose clears has_adjclose.
  apply_edit(document, "/chart/result/0/indicators/adjclose", nullptr);
  chart = read_chart_body(document.dump());
  ASSERT_TRUE(chart.has_value());
  EXPECT_FALSE(chart->result[0].has_adjclose);
}

// Each case edits the valid document at one place (or two, joined into the
// same case) and says whether the result is still acceptable.
struct Edit {
  // A JSON pointer into valid_chart.
  const char* pointer;
  const char* value;  // JSON text; nullptr removes the key
};

// One named row of the table: its edits, all applied before parsing, and whether the layout still
// accepts the result.
struct AcceptanceCase {
  const char* name;
  std::vector<Edit> edits;
  bool accepted;
};

class Acceptance : public ::testing::TestWithParam<AcceptanceCase> {};

// A refused case must fail with kBadDocument specifically: dump() always writes well-formed JSON,
// so kTransportFailure would mean the text itself went wrong.
TEST_P(Acceptance, FollowsTheLayout) {
  auto document = valid_chart();
  for (const Edit& edit : GetParam().edits) apply_edit(document, edit.pointer, edit.value);
  const auto chart = read_chart_body(document.dump());
  if (GetParam().accepted) {
    EXPECT_TRUE(chart.has_value());
  } else {
    ASSERT_FALSE(chart.has_value());
    EXPECT_EQ(chart.error(), QuoteServiceError::kBadDocument);
  }
}

// Built before the cases below, which keep their c_str()s.
const std::string kPeriod = R"({"timezone":"EST","start":1,"end":2,"gmtoffset":-18000})";
// kPeriods is one day in the nested form that tradingPeriods.pre, regular and post take;
// kThreeDays is three days, which the one-element array form refuses.
const std::string kPeriods = "[[" + kPeriod + "]]";
const std::string kThreeDays = "[[" + kPeriod + "],[" + kPeriod + "],[" + kPeriod + "]]";

constexpr const char* kTradingPeriods = "/chart/result/0/meta/tradingPeriods";

// Each instance is named by its case's name field. Integer checks follow how a number is written:
// "150" passes where any number is allowed, while "1700086400.0" and "2e0" are floats and fail an
// integer field.
INSTANTIATE_TEST_SUITE_P(
    Edits, Acceptance,
    ::testing::Values(
        AcceptanceCase{"unknown_keys_everywhere_but_trading_periods",
                       {{"/extra", "1"},
                        {"/chart/extra", "{}"},
                        {"/chart/result/0/extra", "null"},
                        {"/chart/result/0/meta/extra", "[1]"},
                        {"/chart/result/0/meta/currentTradingPeriod/pre/extra", "\"x\""},
                        {"/chart/result/0/indicators/quote/0/extra", "2"}},
                       true},
        AcceptanceCase{"optional_meta_values_null",
                       {{"/chart/result/0/meta/currency", "null"},
                        {"/chart/result/0/meta/previousClose", "null"},
                        {"/chart/result/0/meta/firstTradeDate", "null"},
                        {"/chart/result/0/meta/scale", "null"}},
                       true},
        AcceptanceCase{"optional_meta_values_absent",
                       {{"/chart/result/0/meta/currency", nullptr},
                        {"/chart/result/0/meta/tradingPeriods", nullptr},
                        {"/chart/result/0/events", nullptr}},
                       true},
        AcceptanceCase{"null_bar_entries",
                       {{"/chart/result/0/indicators/quote/0/open/0", "null"},
                        {"/chart/result/0/indicators/quote/0/high/0", "null"},
                        {"/chart/result/0/indicators/quote/0/low/0", "null"},
                        {"/chart/result/0/indicators/quote/0/close/0", "null"},
                        {"/chart/result/0/indicators/quote/0/volume/0", "null"},
                        {"/chart/result/0/indicators/adjclose/0/adjclose/0", "null"}},
                       true},
        AcceptanceCase{"whole_number_where_any_number_goes",
                       {{"/chart/result/0/meta/regularMarketPrice", "150"},
                        {"/chart/result/0/indicators/quote/0/close/0", "-2"}},
                       true},
        AcceptanceCase{"integers_at_their_limits",
                       {{"/chart/result/0/meta/regularMarketTime", "4294967295"},
                        {"/chart/result/0/meta/gmtoffset", "-2147483648"},
                        {"/chart/result/0/meta/priceHint", "2147483647"},
                        {"/chart/result/0/timestamp/0", "18446744073709551615"},
                        {"/chart/result/0/indicators/quote/0/volume/0", "18446744073709551615"}},
                       true},
        AcceptanceCase{"chart_error_string_or_absent", {{"/chart/error", "\"Not Found\""}}, true},
        AcceptanceCase{"chart_error_absent", {{"/chart/error", nullptr}}, true},
        AcceptanceCase{"empty_result_list", {{"/chart/result", "[]"}}, true},
        AcceptanceCase{"trading_periods_one_day_array", {{kTradingPeriods, "[[]]"}}, true},
        AcceptanceCase{"trading_periods_object_without_keys", {{kTradingPeriods, "{}"}}, true},
        AcceptanceCase{"trading_periods_regular_only",
                       {{"/chart/result/0/meta/tradingPeriods/pre", nullptr},
                        {"/chart/result/0/meta/tradingPeriods/post", "null"}},
                       true},
        AcceptanceCase{"event_maps_null_or_empty",
                       {{"/chart/result/0/events/dividends", "null"},
                        {"/chart/result/0/events/capitalGains", "{}"}},
                       true},

        AcceptanceCase{"missing_chart_previous_close",
                       {{"/chart/result/0/meta/chartPreviousClose", nullptr}},
                       false},
        AcceptanceCase{
            "null_required_meta_value", {{"/chart/result/0/meta/symbol", "null"}}, false},
        AcceptanceCase{"integer_written_with_fraction",
                       {{"/chart/result/0/meta/regularMarketTime", "1700086400.0"}},
                       false},
        AcceptanceCase{
            "integer_written_with_exponent", {{"/chart/result/0/meta/priceHint", "2e0"}}, false},
        AcceptanceCase{"unsigned_32_overflow",
                       {{"/chart/result/0/meta/regularMarketTime", "4294967296"}},
                       false},
        AcceptanceCase{"unsigned_negative",
                       {{"/chart/result/0/meta/currentTradingPeriod/pre/start", "-1"}},
                       false},
        AcceptanceCase{
            "signed_32_overflow", {{"/chart/result/0/meta/gmtoffset", "2147483648"}}, false},
        AcceptanceCase{
            "signed_32_underflow", {{"/chart/result/0/meta/firstTradeDate", "-2147483649"}}, false},
        AcceptanceCase{"unsigned_64_overflow",
                       {{"/chart/result/0/timestamp/0", "18446744073709551616"}},
                       false},
        AcceptanceCase{
            "string_where_integer", {{"/chart/result/0/meta/priceHint", "\"2\""}}, false},
        AcceptanceCase{"string_where_number",
                       {{"/chart/result/0/indicators/quote/0/close/1", "\"4\""}},
                       false},
        AcceptanceCase{
            "fractional_volume", {{"/chart/result/0/indicators/quote/0/volume/0", "1.5"}}, false},
        AcceptanceCase{"null_timestamp_entry", {{"/chart/result/0/timestamp/1", "null"}}, false},
        AcceptanceCase{"missing_timestamp", {{"/chart/result/0/timestamp", nullptr}}, false},
        AcceptanceCase{
            "missing_close_series", {{"/chart/result/0/indicators/quote/0/close", nullptr}}, false},
        AcceptanceCase{"adjclose_entry_without_series",
                       {{"/chart/result/0/indicators/adjclose", "[{}]"}},
                       false},
        AcceptanceCase{"null_result_list", {{"/chart/result", "null"}}, false},
        AcceptanceCase{"chart_error_object",
                       {{"/chart/error", R"({"code":"Not Found","description":"No data"})"}},
                       false},
        AcceptanceCase{"trading_periods_null", {{kTradingPeriods, "null"}}, false},
        AcceptanceCase{
            "trading_periods_three_days", {{kTradingPeriods, kThreeDays.c_str()}}, false},
        AcceptanceCase{"trading_periods_empty_array", {{kTradingPeriods, "[]"}}, false},
        AcceptanceCase{"trading_periods_unknown_key",
                       {{"/chart/result/0/meta/tradingPeriods/extended", kPeriods.c_str()}},
                       false},
        AcceptanceCase{"trading_periods_bad_period",
                       {{"/chart/result/0/meta/tradingPeriods/regular/0/0/end", nullptr}},
                       false},
        AcceptanceCase{"current_trading_period_without_post",
                       {{"/chart/result/0/meta/currentTradingPeriod/post", nullptr}},
                       false},
        AcceptanceCase{
            "valid_ranges_not_strings", {{"/chart/result/0/meta/validRanges", "[1]"}}, false},
        AcceptanceCase{"event_key_not_a_number",
                       {{"/chart/result/0/events/dividends/x1", R"({"amount":1,"date":1})"}},
                       false},
        AcceptanceCase{"split_without_ratio",
                       {{"/chart/result/0/events/splits/1700086400/splitRatio", nullptr}},
                       false},
        AcceptanceCase{"events_not_an_object", {{"/chart/result/0/events", "[]"}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The currency and the name never fail a document that is otherwise fine:
// what is not a non-empty string reads as absent. (A `currency` of another
// type is the layout's business, see Acceptance.)
TEST(ReadChartBody, ReadsTheInstrumentLeniently) {
  // The expected currency and name after the edits; every case must still be accepted.
  struct Case {
    std::vector<Edit> edits;
    std::optional<std::string> currency;
    std::optional<std::string> name;
  };
  constexpr const char* kMeta = "/chart/result/0/meta";
  const std::string currency = std::string(kMeta) + "/currency";
  const std::string long_name = std::string(kMeta) + "/longName";
  const std::string short_name = std::string(kMeta) + "/shortName";
  // Worked through text_at: a longName of 5, "" or null falls back to shortName; {} and [] for
  // both give no name; an empty, null or removed currency gives no currency.
  const Case cases[] = {
      {{{long_name.c_str(), R"("Test Holdings Incorporated")"},
        {short_name.c_str(), R"("TEST HLDGS")"}},
       "USD",
       "Test Holdings Incorporated"},
      {{{short_name.c_str(), R"("TEST HLDGS")"}}, "USD", "TEST HLDGS"},
      {{{long_name.c_str(), "5"}, {short_name.c_str(), R"("TEST HLDGS")"}}, "USD", "TEST HLDGS"},
      {{{long_name.c_str(), R"("")"}, {short_name.c_str(), R"("TEST HLDGS")"}},
       "USD",
       "TEST HLDGS"},
      {{{long_name.c_str(), "{}"}, {short_name.c_str(), "[]"}}, "USD", std::nullopt},
      {{{long_name.c_str(), "null"}, {currency.c_str(), R"("GBp")"}}, "GBp", std::nullopt},
      {{{currency.c_str(), R"("")"}}, std::nullopt, std::nullopt},
      {{{currency.c_str(), "null"}}, std::nullopt, std::nullopt},
      {{{currency.c_str(), nullptr}}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    auto document = valid_chart();
    for (const Edit& edit : c.edits) apply_edit(document, edit.pointer, edit.value);
    const auto chart = read_chart_body(document.dump());
    // Every case must be accepted, which shows longName and shortName, which are not in the
    // layout, never refuse a document.
    ASSERT_TRUE(chart.has_value()) << document["chart"]["result"][0]["meta"].dump();
    const Instrument& instrument = chart->result[0].instrument;
    // Only the first edit's pointer is printed, to tell failing cases apart.
    EXPECT_EQ(instrument.currency, c.currency) << c.edits[0].pointer;
    EXPECT_EQ(instrument.name, c.name) << c.edits[0].pointer;
  }
  // A currency of another type is different: the layout lists currency as an optional string, so 7
  // refuses the document.
  auto wrong_currency = valid_chart();
  apply_edit(wrong_currency, currency.c_str(), "7");
  EXPECT_EQ(read_chart_body(wrong_currency.dump()),
            std::unexpected(QuoteServiceError::kBadDocument));
}

TEST(ReadChartBody, TellsBadJsonFromBadLayout) {
  struct Case {
    std::string body;
    // nullopt means the body must be accepted.
    std::optional<QuoteServiceError> error;
  };
  const std::string valid = valid_chart().dump();
  // Trailing white space is accepted. "{}", "[]" and a null chart parse but fail the layout.
  // Empty, truncated, doubled or trailing text, and a comment, do not parse.
  const Case cases[] = {
      {valid + " \r\n\t", std::nullopt},
      {"{}", QuoteServiceError::kBadDocument},
      {"[]", QuoteServiceError::kBadDocument},
      {R"({"chart":null})", QuoteServiceError::kBadDocument},
      {"", QuoteServiceError::kTransportFailure},
      {"not json", QuoteServiceError::kTransportFailure},
      {valid.substr(0, valid.size() - 1), QuoteServiceError::kTransportFailure},
      {valid + "x", QuoteServiceError::kTransportFailure},
      {valid + valid, QuoteServiceError::kTransportFailure},
      {"{} // comment", QuoteServiceError::kTransportFailure},
  };
  for (const Case& c : cases) {
    const auto chart = read_chart_body(c.body);
    if (c.error) {
      ASSERT_FALSE(chart.has_value()) << c.body;
      EXPECT_EQ(chart.error(), *c.error) << c.body;
    } else {
      EXPECT_TRUE(chart.has_value()) << c.body;
    }
  }
}

}  // namespace
}  // namespace tavrin::market
