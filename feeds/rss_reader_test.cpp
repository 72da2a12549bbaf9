/*
 * Tests read_rss and read_rss_channel on inline documents and on fixture files. They cover which
 * item fields are delivered, the element text rule, RSS 1.0 item order, matching by namespace and
 * undeclared prefixes. They also cover which documents are rejected and the parser's limits on
 * external entities and entity expansion.
 */
#include "feeds/rss_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tavrin::feeds {
namespace {

// Reads a fixture byte for byte from the TAVRIN_FEEDS_TESTDATA directory, so its encoding and line
// ends reach the parser unchanged.
std::string fixture(const std::string& name) {
  std::ifstream file(std::string(TAVRIN_FEEDS_TESTDATA) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Wraps one item's inner markup in a minimal RSS 2.0 channel, so a case can test one field alone.
std::string rss_with_item(const std::string& item_body) {
  return "<rss version=\"2.0\"><channel><title>T</title><item>" + item_body +
         "</item></channel></rss>";
}

TEST(ReadRss, DeliversEveryFieldOfAnRss2Item) {
  // guid and category are not RssItem fields and must not disturb the others. The description's
  // escaped markup comes back as markup text, and the second item, having no link, leaves link
  // nullopt.
  const auto items = read_rss(R"(<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0">
  <channel>
    <title>Example</title>
    <item>
      <title>First post</title>
      <link>https://example.org/1</link>
      <description>&lt;p&gt;Hello&lt;/p&gt;</description>
      <author>jane@example.org (Jane)</author>
      <pubDate>Mon, 15 Jan 2024 10:30:00 +0100</pubDate>
      <enclosure url="https://example.org/a.jpg" type="image/jpeg" length="1"/>
      <guid>ignored</guid>
      <category>ignored</category>
    </item>
    <item><title>Second post</title></item>
  </channel>
</rss>)");
  ASSERT_TRUE(items.has_value()) << items.error();
  ASSERT_EQ(items->size(), 2u);
  const RssItem& first = (*items)[0];
  EXPECT_EQ(first.title, "First post");
  EXPECT_EQ(first.link, "https://example.org/1");
  EXPECT_EQ(first.description, "<p>Hello</p>");
  EXPECT_EQ(first.author, "jane@example.org (Jane)");
  EXPECT_EQ(first.pub_date, "Mon, 15 Jan 2024 10:30:00 +0100");
  EXPECT_EQ(first.enclosure_url, "https://example.org/a.jpg");
  EXPECT_EQ(first.content_encoded, std::nullopt);
  EXPECT_EQ((*items)[1].title, "Second post");
  EXPECT_EQ((*items)[1].link, std::nullopt);
}

TEST(ReadRss, AppliesTheElementTextRule) {
  // In the child-element case the text on either side of <b> is kept and only the outer ends are
  // trimmed, so two spaces remain between Keep and the rest. CDATA keeps &amp; unresolved but is
  // still trimmed.
  const struct {
    const char* element;
    std::optional<std::string> title;
  } cases[] = {
      {"<title>  \n\tPadded\t\n </title>", "Padded"},
      {"<title>Fish &amp; Chips &#x2014; &#169; &lt;b&gt;</title>",
       "Fish & Chips \u2014 \u00a9 <b>"},
      {"<title><![CDATA[ <b>&amp;</b> ]]></title>", "<b>&amp;</b>"},
      {"<title>Mixed <![CDATA[<i>]]> &amp; plain</title>", "Mixed <i> & plain"},
      {"<title>Keep <b>drop <i>deeper</i> this</b> the rest</title>", "Keep  the rest"},
      {"<title><span>only a child</span></title>", std::nullopt},
      {"<title>   </title>", std::nullopt},
      {"<title/>", std::nullopt},
      {"<title></title><title>Second counts when the first is empty</title>",
       "Second counts when the first is empty"},
      {"<title>First</title><title>Second</title>", "First"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    const auto items = read_rss(rss_with_item(c.element));
    ASSERT_TRUE(items.has_value()) << items.error();
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ(items->front().title, c.title);
  }
}

TEST(ReadRss, PutsRdfItemsBesideTheChannelAfterTheChannelsOwn) {
  // The expected order is the channel's own item first, then the items outside the channel in
  // document order, including one that comes before the channel.
  const auto items = read_rss(fixture("rss1_rdf.xml"));
  ASSERT_TRUE(items.has_value()) << items.error();
  ASSERT_EQ(items->size(), 3u);
  EXPECT_EQ((*items)[0].title, "Inside the channel");
  EXPECT_EQ((*items)[1].title, "Beside, before the channel");
  EXPECT_EQ((*items)[2].title, "Beside, after the channel");
  EXPECT_EQ((*items)[2].link, "http://example.org/after");
  EXPECT_EQ((*items)[2].description, "An RSS 1.0 item");
}

TEST(ReadRss, MatchesElementsByNamespaceNotByPrefix) {
  // In this fixture only content:encoded and link are expected to match by namespace; every other
  // field is expected to be absent.
  const auto items = read_rss(fixture("rss2_namespaces.xml"));
  ASSERT_TRUE(items.has_value()) << items.error();
  ASSERT_EQ(items->size(), 1u);
  const RssItem& item = items->front();
  EXPECT_EQ(item.content_encoded, "<p>Full <b>content</b></p>");
  EXPECT_EQ(item.link, "http://example.org/real-link");
  EXPECT_EQ(item.title, std::nullopt);
  EXPECT_EQ(item.author, std::nullopt);
  EXPECT_EQ(item.pub_date, std::nullopt);
  EXPECT_EQ(item.enclosure_url, std::nullopt);
}

// Prefixes a feed forgot to declare are extensions like any other; only
// content:encoded is still read by its customary prefix.
TEST(ReadRss, ReadsDocumentsWithUndeclaredPrefixes) {
  const auto items = read_rss(R"(<rss version="2.0"><channel><item>
      <dc:creator>ignored</dc:creator><media:thumbnail url="x.jpg"/>
      <itunes:summary>ignored</itunes:summary><x:title>not the title</x:title>
      <title>Real</title><content:encoded><![CDATA[<p>Full</p>]]></content:encoded>
      <enclosure url="e.png" a:b="c"/>
    </item></channel></rss>)");
  ASSERT_TRUE(items.has_value()) << items.error();
  ASSERT_EQ(items->size(), 1u);
  EXPECT_EQ(items->front().title, "Real");
  EXPECT_EQ(items->front().content_encoded, "<p>Full</p>");
  // The enclosure url stays relative because no document_url is given.
  EXPECT_EQ(items->front().enclosure_url, "e.png");

  // A declared prefix still counts by its namespace, not its spelling.
  const auto declared = read_rss(R"(<rss xmlns:content="http://example.org/other"><channel><item>
      <content:encoded>other</content:encoded></item></channel></rss>)");
  ASSERT_TRUE(declared.has_value()) << declared.error();
  EXPECT_EQ(declared->front().content_encoded, std::nullopt);
}

TEST(ReadRss, AcceptsAnEmptyChannelAndOnlyItemsOfTheFirstChannel) {
  // A channel with no items is still a valid document and yields an empty list.
  auto items = read_rss("<rss version=\"0.91\"><channel><title>Empty</title></channel></rss>");
  ASSERT_TRUE(items.has_value()) << items.error();
  EXPECT_TRUE(items->empty());

  // Only items of the first channel count. The second channel's item is skipped, and so is the
  // item directly under rss, because items outside a channel are taken only under an rdf:RDF root.
  items = read_rss(
      "<rss><channel><item><title>a</title></item></channel>"
      "<channel><item><title>b</title></item></channel><item><title>c</title></item></rss>");
  ASSERT_TRUE(items.has_value()) << items.error();
  ASSERT_EQ(items->size(), 1u);
  EXPECT_EQ(items->front().title, "a");
}

TEST(ReadRss, ReadsTheFirstChannelsOwnTitle) {
  // A channel title that comes after the items still counts, and a second channel's title is never
  // read.
  const struct {
    std::string document;
    std::optional<std::string> title;
  } cases[] = {
      {"<rss><channel><title> Daily &amp; News </title><item><title>Entry</title></item>"
       "</channel></rss>",
       "Daily & News"},
      // An item's or the channel image's title is not the channel's.
      {"<rss><channel><image><title>Logo</title></image><item><title>Entry</title></item>"
       "<title>Late</title></channel><channel><title>Second</title></channel></rss>",
       "Late"},
      {"<rss><channel><item><title>Entry</title></item></channel></rss>", std::nullopt},
      {"<rss><channel><title>  </title></channel></rss>", std::nullopt},
      {fixture("rss1_rdf.xml"), "Example RDF channel"},
  };
  for (const auto& c : cases) {
    const auto channel = read_rss_channel(c.document);
    ASSERT_TRUE(channel.has_value()) << c.document;
    EXPECT_EQ(channel->title, c.title) << c.document;
  }
}

TEST(ReadRss, ReadsTheTextAsUtf8WhateverTheDeclarationSays) {
  // The title bytes are already UTF-8 and must come back unchanged, not re-decoded by the
  // ISO-8859-1 declaration.
  const auto items = read_rss(
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
      "<rss><channel><item><title>Caf\xc3\xa9 \xe2\x82\xac</title></item></channel></rss>");
  ASSERT_TRUE(items.has_value()) << items.error();
  EXPECT_EQ(items->front().title, "Caf\xc3\xa9 \xe2\x82\xac");
}

TEST(ReadRss, ToleratesBlankLinesBeforeTheDeclaration) {
  // XML requires its declaration at the very start, yet white space before it is expected to be
  // tolerated here.
  const auto items = read_rss(
      "\n\r\n \t<?xml "
      "version=\"1.0\"?><rss><channel><item><title>x</title></item></channel></rss>");
  ASSERT_TRUE(items.has_value()) << items.error();
  EXPECT_EQ(items->front().title, "x");
}

TEST(ReadRss, RejectsDocumentsThatAreNotRss) {
  // The cases fail in turn for a mismatched end tag, markup after the root, rss without a channel,
  // and rdf:RDF without a channel. Then come rdf:RDF in another namespace, an Atom root, an HTML
  // root, and an entity XML does not predefine. The last are an unclosed rss, a root with an
  // undeclared prefix, empty input and non-XML text.
  const char* documents[] = {
      "<rss><channel><item><title>Unclosed</item></channel></rss>",
      "<rss><channel><item><title>x</title></item></channel></rss><trailing/>",
      "<rss version=\"2.0\"><item><title>No channel</title></item></rss>",
      "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><item/></rdf:RDF>",
      "<rdf:RDF xmlns:rdf=\"http://example.org/other\"><channel/></rdf:RDF>",
      "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry><title>x</title></entry></feed>",
      "<html><body><h1>404 Not Found</h1></body></html>",
      "<rss><channel><title>&nbsp;</title></channel></rss>",
      "<rss><channel><item><dc:creator>x</dc:creator></item></channel>",
      "<x:rss><channel/></x:rss>",
      "",
      "not xml at all",
  };
  for (const char* document : documents) {
    SCOPED_TRACE(document);
    EXPECT_FALSE(read_rss(document).has_value());
  }
}

TEST(ReadRss, NeverLoadsExternalEntitiesOrDtds) {
  // The title is expected to be just the brackets and the description absent, so nothing the
  // fixture declares externally is read in.
  const auto items = read_rss(fixture("external_entity.xml"));
  ASSERT_TRUE(items.has_value()) << items.error();
  ASSERT_EQ(items->size(), 1u);
  EXPECT_EQ(items->front().title, "[]");
  EXPECT_EQ(items->front().description, std::nullopt);
}

TEST(ReadRss, StopsAnEntityExpansionBomb) {
  // Fully expanded the title would be 26 GB; expat's amplification limit
  // stops the parse after a few megabytes.
  const auto items = read_rss(fixture("billion_laughs.xml"));
  ASSERT_FALSE(items.has_value());
  // The parser's error text is passed through, so it names the amplification limit.
  EXPECT_NE(items.error().find("amplification"), std::string::npos) << items.error();
}

}  // namespace
}  // namespace tavrin::feeds
