/*
 * Builds command options from an environment lookup: the quote service address when its variable
 * is non-empty, the quote log, and one proxy reading shared by feed and quote fetches.
 */
#include "host/commands/command_options.h"

namespace tavrin::host {

CommandOptions command_options_from_environment(
    const std::function<const char*(const char*)>& lookup, const common::LogSink& log) {
  CommandOptions options;
  options.fetch_quotes.log = &log;
  if (const char* url = lookup("TAVRIN_QUOTE_SERVICE_URL"); url != nullptr && *url != '\0') {
    options.fetch_quotes.base_url = url;
  }
  const net::ProxyEnvironment proxies = net::read_proxy_environment(lookup);
  options.fetch_feed.proxy_environment = proxies;
  options.fetch_quotes.proxy_environment = proxies;
  return options;
}

}  // namespace tavrin::host
