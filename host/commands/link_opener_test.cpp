#include "host/commands/link_opener.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "host/platform/test_platform.h"

namespace tavrin::host {
namespace {

constexpr std::string_view kRefused = "Failed to open URL: the link was refused because ";

struct Link {
  std::string url;
  // What the desktop is handed; nullopt when the link is refused.
  std::optional<std::string> opened;
};

// Links that pass the first-characters rule are opened as they are, unless
// the safe form below says otherwise.
const Link kLinks[] = {
    // The first-characters rule.
    {"https://ab", "https://ab"},
    {"http://ab", "http://ab"},
    {"https://example.org/path?q=1#top", "https://example.org/path?q=1#top"},
    {"https://a", std::nullopt},  // nothing after the first word character
    {"https://a\nb", std::nullopt},
    {"https://\u00e9x", "https://\u00e9x"},  // é: a letter of any script is a word character
    {"https://\u65e5\u672c", "https://\u65e5\u672c"},
    // An Arabic-Indic digit three passes the first characters, but an
    // international name cannot start with it: no such host.
    {"https://\u0663x", std::nullopt},
    {"https://_x", "https://_x"},
    {"https://-ab", std::nullopt},
    {"https:// ab", std::nullopt},
    {"https:/ab", std::nullopt},
    {"HTTPS://example.org", std::nullopt},
    {"Http://example.org", std::nullopt},
    {" https://example.org", std::nullopt},
    {"ftp://example.org", std::nullopt},
    {"file:///etc/passwd", std::nullopt},
    {"javascript:alert(1)", std::nullopt},
    {"", std::nullopt},
    {"mailto:ab", "mailto:ab"},
    {"mailto:someone@example.org", "mailto:someone@example.org"},
    {"mailto:a", std::nullopt},
    {"mailto:?subject=hi", std::nullopt},
    {"MAILTO:ab", std::nullopt},
    {"tel:12", "tel:12"},
    {"tel:+4930123456", std::nullopt},
    {"tel:1", std::nullopt},
    // Web links: an address with a host, no white space or control characters.
    {"https://ab\n", std::nullopt},
    {"https://a\r", std::nullopt},
    {"https://a\u2028", std::nullopt},   // line separator
    {"https://ab\u00a0", std::nullopt},  // no-break space
    {"https://a\x7f", std::nullopt},
    {"https://a\u0085x", std::nullopt},  // a C1 control
    {"https://a b", std::nullopt},
    {"http://a b c", std::nullopt},
    {"https://example.org\n/path", std::nullopt},
    {"https://example.org/a\tb", std::nullopt},
    {"https://ab:99999/", std::nullopt},  // no such port
    {"https://a\xff\xfe", std::nullopt},  // not UTF-8
    {"https://ex%41mple.org/%20a?q=%0A", "https://ex%41mple.org/%20a?q=%0A"},
    // Mail links: the addresses and only subject, body, cc and bcc.
    {"mailto:someone@example.org?attach=/etc/passwd&subject=hi",
     "mailto:someone@example.org?subject=hi"},
    {"mailto:ab?subject=a%20b&body=x&cc=c@d&bcc=e@f",
     "mailto:ab?subject=a%20b&body=x&cc=c@d&bcc=e@f"},
    {"mailto:ab?Subject=x&ATTACHMENT=/etc/passwd", "mailto:ab?Subject=x"},
    {"mailto:ab?%61ttach=/etc/passwd&%62ody=x", "mailto:ab?%62ody=x"},  // names read decoded
    {"mailto:ab?to=c@d&from=e@f&in-reply-to=x", "mailto:ab"},
    {"mailto:ab?&&subject&body=", "mailto:ab?subject&body="},
    {"mailto:a@b,c@d?subject=hi there", "mailto:a@b,c@d?subject=hi there"},
    {"mailto:ab?subject=x\r\nbcc:e@f", std::nullopt},
    // Telephone links: a phone number's characters only.
    {"tel:030-123.45(6)+7", "tel:030-123.45(6)+7"},
    {"tel:12 34", std::nullopt},
    {"tel:12;ext=3", std::nullopt},
    {"tel:12abc", std::nullopt},
    {"tel:\u0663\u0664", std::nullopt},  // digits of another script
};

TEST(LinkOpener, OpensOnlyTheSafeFormOfWebMailAndPhoneLinks) {
  for (const Link& link : kLinks) {
    SCOPED_TRACE(testing::PrintToString(link.url));
    TestPlatform platform;
    auto result = open_url(platform, link.url);
    if (link.opened) {
      EXPECT_TRUE(result.has_value()) << result.error();
      EXPECT_EQ(platform.opened(), std::vector<std::string>{*link.opened});
    } else {
      ASSERT_FALSE(result.has_value());
      EXPECT_TRUE(result.error().starts_with(kRefused)) << result.error();
      EXPECT_TRUE(platform.opened().empty());
    }
  }
}

TEST(LinkOpener, NamesWhyALinkIsRefused) {
  TestPlatform platform;
  EXPECT_EQ(open_url(platform, "ftp://example.org"),
            std::unexpected(std::string(kRefused) + "it is not a web, mail or telephone link"));
  EXPECT_EQ(open_url(platform, "http://a b c"),
            std::unexpected(std::string(kRefused) +
                            "a web address may not hold white space or control characters"));
  EXPECT_EQ(
      open_url(platform, "tel:12abc"),
      std::unexpected(std::string(kRefused) + "a telephone link may hold only a phone number"));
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
