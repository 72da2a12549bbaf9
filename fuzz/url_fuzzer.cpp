// The address parser. Every address it accepts must read back from its own
// text as the same text, host and credentials, and curl must read the host
// that was checked from what is requested; so must a relative hop from it,
// against http, https, explicit-port and IPv6 bases. An address must never
// show its user information, whether it reads or not.
#include <curl/curl.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/url.h"

using tavrin::net::Url;

namespace {

// What curl takes for the host of `text`, lower-cased as Url keeps it.
std::string curl_host(const std::string& text) {
  CURLU* handle = curl_url();
  std::string host;
  char* part = nullptr;
  if (curl_url_set(handle, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK &&
      curl_url_get(handle, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
    host = part;
    curl_free(part);
  }
  curl_url_cleanup(handle);
  for (char& c : host) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return host;
}

void check_stable(const Url& url) {
  const auto again = Url::parse(url.text());
  if (!again || again->text() != url.text() || again->host() != url.host() ||
      again->port() != url.port() || again->user() != url.user() ||
      again->password() != url.password()) {
    std::abort();
  }
  if (url.host().empty() || curl_host(url.without_user_info()) != url.host()) std::abort();
}

// A secret that no mutation of the input can spell: the input never holds it.
constexpr std::string_view kSecret = "s3cr3t-pw";

void check_never_shows_secret(const std::string& text) {
  if (const auto url = Url::parse(text)) {
    if (url->without_user_info().find(kSecret) != std::string::npos) std::abort();
  } else if (Url::redact_user_info(text).find(kSecret) != std::string::npos) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The input also serves as a Location header against fixed addresses.
  static const Url bases[] = {
      *Url::parse("http://u:p@base.example/a/b?q"),
      *Url::parse("https://u:p@base.example:8443/a/"),
      *Url::parse("http://[2001:db8::1]:81/x/y"),
  };
  const auto url = Url::parse(text);
  if (url) check_stable(*url);
  for (const Url& base : bases) {
    if (const auto joined = base.join(text)) check_stable(*joined);
  }
  // The parser drops tabs and line breaks, which could join pieces of the
  // input into the secret.
  std::string joined_text(text);
  std::erase_if(joined_text, [](char c) { return c == '\t' || c == '\r' || c == '\n'; });
  if (joined_text.find(kSecret) == std::string::npos) {
    const std::string credentials = "user:" + std::string(kSecret) + "@";
    check_never_shows_secret("http://" + credentials + std::string(text));
    check_never_shows_secret("https://" + credentials + std::string(text));
  }
  (void)Url::redact_user_info(text);
  return 0;
}
