/*
 * Checks XmlBase through read_feed_items, the feed reader that uses it, rather than by calling
 * enter, leave and resolve directly. Each case parses a small RSS or Atom document under a given
 * document address and compares the last item's link and thumbnail with the expected addresses.
 * The cases cover relative, root-relative and scheme-relative references, nested and ended
 * xml:base scopes, absolute and javascript: references, a missing document address and a blank
 * href.
 */
#include "feeds/xml_base.h"

#include <gtest/gtest.h>

#include "feeds/feed_document.h"
#include "feeds/test_random.h"

namespace tavrin::feeds {
namespace {

constexpr const char* kFeedUrl = "https://example.org/feeds/main.xml";

struct ResolveCase {
  const char* name;
  const char* document;
  const char* document_url;
  const char* link;
  const char* thumbnail;  // nullptr: none
};

// Resolution is checked through the readers: what matters is that each
// element's base reaches the addresses read inside it, and no further.
TEST(XmlBase, ResolvesEntryAddressesAgainstNestedBasesElseTheDocumentAddress) {
  const ResolveCase cases[] = {
      {"relative path", "<rss><channel><item><link>post/1</link></item></channel></rss>", kFeedUrl,
       "https://example.org/feeds/post/1", nullptr},
      {"root-relative link and enclosure",
       "<rss><channel><item><link>/post/1?a=b#c</link><enclosure url=\"../img/p.jpg\"/></item>"
       "</channel></rss>",
       kFeedUrl, "https://example.org/post/1?a=b#c", "https://example.org/img/p.jpg"},
      {"scheme-relative",
       "<rss><channel><item><link>//cdn.example.net/a</link></item></channel></rss>", kFeedUrl,
       "https://cdn.example.net/a", nullptr},
      {"nested bases apply in order, the link's own last",
       "<rss xml:base=\"https://blog.example.net/\"><channel xml:base=\"2024/\"><item "
       "xml:base=\"01/\"><link xml:base=\"x/\">post</link></item></channel></rss>",
       kFeedUrl, "https://blog.example.net/2024/01/x/post", nullptr},
      {"a base ends with its element",
       "<rss><channel><item xml:base=\"/elsewhere/\"><title>a</title></item><item><link>post</link>"
       "</item></channel></rss>",
       kFeedUrl, "https://example.org/feeds/post", nullptr},
      {"absolute addresses stay as written",
       "<rss><channel><item><link>HTTPS://Example.ORG/a b</link><enclosure "
       "url=\"http://x.example/p.png\"/></item></channel></rss>",
       kFeedUrl, "HTTPS://Example.ORG/a b", "http://x.example/p.png"},
      {"a javascript: link stays, for the link opener to refuse",
       "<rss><channel><item><link>javascript:alert(1)</link></item></channel></rss>", kFeedUrl,
       "javascript:alert(1)", nullptr},
      {"a javascript: base is no base",
       "<rss><channel xml:base=\"javascript:alert(1)//\"><item><link>post</link></item></channel>"
       "</rss>",
       kFeedUrl, "https://example.org/feeds/post", nullptr},
      {"no document address: only absolute bases count",
       "<rss xml:base=\"relative/\"><channel><item><link>post</link></item></channel></rss>", "",
       "post", nullptr},
      {"Atom links and pictures",
       "<feed xmlns=\"http://www.w3.org/2005/Atom\" xml:base=\"https://a.example/x/\"><entry "
       "xml:base=\"y/\"><link href=\"z\"/><link type=\"image/png\" href=\"/p.png\"/></entry>"
       "</feed>",
       kFeedUrl, "https://a.example/x/y/z", "https://a.example/p.png"},
      {"Atom against the document address",
       "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry><link href=\"2024/post\"/></entry>"
       "</feed>",
       kFeedUrl, "https://example.org/feeds/2024/post", nullptr},
      {"an empty href stays empty",
       "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry><link href=\" \"/></entry></feed>",
       kFeedUrl, " ", nullptr},
  };
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto items = read_feed_items(c.document, "f", fill_from_test_random, c.document_url);
    ASSERT_TRUE(items.has_value());
    ASSERT_FALSE(items->empty());
    // The last item is the one checked, so in the two-item case it is the item read after the
    // first item's base has ended.
    const FeedItem& item = items->back();
    EXPECT_EQ(item.link, c.link);
    // A null expected thumbnail means the item must have none.
    EXPECT_EQ(item.thumbnail, c.thumbnail ? std::optional<std::string>(c.thumbnail) : std::nullopt);
  }
}

}  // namespace
}  // namespace tavrin::feeds
