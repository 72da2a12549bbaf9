#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "net/url.h"

namespace tavrin::net {

// Where the proxy of one request comes from. The usual environment
// variables come first, as curl reads them: http_proxy (lower case only) for
// http, https_proxy or HTTPS_PROXY for https, then all_proxy or ALL_PROXY;
// no_proxy or NO_PROXY ("*", or host names and domain suffixes separated by
// commas) exempts a host, which then goes direct. When none of them speaks
// for the address, the desktop's proxy settings are asked.
enum class ProxySource { kEnvironment, kDesktop };

// Reads one environment variable; null when unset.
using EnvironmentReader = std::function<const char*(const char* name)>;

ProxySource proxy_source(const Url& url, const EnvironmentReader& environment);

// curl's spelling of one proxy the desktop named in GIO's form: "" for
// "direct://" (no proxy); http and https as they are; SOCKS 5 (GIO's
// "socks://" and "socks5://") as socks5h, so the proxy resolves host names
// as GIO's own SOCKS client lets it; socks4 and socks4a as they are. nullopt
// for a kind curl cannot use.
std::optional<std::string> curl_proxy(std::string_view gio_proxy);

}  // namespace tavrin::net
