#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "common/log_sink.h"
#include "common/reply.h"
#include "common/stderr_log_sink.h"
#include "net/proxy_choice.h"

namespace tavrin::market {

// Knobs the host and tests turn.
struct FetchQuotesOptions {
  // Chart endpoint base address, ending in /v8/finance/chart (no slash).
  std::string base_url = "https://query1.finance.yahoo.com/v8/finance/chart";
  std::chrono::milliseconds per_symbol_deadline{std::chrono::seconds(10)};
  std::optional<std::string> ca_pem;  // test root authority instead of the built-in roots
  // Where the one line per symbol that could not be fetched goes; never null,
  // and it must outlive every call made with these options.
  const common::LogSink* log = &common::stderr_log();
  // The environment's proxy variables, read once at start-up.
  net::ProxyEnvironment proxy_environment = {};
};

// The fetch_market_quotes command: one MarketQuote row per symbol that has a
// bar, symbols strictly one after another. Answers a JSON array, or the
// connector error string. Never waits on the network; `reply` follows the
// rule in common/reply.h.
void fetch_market_quotes(std::vector<std::string> symbols, common::Reply reply,
                         const FetchQuotesOptions& options = {});

}  // namespace tavrin::market
