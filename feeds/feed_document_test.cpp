/*
 * Checks that read_feed_items chooses between RSS and Atom and maps items in order. It also checks
 * the different title fallback each mapper gives an untitled item, that an empty RSS channel still
 * counts as a feed, that broken or foreign text gives nullopt, and that deeply nested markup
 * inside an item still reads.
 */
#include "feeds/feed_document.h"

#include <gtest/gtest.h>

#include <string>

#include "feeds/test_random.h"

namespace tavrin::feeds {
namespace {

TEST(ReadFeedItems, ReadsRssElseAtomAndMapsInDocumentOrder) {
  const auto rss =
      read_feed_items("<rss><channel><item><title>one</title></item><item/></channel></rss>",
                      "feed-1", fill_from_test_random);
  ASSERT_TRUE(rss.has_value());
  ASSERT_EQ(rss->size(), 2u);
  EXPECT_EQ((*rss)[0].title, "one");
  // The RSS mapper gives an untitled item 'Untitled'; the Atom case below keeps an empty title.
  EXPECT_EQ((*rss)[1].title, "Untitled");
  EXPECT_EQ((*rss)[1].feed_id, "feed-1");

  const auto atom = read_feed_items(
      "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry><title>a</title></entry><entry/></feed>",
      "feed-2", fill_from_test_random);
  ASSERT_TRUE(atom.has_value());
  ASSERT_EQ(atom->size(), 2u);
  EXPECT_EQ((*atom)[0].title, "a");
  EXPECT_EQ((*atom)[1].title, "");
  EXPECT_EQ((*atom)[1].feed_id, "feed-2");
}

TEST(ReadFeedItems, AnswersAnEmptyRssChannelAsNoItems) {
  const auto items =
      read_feed_items("<rss version=\"2.0\"><channel/></rss>", "f", fill_from_test_random);
  ASSERT_TRUE(items.has_value());
  EXPECT_TRUE(items->empty());
}

TEST(ReadFeedItems, AnswersNothingForDocumentsThatAreNeither) {
  // The cases are HTML, RSS with an unclosed title element, an Atom entry whose updated text is
  // not a date, JSON, and empty input. Each must read as neither format.
  for (const char* text : {"<html><body>Not found</body></html>",
                           "<rss><channel><item><title>broken</item></channel></rss>",
                           "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry><updated>later"
                           "</updated></entry></feed>",
                           "{\"items\": []}", ""}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(read_feed_items(text, "f", fill_from_test_random).has_value());
  }
}

// Nesting costs memory per level, never stack: 200,000 levels inside an
// item are read like any other skipped child element.
TEST(ReadFeedItems, ReadsDeeplyNestedDocuments) {
  constexpr int kLevels = 200'000;
  std::string deep;
  for (int i = 0; i < kLevels; ++i) deep += "<x>";
  for (int i = 0; i < kLevels; ++i) deep += "</x>";
  // One document for each reader: the deep markup sits inside an RSS item, and inside Atom xhtml
  // content.
  for (const std::string& document :
       {"<rss><channel><item><title>t</title>" + deep + "</item></channel></rss>",
        "<feed><entry><title>t</title><content type=\"xhtml\">" + deep +
            "</content></entry></feed>"}) {
    const auto items = read_feed_items(document, "f", fill_from_test_random);
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ(items->front().title, "t");
  }
}

}  // namespace
}  // namespace tavrin::feeds
