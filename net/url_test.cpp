#include "net/url.h"

#include <gtest/gtest.h>

namespace tavrin::net {
namespace {

struct ParseCase {
  std::string input;
  std::string text;  // Url::text(), or the cause when parsing fails
  bool ok = true;
};

void PrintTo(const ParseCase& c, std::ostream* out) {
  *out << c.input;
}

class UrlParse : public testing::TestWithParam<ParseCase> {};

TEST_P(UrlParse, ReadsAddressesAsBrowsersDo) {
  const ParseCase& c = GetParam();
  std::expected<Url, std::string> url = Url::parse(c.input);
  if (c.ok) {
    ASSERT_TRUE(url.has_value()) << url.error();
    EXPECT_EQ(url->text(), c.text);
  } else {
    ASSERT_FALSE(url.has_value()) << url->text();
    EXPECT_EQ(url.error(), c.text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UrlParse,
    testing::Values(
        ParseCase{"http://example.com", "http://example.com/"},
        ParseCase{" \thttp://Example.COM/a b?c d#e f\n", "http://example.com/a%20b?c%20d#e%20f"},
        // The chart request: "=" and "|" stay, a space becomes %20 in path and query.
        ParseCase{"https://q.example/v8/finance/chart/BRK B?symbol=BRK B&events=div|split",
                  "https://q.example/v8/finance/chart/BRK%20B?symbol=BRK%20B&events=div|split"},
        ParseCase{"https://q.example/chart/EURUSD=X?symbol=EURUSD=X&range=1mo",
                  "https://q.example/chart/EURUSD=X?symbol=EURUSD=X&range=1mo"},
        ParseCase{"http://h/fe\ted\n", "http://h/feed"},
        ParseCase{"http:\\\\h\\a\\b", "http://h/a/b"}, ParseCase{"http:h/x", "http://h/x"},
        ParseCase{"http://h:80/x", "http://h/x"}, ParseCase{"https://h:443/x", "https://h/x"},
        ParseCase{"https://h:8443/x", "https://h:8443/x"},
        ParseCase{"http://h/a/./b/../c", "http://h/a/c"},
        ParseCase{"http://h/\xC3\xA4?\xC3\xB6", "http://h/%C3%A4?%C3%B6"},
        ParseCase{"http://h/it's?it's", "http://h/it's?it%27s"},
        ParseCase{"http://h/%20already", "http://h/%20already"},
        ParseCase{"http://u:p@ss@h/", "http://u:p%40ss@h/"},
        ParseCase{"http://b\xC3\xBC"
                  "cher.example/",
                  "http://xn--bcher-kva.example/"},
        ParseCase{"http://B\xC3\x9C"
                  "CHER.example:81/",
                  "http://xn--bcher-kva.example:81/"},
        ParseCase{"http://[::1]:8080/", "http://[::1]:8080/"},
        ParseCase{"http://\xE2\x80\x8D.example/", "invalid international domain name", false},
        ParseCase{"example.com/feed", "relative URL without a base", false},
        ParseCase{"", "relative URL without a base", false},
        ParseCase{"ftp://h/file", "URL scheme is not allowed", false},
        ParseCase{"mailto:someone@example.com", "URL scheme is not allowed", false},
        ParseCase{"http://", "empty host", false}, ParseCase{"http://user@/x", "empty host", false},
        ParseCase{"http://:8080/", "empty host", false},
        ParseCase{"http://a b/", "invalid domain character", false},
        ParseCase{"http://h:99999/", "invalid port number", false},
        // The host is percent-decoded exactly once, then checked as a name.
        ParseCase{"http://EX%41MPLE.com/", "http://example.com/"},
        ParseCase{"http://b%C3%BC"
                  "cher.example/",
                  "http://xn--bcher-kva.example/"},
        ParseCase{"http://a%2541.example/", "invalid domain character", false},
        ParseCase{"http://%FF.example/", "invalid international domain name", false},
        ParseCase{std::string("http://good.example\0.evil.example/path?q=1", 42),
                  "invalid domain character", false},
        ParseCase{std::string("http://h:8\0/", 12), "invalid port number", false},
        ParseCase{"http://h:/x", "http://h/x"},
        ParseCase{"http://[::1/", "invalid IPv6 address", false},
        // A name the international conversion empties is no host: curl would
        // take the path's first segment for one.
        ParseCase{"http://\xC2\xAD/127.0.0.1:8080/f.xml", "empty host", false},
        ParseCase{"http://%C2%AD/127.0.0.1:8080/f.xml", "empty host", false},
        ParseCase{"http://\xE2\x80\x8B\xC2\xAD:80/127.0.0.1/", "empty host", false},
        ParseCase{"http://a.\xC2\xAD.example/", "invalid international domain name", false},
        // IP addresses are requested as curl writes them.
        ParseCase{"http://0x7F.1/", "http://127.0.0.1/"},
        ParseCase{"http://[0:0:0:0:0:0:0:1]:81/", "http://[::1]:81/"}));

// Whatever parses must read back the same from its own text, or a redirect,
// a retry or a comparison of hosts would reach another address.
TEST(Url, ReadsBackItsOwnText) {
  const std::string inputs[] = {
      "http://u:%2541@h.example/",
      "http://%75ser:p%40ss%3A@H.example:8080/a/../b?c#d",
      "http://b%C3%BC"
      "cher.example/%zz?%%#%",
      "https://h/\xC3\xA4 x?\xC3\xB6'\"#`\xC3\xBC",
      "http://h/a%2F..%2Fb/./c",
      "http://[::1]:81/",
      "http://a:b:c@h/",
      "http://@h/",
      "http://:@h/",
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    std::expected<Url, std::string> first = Url::parse(input);
    ASSERT_TRUE(first.has_value()) << first.error();
    std::expected<Url, std::string> again = Url::parse(first->text());
    ASSERT_TRUE(again.has_value()) << again.error();
    EXPECT_EQ(again->text(), first->text());
    EXPECT_EQ(again->host(), first->host());
    EXPECT_EQ(again->user(), first->user());
    EXPECT_EQ(again->password(), first->password());
  }
}

TEST(Url, ALocationWhoseHostTheConversionEmptiesIsRefused) {
  const Url base = *Url::parse("http://u:p@base.example/a/b?q");
  for (const char* reference :
       {"//%CD\x8F/\xE0", "http://\xC2\xAD/127.0.0.1:8080/f.xml", "//\xE2\x80\x8B/127.0.0.1/"}) {
    std::expected<Url, std::string> joined = base.join(reference);
    ASSERT_FALSE(joined.has_value()) << reference << " -> " << joined->text();
    EXPECT_EQ(joined.error(), "empty host") << reference;
  }
}

TEST(Url, KeepsCredentialsAcrossRelativeRedirects) {
  std::expected<Url, std::string> url = Url::parse("http://u:%2541@h.example/");
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->password(), "%41");
  EXPECT_EQ(url->text(), "http://u:%2541@h.example/");
  std::expected<Url, std::string> next = url->join("/next");
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->password(), "%41");
}

TEST(Url, RedactsUserInformationFromUnreadableAddresses) {
  const std::pair<std::string, std::string> cases[] = {
      {"http://user:secret@h b/feed", "http://h b/feed"},
      {"user:secret@example.com/feed", "example.com/feed"},
      {"ftp://a:b@c@h/x@y", "ftp://h/x@y"},
      {"http:\\\\u:p@h?x@y", "http:\\\\h?x@y"},
      {"example.com/a@b", "example.com/a@b"},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(Url::redact_user_info(input), expected) << input;
  }
}

TEST(Url, SplitsOffUserInformation) {
  std::expected<Url, std::string> url = Url::parse("http://us%20er:p%3Ass@h:81/f?q#frag");
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->user(), "us er");
  EXPECT_EQ(url->password(), "p:ss");
  EXPECT_EQ(url->host(), "h");
  EXPECT_EQ(url->port(), 81);
  EXPECT_EQ(url->without_user_info(), "http://h:81/f?q");

