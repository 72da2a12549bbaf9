// A symbol (the input) through the chart request address, against https,
// explicit-port and IPv6 bases. Whatever the symbol, the address parses, goes
// to the base's host and port without credentials, and its query starts with
// the symbol key and ends with the fixed keys: a symbol never moves text into
// the authority or past the query. (Dot segments in a symbol do move the
// path, as the URL Standard's parsing prescribes.)
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "market/chart_url.h"
#include "net/url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using tavrin::net::Url;
  const std::string_view symbol(reinterpret_cast<const char*>(data), size);
  static const std::string_view bases[] = {
      "https://query1.finance.yahoo.com/v8/finance/chart",
      "http://127.0.0.1:8443/v8/finance/chart",
      "https://[2001:db8::7]:444/v8/finance/chart",
  };
  for (const std::string_view base : bases) {
    const std::string text = tavrin::market::chart_request_url(base, symbol, "1d", "1mo");
    const auto url = Url::parse(text);
    const auto expected = Url::parse(base);
    if (!url || url->host() != expected->host() || url->port() != expected->port()) std::abort();
    if (url->has_user_info()) std::abort();
    const std::string target = url->without_user_info();
    const size_t query = target.find('?');
    if (query == std::string::npos || target.compare(query, 8, "?symbol=") != 0 ||
        !target.ends_with("&interval=1d&range=1mo&events=div|split|capitalGains")) {
      std::abort();
    }
  }
  return 0;
}
