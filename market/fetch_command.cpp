#include "market/fetch_command.h"

#include "net/runtime.h"

namespace tavrin::market {

QuoteSettings default_quote_settings() { return {}; }

// Placeholder until the quote client lands.
void fetch_market_quotes(std::vector<std::string>, Reply reply, QuoteSettings) {
  net::runtime().spawn([reply = std::move(reply)] { reply(std::string("[]")); });
}

}  // namespace tavrin::market
