#pragma once

#include <functional>

#include "common/log_sink.h"
#include "feeds/fetch_command.h"
#include "host/platform/system_random.h"
#include "market/fetch_command.h"

namespace tavrin::host {

// Every command's options, read once at start-up (host/app/app.cpp) and handed
// down: app → bridge → command. No command reads the environment itself.
// Record ids always draw from the platform's random source.
struct CommandOptions {
  feeds::FetchFeedOptions fetch_feed = {.random = fill_from_system_random};
  market::FetchQuotesOptions fetch_quotes;
};

// The options the environment may change, looked up through `lookup`
// (std::getenv in the app): TAVRIN_QUOTE_SERVICE_URL, when set and not empty,
// the quote service's address, so that end-to-end runs can point the real
// binary at a stand-in service; and the proxy variables every request is
// sent by (net::read_proxy_environment). Commands that write diagnostics
// write them to `log`, which must outlive every command call. Everything else
// keeps its default.
CommandOptions command_options_from_environment(
    const std::function<const char*(const char*)>& lookup, const common::LogSink& log);

}  // namespace tavrin::host
