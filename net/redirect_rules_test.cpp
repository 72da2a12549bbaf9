/*
 * Checks the redirect rules against tables of URL pairs, adding each row's URLs to its failure
 * message so the failing row is named.
 */
#include "net/redirect_rules.h"

#include <gtest/gtest.h>

namespace tavrin::net {
namespace {

// Every test text must be a URL that Url::parse accepts, since its result is dereferenced
// directly.
Url url(std::string_view text) {
  return *Url::parse(text);
}

TEST(RedirectRules, FollowsOnlyTheFiveRedirectStatuses) {
  for (long status : {301, 302, 303, 307, 308}) EXPECT_TRUE(is_followed_redirect(status)) << status;
  for (long status : {200, 300, 304, 305, 306, 309, 404}) {
    EXPECT_FALSE(is_followed_redirect(status)) << status;
  }
}

TEST(RedirectRules, RefererIsThePreviousAddressExceptFromHttpsToHttp) {
  struct Case {
    std::string from, to;
    std::optional<std::string> referer;
  };
  // The first row drops user information and fragment but keeps the query; the last shows that
  // even the same host loses the Referer going from https to http.
  const Case cases[] = {
      {"http://user:pw@a/feed?x=1#top", "http://b/", "http://a/feed?x=1"},
      {"https://a/feed", "https://b/", "https://a/feed"},
      {"http://a/feed", "https://b/", "http://a/feed"},
      {"https://user:pw@a/feed", "http://b/", std::nullopt},
      {"https://a/feed", "http://a/feed", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(redirect_referer(url(c.from), url(c.to)), c.referer) << c.from << " -> " << c.to;
  }
}

TEST(RedirectRules, AuthorizationStaysOnlyWithHostAndPortAndNeverFallsToHttp) {
  struct Case {
    std::string from, to;
    bool keeps;
  };
  // Rows expect an omitted port to equal the scheme's default and host case not to matter; http to
  // https on default ports fails because 80 and 443 differ.
  const Case cases[] = {
      {"http://a/x", "http://a/y", true},
      {"http://a/x", "http://a:80/y", true},
      {"http://a:8080/x", "http://A:8080/y", true},
      {"http://a/x", "http://b/x", false},
      {"http://a/x", "http://a:8080/x", false},
      {"http://a/x", "https://a/x", false},  // 80 to 443
      {"http://a:8443/x", "https://a:8443/x", true},
      {"https://a:8443/x", "http://a:8443/x", false},  // readable on the way
      {"https://a:8443/x", "https://a:8443/y", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keeps_authorization(url(c.from), url(c.to)), c.keeps) << c.from << " -> " << c.to;
  }
}

TEST(RedirectRules, UserInformationBecomesBasicAuthorization) {
  EXPECT_EQ(basic_authorization(url("http://Aladdin:open%20sesame@h/")),
            "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
  // With no password, value_or supplies an empty one, so the encoded text is the user name
  // followed by a colon.
  EXPECT_EQ(basic_authorization(url("http://user@h/")), "Basic dXNlcjo=");
  EXPECT_EQ(basic_authorization(url("http://h/")), std::nullopt);
}

}  // namespace
}  // namespace tavrin::net
