#include "net/proxy_choice.h"

#include <gtest/gtest.h>

#include <map>

namespace tavrin::net {
namespace {

TEST(ProxySource, EnvironmentVariablesSpeakFirstAsCurlReadsThem) {
  using Environment = std::map<std::string, std::string>;
  const struct {
    Environment environment;
    const char* url;
    ProxySource source;
  } cases[] = {
      {{}, "http://feeds.example/", ProxySource::kDesktop},
      {{{"http_proxy", "http://p:1"}}, "http://feeds.example/", ProxySource::kEnvironment},
      // curl ignores HTTP_PROXY (a CGI program's request header could set it).
      {{{"HTTP_PROXY", "http://p:1"}}, "http://feeds.example/", ProxySource::kDesktop},
      {{{"http_proxy", "http://p:1"}}, "https://feeds.example/", ProxySource::kDesktop},
      {{{"HTTPS_PROXY", "http://p:1"}}, "https://feeds.example/", ProxySource::kEnvironment},
      {{{"ALL_PROXY", "socks5://p:1"}}, "http://feeds.example/", ProxySource::kEnvironment},
      {{{"all_proxy", ""}}, "http://feeds.example/", ProxySource::kDesktop},
      // An exempted host goes direct: that, too, is the environment's choice.
      {{{"no_proxy", "example"}}, "http://feeds.example/", ProxySource::kEnvironment},
      {{{"NO_PROXY", ".Example, other"}}, "http://feeds.example/", ProxySource::kEnvironment},
      {{{"no_proxy", "*"}}, "http://feeds.example/", ProxySource::kEnvironment},
      {{{"no_proxy", "ds.example"}}, "http://feeds.example/", ProxySource::kDesktop},
      {{{"no_proxy", "::1"}}, "http://[::1]:8080/", ProxySource::kEnvironment},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url + testing::PrintToString(c.environment));
    const auto read = [&](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(proxy_source(*Url::parse(c.url), read), c.source);
  }
}

TEST(CurlProxy, SpellsDesktopProxiesForCurl) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"direct://", ""},
      {"http://127.0.0.1:3128", "http://127.0.0.1:3128"},
      {"https://user:pw@proxy:443", "https://user:pw@proxy:443"},
      {"socks://proxy:1080", "socks5h://proxy:1080"},
      {"socks5://proxy:1080", "socks5h://proxy:1080"},
      {"socks4a://proxy:1080", "socks4a://proxy:1080"},
      {"SOCKS4://proxy:1080", "socks4://proxy:1080"},
      {"ftp://proxy:21", std::nullopt},
      {"http://", std::nullopt},
      {"garbage", std::nullopt},
  };
  for (const auto& [gio, curl] : cases) EXPECT_EQ(curl_proxy(gio), curl) << gio;
}

}  // namespace
}  // namespace tavrin::net
