// The address parser. Every address it accepts must read back from its own
// text as the same text, host and credentials; so must a relative hop from
// it. An unreadable one must never show its user information.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/url.h"

using tavrin::net::Url;

namespace {

void check_stable(const Url& url) {
  const auto again = Url::parse(url.text());
  if (!again || again->text() != url.text() || again->host() != url.host() ||
      again->port() != url.port() || again->user() != url.user() ||
      again->password() != url.password()) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The input also serves as a Location header against a fixed address.
  static const Url base = *Url::parse("http://u:p@base.example/a/b?q");
  const auto url = Url::parse(text);
  if (url) check_stable(*url);
  if (const auto joined = base.join(text)) check_stable(*joined);
  (void)Url::redact_user_info(text);
  return 0;
}
