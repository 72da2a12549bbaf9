#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "net/url.h"

namespace tavrin::net {

// Reads one environment variable; null when unset.
using EnvironmentReader = std::function<const char*(const char* name)>;

// The proxy the environment names for one request, read as curl reads the
// usual variables: http_proxy (lower case only) for http, https_proxy or
// HTTPS_PROXY for https, then all_proxy or ALL_PROXY; "" (go direct) when
// no_proxy or NO_PROXY ("*", or host names and domain suffixes separated by
// commas) exempts the host. nullopt when the environment does not speak for
// the address: the desktop's proxy settings are asked then.
std::optional<std::string> environment_proxy(const Url& url, const EnvironmentReader& environment);

// curl's spelling of one proxy the desktop named in GIO's form: "" for
// "direct://" (no proxy); http and https as they are; SOCKS 5 (GIO's
// "socks://" and "socks5://") as socks5h, so the proxy resolves host names
// as GIO's own SOCKS client lets it; socks4 and socks4a as they are. nullopt
// for a kind curl cannot use.
std::optional<std::string> curl_proxy(std::string_view gio_proxy);

}  // namespace tavrin::net
