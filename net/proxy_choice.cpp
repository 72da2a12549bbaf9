/*
 * Turns proxy settings into strings curl takes: read_proxy_environment gathers the environment's
 * variables once, environment_proxy picks one for a URL unless no_proxy exempts its host, and
 * curl_proxy respells a desktop proxy. In both choosers "" means go direct and nullopt means no
 * answer, so the desktop is asked only when the environment gives nullopt.
 */
#include "net/proxy_choice.h"

#include "common/ascii.h"

namespace tavrin::net {
namespace {

// The first of `names` that is set and not empty.
std::optional<std::string> first_set(const EnvironmentReader& environment,
                                     std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = environment(name);
    // An empty value counts as unset, so the next name is tried; {"all_proxy", ""} alone yields
    // nullopt.
    if (value != nullptr && *value != '\0') return value;
  }
  return std::nullopt;
}

// Whether a no_proxy list exempts `host`: "*", the host itself, or a domain
// it lies in (with or without a leading dot), in any case.
bool exempted(std::string_view list, std::string_view host) {
  // "[::1]" is compared without its brackets, so an entry "::1" exempts it.
  if (host.starts_with('[') && host.ends_with(']')) host = host.substr(1, host.size() - 2);
  while (!list.empty()) {
    const size_t comma = list.find(',');
    std::string_view entry = common::trim(list.substr(0, comma), common::kSpaceTab);
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    if (entry == "*") return true;
    if (entry.starts_with('.')) entry.remove_prefix(1);
    if (entry.empty()) continue;
    if (common::ascii_iequals(host, entry)) return true;
    // A suffix counts only at a label boundary: entry "example" matches "feeds.example" because
    // '.' precedes its 7-character tail, but "ds.example" does not, as 'e' precedes its tail.
    if (host.size() > entry.size() && host[host.size() - entry.size() - 1] == '.' &&
        common::ascii_iequals(host.substr(host.size() - entry.size()), entry)) {
      return true;
    }
  }
  return false;
}

}  // namespace

ProxyEnvironment read_proxy_environment(const EnvironmentReader& environment) {
  return ProxyEnvironment{.http = first_set(environment, {"http_proxy"}),
                          .https = first_set(environment, {"https_proxy", "HTTPS_PROXY"}),
                          .all = first_set(environment, {"all_proxy", "ALL_PROXY"}),
                          .no_proxy = first_set(environment, {"no_proxy", "NO_PROXY"})};
}

std::optional<std::string> environment_proxy(const Url& url, const ProxyEnvironment& proxies) {
  // An exempted host gets "" even with no proxy variable set, so the desktop is not asked.
  if (proxies.no_proxy && exempted(*proxies.no_proxy, url.host())) return std::string();
  const std::optional<std::string>& proxy = url.scheme() == "https" ? proxies.https : proxies.http;
  return proxy ? proxy : proxies.all;
}

std::optional<std::string> curl_proxy(std::string_view gio_proxy) {
  const size_t separator = gio_proxy.find("://");
  if (separator == std::string_view::npos) return std::nullopt;
  const std::string scheme = common::ascii_lowercase(gio_proxy.substr(0, separator));
  const std::string_view rest = gio_proxy.substr(separator + 3);
  if (scheme == "direct") return std::string();
  if (rest.empty()) return std::nullopt;
  if (scheme == "http" || scheme == "https" || scheme == "socks4" || scheme == "socks4a") {
    return scheme + "://" + std::string(rest);
  }
  if (scheme == "socks" || scheme == "socks5") return "socks5h://" + std::string(rest);
  return std::nullopt;
}

}  // namespace tavrin::net
