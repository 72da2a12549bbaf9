/*
 * Tests that command_options_from_environment builds the quote and feed fetch options from an
 * environment lookup callback. It checks the quote service address override, the proxy variables
 * both commands share, the log sink, and fixed deadlines and defaults. Each test stands a map in
 * for the environment. Its lookup lambda answers nullptr for a name the map lacks, as getenv does.
 */
#include "host/commands/command_options.h"

#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "common/recording_log_sink.h"

namespace tavrin::host {
namespace {

TEST(CommandOptionsFromEnvironment, TakesOnlyTheQuoteServiceAddressTheProxiesAndTheLog) {
  // One row per environment shape: the override variable's value, or nullopt to leave it unset,
  // and the base address the quote command must end up with.
  struct Case {
    std::optional<std::string> quote_service_url;
    std::string base_url;
  };
  const std::string chart = "https://query1.finance.yahoo.com/v8/finance/chart";
  // An unset override and an empty one both fall back to the default chart address; only a
  // non-empty value replaces it, taken verbatim.
  const Case cases[] = {
      {std::nullopt, chart},
      {"", chart},
      {"http://127.0.0.1:9/v8/finance/chart", "http://127.0.0.1:9/v8/finance/chart"},
  };
  const common::RecordingLogSink log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quote_service_url.value_or("(unset)"));
    std::map<std::string, std::string> environment = {{"HOME", "/home/ada"}};
    if (c.quote_service_url) environment["TAVRIN_QUOTE_SERVICE_URL"] = *c.quote_service_url;
    const CommandOptions options = command_options_from_environment(
        [&](const char* name) {
          const auto found = environment.find(name);
          return found == environment.end() ? nullptr : found->second.c_str();
        },
        log);
    EXPECT_EQ(options.fetch_quotes.base_url, c.base_url);
    EXPECT_EQ(options.fetch_quotes.log, &log);
    EXPECT_EQ(options.fetch_quotes.per_symbol_deadline, std::chrono::seconds(10));
    EXPECT_EQ(options.fetch_feed.deadline, std::chrono::seconds(30));
    // No CA bundle comes from the environment for either command, and the feed command's random
    // source is the system one.
    EXPECT_FALSE(options.fetch_quotes.ca_pem || options.fetch_feed.ca_pem);
    EXPECT_EQ(options.fetch_feed.random, &fill_from_system_random);
    // With no proxy variables set, both commands keep default-constructed proxy settings.
    EXPECT_EQ(options.fetch_feed.proxy_environment, net::ProxyEnvironment{});
    EXPECT_EQ(options.fetch_quotes.proxy_environment, net::ProxyEnvironment{});
  }
}

// Both network commands go by the same proxy variables, read here once.
TEST(CommandOptionsFromEnvironment, HandsTheProxyVariablesToBothNetworkCommands) {
  const std::map<std::string, std::string> environment = {
      {"http_proxy", "http://proxy.example:3128"},
      {"HTTPS_PROXY", "http://secure.example:3128"},
      {"ALL_PROXY", "socks5://all.example:1080"},
      {"no_proxy", "localhost,.intranet.example"},
  };
  const common::RecordingLogSink log;
  const CommandOptions options = command_options_from_environment(
      [&](const char* name) {
        const auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
      },
      log);
  // Lower-case http_proxy and no_proxy are read alongside upper-case HTTPS_PROXY and ALL_PROXY, so
  // both spellings are covered.
  const net::ProxyEnvironment expected{.http = "http://proxy.example:3128",
                                       .https = "http://secure.example:3128",
                                       .all = "socks5://all.example:1080",
                                       .no_proxy = "localhost,.intranet.example"};
  // Both commands must see the same four values.
  EXPECT_EQ(options.fetch_feed.proxy_environment, expected);
  EXPECT_EQ(options.fetch_quotes.proxy_environment, expected);
}

}  // namespace
}  // namespace tavrin::host
