#include "host/commands/command_options.h"

namespace tavrin::host {

CommandOptions command_options_from_environment(
    const std::function<const char*(const char*)>& lookup, const common::LogSink& log) {
  CommandOptions options;
  options.fetch_quotes.log = &log;
  if (const char* url = lookup("TAVRIN_QUOTE_SERVICE_URL"); url != nullptr && *url != '\0') {
    options.fetch_quotes.base_url = url;
  }
  return options;
}

}  // namespace tavrin::host
