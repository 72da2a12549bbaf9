#include "host/commands/link_opener.h"

#include <gtest/gtest.h>

#include "host/platform/test_platform.h"

namespace tavrin::host {
namespace {

struct Link {
  std::string url;
  bool opened;
};

const Link kLinks[] = {
    {"https://ab", true},
    {"http://ab", true},
    {"https://example.org/path?q=1#top", true},
    {"https://a", false},  // nothing after the first word character
    {"https://a\nb", false},
    {"https://ab\n", true},  // nothing after the required characters is examined
    {"https://a\r", true},   // carriage return and Unicode line separators are not line feeds
    {"https://a\u2028", true},
    {"https://\u00e9x", true},  // é: a letter of any script is a word character
    {"https://\u65e5\u672c", true},
    {"https://\u0663x", true},  // Arabic-Indic digit three
    {"https://_x", true},
    {"https://a b", true},
    {"https://-ab", false},
    {"https:// ab", false},
    {"https:/ab", false},
    {"HTTPS://example.org", false},
    {"Http://example.org", false},
    {" https://example.org", false},
    {"ftp://example.org", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"", false},
    {"mailto:ab", true},
    {"mailto:someone@example.org", true},
    {"mailto:a", false},
    {"mailto:?subject=hi", false},
    {"MAILTO:ab", false},
    {"tel:12", true},
    {"tel:+4930123456", false},
    {"tel:1", false},
};

TEST(LinkOpener, OpensOnlyWebMailAndPhoneLinksUnchanged) {
  for (const Link& link : kLinks) {
    SCOPED_TRACE(testing::PrintToString(link.url));
    TestPlatform platform;
    auto result = open_url(platform, link.url);
    if (link.opened) {
      EXPECT_TRUE(result.has_value()) << result.error();
      EXPECT_EQ(platform.opened(), std::vector<std::string>{link.url});
    } else {
      EXPECT_EQ(result,
                std::unexpected("Failed to open URL: the link was refused because it is not a web, "
                                "mail or telephone link"));
      EXPECT_TRUE(platform.opened().empty());
    }
  }
}

TEST(LinkOpener, ReportsTheSystemsFailure) {
  TestPlatform platform;
  platform.open_error = "No application is registered as handling this file";
  EXPECT_EQ(
      open_url(platform, "tel:0123"),
      std::unexpected("Failed to open URL: No application is registered as handling this file"));
}

}  // namespace
}  // namespace tavrin::host