  url = Url::parse("https://user@h/");
  ASSERT_TRUE(url.has_value());
  EXPECT_TRUE(url->has_user_info());
  EXPECT_EQ(url->password(), std::nullopt);
  EXPECT_EQ(url->port(), 443);

  url = Url::parse("https://h/");
  ASSERT_TRUE(url.has_value());
  EXPECT_FALSE(url->has_user_info());
}

TEST(Url, JoinsLocationsLikeBrowsers) {
  const Url base = *Url::parse("http://u:p@h/a/b?q#f");
  const std::pair<std::string, std::string> cases[] = {
      {"c", "http://u:p@h/a/c"},
      {"/d?x", "http://u:p@h/d?x"},
      {"?z", "http://u:p@h/a/b?z"},
      {"#g", "http://u:p@h/a/b?q#g"},
      {"", "http://u:p@h/a/b?q"},
      {"../e f", "http://u:p@h/e%20f"},
      {"//other:8080/p", "http://other:8080/p"},
      {"\\\\other\\p", "http://other/p"},
      {"HTTPS://x/y", "https://x/y"},
  };
  for (const auto& [reference, expected] : cases) {
    std::expected<Url, std::string> joined = base.join(reference);
    ASSERT_TRUE(joined.has_value()) << reference << ": " << joined.error();
    EXPECT_EQ(joined->text(), expected) << reference;
  }
  std::expected<Url, std::string> ftp = base.join("ftp://x/");
  ASSERT_FALSE(ftp.has_value());
  EXPECT_EQ(ftp.error(), "URL scheme is not allowed");
}

}  // namespace
}  // namespace tavrin::net
