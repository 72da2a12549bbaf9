/*
 * Checks the proxy choice table-first: each case feeds an environment map through
 * read_proxy_environment and environment_proxy, and each desktop string through curl_proxy,
 * comparing with the expected curl spelling, "" for direct or nullopt for no answer.
 */
#include "net/proxy_choice.h"

#include <gtest/gtest.h>

#include <map>

namespace tavrin::net {
namespace {

TEST(EnvironmentProxy, EnvironmentVariablesSpeakFirstAsCurlReadsThem) {
  using Environment = std::map<std::string, std::string>;
  // Left empty, this is nullopt: the environment has no answer and the desktop would be asked.
  const std::optional<std::string> desktop;  // the environment does not speak
  // The empty string environment_proxy returns when no_proxy exempts the host.
  const std::string direct;
  const struct {
    Environment environment;
    const char* url;
    std::optional<std::string> proxy;
  } cases[] = {
      {{}, "http://feeds.example/", desktop},
      {{{"http_proxy", "http://p:1"}}, "http://feeds.example/", "http://p:1"},
      // curl ignores HTTP_PROXY (a CGI program's request header could set it).
      {{{"HTTP_PROXY", "http://p:1"}}, "http://feeds.example/", desktop},
      {{{"http_proxy", "http://p:1"}}, "https://feeds.example/", desktop},
      {{{"HTTPS_PROXY", "http://p:1"}}, "https://feeds.example/", "http://p:1"},
      {{{"https_proxy", "http://a:1"}, {"HTTPS_PROXY", "http://b:1"}},
       "https://feeds.example/",
       "http://a:1"},
      {{{"ALL_PROXY", "socks5://p:1"}}, "http://feeds.example/", "socks5://p:1"},
      {{{"http_proxy", "http://p:1"}, {"all_proxy", "socks5://q:1"}},
       "http://feeds.example/",
       "http://p:1"},
      {{{"all_proxy", ""}}, "http://feeds.example/", desktop},
      // An exempted host goes direct: that, too, is the environment's choice.
      {{{"no_proxy", "example"}}, "http://feeds.example/", direct},
      {{{"NO_PROXY", ".Example, other"}, {"http_proxy", "http://p:1"}},
       "http://feeds.example/",
       direct},
      {{{"no_proxy", "*"}}, "http://feeds.example/", direct},
      {{{"no_proxy", "ds.example"}}, "http://feeds.example/", desktop},
      {{{"no_proxy", "ds.example"}, {"http_proxy", "http://p:1"}},
       "http://feeds.example/",
       "http://p:1"},
      {{{"no_proxy", "::1"}}, "http://[::1]:8080/", direct},
  };
  for (const auto& c : cases) {
    // Cases share one test, so the trace labels a failure with its URL and environment.
    SCOPED_TRACE(c.url + testing::PrintToString(c.environment));
    // Mimics getenv over the case's map, giving null for a name it lacks.
    const auto read = [&](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    // Going through read_proxy_environment too means name precedence (lower case first, HTTP_PROXY
    // never read) is tested along with the choice.
    EXPECT_EQ(environment_proxy(*Url::parse(c.url), read_proxy_environment(read)), c.proxy);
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
  // The nullopt cases cover an unknown scheme, a proxy with nothing after "://" and text with no
  // separator at all.
  for (const auto& [gio, curl] : cases) EXPECT_EQ(curl_proxy(gio), curl) << gio;
}

}  // namespace
}  // namespace tavrin::net
