/*
 * Tests link_header_feeds with a table of Link header values and the feeds they should yield,
 * against a page address ending in a slash.
 */
#include "feeds/link_header.h"

#include <gtest/gtest.h>

namespace tavrin::feeds {
namespace {

const net::Url kPage = *net::Url::parse("https://example.org/blog/");

TEST(LinkHeaderFeeds, ReadsAlternateFeedLinks) {
  struct Case {
    const char* name;
    std::vector<std::string> values;
    std::vector<FeedLink> feeds;
  };
  // The second case shows parameter names matched in any case and results kept across values in
  // order. The malformed case shows reading resuming after the comma that ends the bad link. The
  // last case shows blank and comma-only values yield nothing.
  const Case cases[] = {
      {"quoted parameters, relative target",
       {R"(<feed.xml>; rel="alternate"; type="application/rss+xml"; title="Blog, the feed")"},
       {{"Blog, the feed", "https://example.org/blog/feed.xml", "application/rss+xml"}}},
      {"several links in one value and over several values",
       {R"(</next>; rel=next, <https://feeds.example.net/a>; REL="alternate feed"; TYPE=application/atom+xml)",
        R"(</r>;rel=alternate;type=application/rss+xml)"},
       {{"", "https://feeds.example.net/a", "application/atom+xml"},
        {"", "https://example.org/r", "application/rss+xml"}}},
      {"title* in UTF-8 wins over title",
       {R"(</f>; rel=alternate; type="application/rss+xml"; title="Cafe"; title*=UTF-8'fr'Caf%C3%A9)"},
       {{"Caf\xC3\xA9", "https://example.org/f", "application/rss+xml"}}},
      {"a malformed link does not hide the next one",
       {R"(no-brackets; rel=alternate; type=application/rss+xml, </ok>; rel=alternate; type=application/rss+xml)"},
       {{"", "https://example.org/ok", "application/rss+xml"}}},
      {"escaped quote and comma inside a title",
       {R"(</q>; rel=alternate; type=application/rss+xml; title="say \"hi\", all")"},
       {{"say \"hi\", all", "https://example.org/q", "application/rss+xml"}}},
      {"other relations, types or schemes",
       {R"(</s>; rel=stylesheet; type=application/rss+xml, </h>; rel=alternate; type=text/html)",
        R"(<ftp://example.org/f>; rel=alternate; type=application/rss+xml, </t>; rel=alternate)"},
       {}},
      {"nothing at all", {"", " , ,"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(link_header_feeds(c.values, kPage), c.feeds);
  }
}

}  // namespace
}  // namespace tavrin::feeds
