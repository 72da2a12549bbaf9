// A no_proxy list (the input's first line) and an address (the rest) through
// the environment's proxy choice. Whatever the list, the choice is the named
// proxy or direct, case never matters, and a list that names the host itself,
// or "*", always sends it direct.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "net/proxy_choice.h"
#include "net/url.h"

using namespace tavrin::net;

namespace {

constexpr const char* kProxy = "http://proxy.example:3128";

std::optional<std::string> choice(const Url& url, const std::string& no_proxy) {
  return environment_proxy(url, read_proxy_environment([&](const char* name) -> const char* {
                             const std::string_view wanted(name);
                             if (wanted == "no_proxy") return no_proxy.c_str();
                             if (wanted == "http_proxy" || wanted == "https_proxy") return kProxy;
                             return nullptr;
                           }));
}

std::string upper(std::string text) {
  for (char& c : text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t line_end = input.find('\n');
  if (line_end == std::string_view::npos) return 0;
  const std::string no_proxy(input.substr(0, line_end));
  // no_proxy is read from a C string: it ends at the first NUL.
  if (no_proxy.find('\0') != std::string::npos) return 0;
  const auto url = Url::parse(input.substr(line_end + 1));
  if (!url) return 0;

  const auto chosen = choice(*url, no_proxy);
  if (!chosen || (*chosen != kProxy && !chosen->empty())) std::abort();
  if (choice(*url, upper(no_proxy)) != chosen) std::abort();
  if (choice(*url, no_proxy + ",*") != "") std::abort();
  // Entries are written as the host is, IPv6 addresses without brackets. A
  // host with a comma (the URL Standard allows one) cannot be listed, nor one
  // of dots only (an entry's leading dot only marks a domain suffix).
  std::string host = url->host();
  if (host.starts_with('[')) host = host.substr(1, host.size() - 2);
  const bool listable =
      host.find(',') == std::string::npos && host.find_first_not_of('.') != std::string::npos;
  if (listable && choice(*url, no_proxy + "," + host) != "") {
    std::abort();
  }
  return 0;
}
