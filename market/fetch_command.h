#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "net/reply.h"

namespace tavrin::market {

struct QuoteSettings {
  // Chart endpoint base address, ending in /v8/finance/chart (no slash).
  std::string base_url;
  std::chrono::milliseconds per_symbol_deadline{std::chrono::seconds(10)};
  std::optional<std::string> ca_pem;  // test root authority instead of the built-in roots
};

// The compiled-in settings, with the base address taken from the environment
// variable TAVRIN_QUOTE_SERVICE_URL when it is set and not empty.
QuoteSettings default_quote_settings();

// The fetch_market_quotes command: one MarketQuote row per symbol that has a
// bar, symbols strictly one after another. Answers a JSON array, or the
// connector error string. Returns at once; `reply` runs on a runtime worker.
void fetch_market_quotes(std::vector<std::string> symbols, Reply reply,
                         QuoteSettings settings = default_quote_settings());

}  // namespace tavrin::market
