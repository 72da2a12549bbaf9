// A chart service answer through document reading, bar selection, the quote
// row and its JSON. The answer must be valid JSON.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "market/chart_response.h"
#include "market/market_quote.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavrin::market;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto chart = read_chart_body(body);
  if (!chart) return 0;
  const auto row = quote_from_chart("SYM", *chart);
  if (!row) return 0;
  const std::string json = market_quotes_json({&*row, 1});
  if (nlohmann::json::parse(json, nullptr, false).is_discarded()) std::abort();
  return 0;
}
