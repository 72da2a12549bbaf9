#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "net/url.h"

namespace tavrin::net {

// Reads one environment variable; null when unset.
using EnvironmentReader = std::function<const char*(const char* name)>;

// The environment's proxy variables as curl reads them, each the first of
// its names that is set and not empty; absent when none is. Read once, at
// start-up, and handed to every client (HttpClientOptions).
struct ProxyEnvironment {
  std::optional<std::string> http = std::nullopt;      // http_proxy (lower case only)
  std::optional<std::string> https = std::nullopt;     // https_proxy, else HTTPS_PROXY
  std::optional<std::string> all = std::nullopt;       // all_proxy, else ALL_PROXY
  std::optional<std::string> no_proxy = std::nullopt;  // no_proxy, else NO_PROXY

  bool operator==(const ProxyEnvironment&) const = default;
};

ProxyEnvironment read_proxy_environment(const EnvironmentReader& environment);

// The proxy the variables name for one request: `http` for http, `https`
// for https, else `all`; "" (go direct) when `no_proxy` ("*", or host names
// and domain suffixes separated by commas) exempts the host. nullopt when
// the environment does not speak for the address: the desktop's proxy
// settings are asked then.
std::optional<std::string> environment_proxy(const Url& url, const ProxyEnvironment& proxies);

// curl's spelling of one proxy the desktop named in GIO's form: "" for
// "direct://" (no proxy); http and https as they are; SOCKS 5 (GIO's
// "socks://" and "socks5://") as socks5h, so the proxy resolves host names
// as GIO's own SOCKS client lets it; socks4 and socks4a as they are. nullopt
// for a kind curl cannot use.
std::optional<std::string> curl_proxy(std::string_view gio_proxy);

}  // namespace tavrin::net
