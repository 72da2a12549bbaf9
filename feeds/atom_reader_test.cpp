#include "feeds/atom_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tavrin::feeds {
namespace {

std::string fixture(const std::string& name) {
  std::ifstream file(std::string(TAVRIN_FEEDS_TESTDATA) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string local_text(const DateTime& time) {
  std::string out;
  append_rfc3339_local(out, time);
  return out;
}

std::string feed_with_entry(const std::string& entry_body) {
  return "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry>" + entry_body + "</entry></feed>";
}

TEST(ReadAtom, DeliversTheValuesOfEachEntry) {
  const auto entries = read_atom(fixture("atom.xml"));
  ASSERT_TRUE(entries.has_value()) << entries.error();
  ASSERT_EQ(entries->size(), 3u);

  const AtomEntry& full = (*entries)[0];
  EXPECT_EQ(full.title, "Fish &amp; <em>Chips</em>");
  ASSERT_EQ(full.links.size(), 4u);
  EXPECT_EQ(full.links[0].href, "https://example.org/self");
  EXPECT_EQ(full.links[0].type, std::nullopt);
  EXPECT_EQ(full.links[1].type, "text/html");
  EXPECT_EQ(full.links[3].href, "https://example.org/pic.jpg");
  EXPECT_EQ(full.summary, "A summary");
  EXPECT_EQ(full.content, "<p>Full text</p>");
  ASSERT_EQ(full.author_names.size(), 2u);
  EXPECT_EQ(full.author_names[0], std::nullopt);
  EXPECT_EQ(full.author_names[1], "Second author");
  EXPECT_EQ(local_text(full.updated), "2024-01-15T10:30:00+02:00");

  const AtomEntry& xhtml = (*entries)[1];
  EXPECT_EQ(xhtml.title, "");
  EXPECT_EQ(xhtml.content,
            "<p class=\"a&amp;b\">Hello <b>&lt;world&gt;</b><br>\n"
            "        <img src=\"a.png\" alt=\"&quot;\"> <svg:g xml:lang=\"en\"></svg:g></p>");
  EXPECT_EQ(xhtml.summary, std::nullopt);
  EXPECT_EQ(local_text(xhtml.updated), "2024-01-15T10:30:00+00:00");

  const AtomEntry& sparse = (*entries)[2];
  EXPECT_EQ(sparse.title, "");
  EXPECT_EQ(sparse.summary, std::nullopt);
  EXPECT_EQ(sparse.content, std::nullopt);
  EXPECT_EQ(sparse.author_names, std::vector<std::optional<std::string>>{"Only author"});
  EXPECT_EQ(local_text(sparse.updated), "1970-01-01T00:00:00+00:00");
}

TEST(ReadAtom, ReadsEntryDatesLenientlyAndRejectsUnreadableOnes) {
  const struct {
    const char* dates;
    const char* updated;  // nullptr: the document is rejected
  } cases[] = {
      {"<updated>2024-01-15T10:30:00.5-05:00</updated>", "2024-01-15T10:30:00.500-05:00"},
      {"<updated>Tue, 16 Jan 2024 08:00:00 EST</updated>", "2024-01-16T08:00:00-05:00"},
      {"<updated>2024-01-15</updated>", "2024-01-15T00:00:00+00:00"},
      {"<updated> </updated>", "1970-01-01T00:00:00+00:00"},
      {"<published>2020-01-01T00:00:00Z</published>", "1970-01-01T00:00:00+00:00"},
      {"<updated>2024-01-15T10:30:00Z</updated><updated>2025-01-01T00:00:00Z</updated>",
       "2024-01-15T10:30:00+00:00"},
      {"<updated>15/01/2024</updated>", nullptr},
      {"<published>last Tuesday</published>", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dates);
    const auto entries = read_atom(feed_with_entry(c.dates));
    if (c.updated == nullptr) {
      EXPECT_FALSE(entries.has_value());
      continue;
    }
    ASSERT_TRUE(entries.has_value()) << entries.error();
    EXPECT_EQ(local_text(entries->front().updated), c.updated);
  }
}

TEST(ReadAtom, SkipsChildElementsInTextValues) {
  const auto entries =
      read_atom(feed_with_entry("<title>Plain <b>bold</b> text</title><summary type=\"html\">"
                                "<![CDATA[<p>kept</p>]]><junk>dropped</junk></summary>"));
  ASSERT_TRUE(entries.has_value()) << entries.error();
  EXPECT_EQ(entries->front().title, "Plain  text");
  EXPECT_EQ(entries->front().summary, "<p>kept</p>");
}

TEST(ReadAtom, RejectsDocumentsThatAreNotAtom1) {
  const char* documents[] = {
      "<rss version=\"2.0\"><channel/></rss>",
      "<feed><entry><title>No namespace</title></entry></feed>",
      "<feed xmlns=\"http://purl.org/atom/ns#\"><entry/></feed>",
      "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry></feed>",
      "",
  };
  for (const char* document : documents) {
    SCOPED_TRACE(document);
    EXPECT_FALSE(read_atom(document).has_value());
  }
}

TEST(ReadAtom, AcceptsAFeedWithoutEntries) {
  const auto entries =
      read_atom("<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>x</title></feed>");
  ASSERT_TRUE(entries.has_value()) << entries.error();
  EXPECT_TRUE(entries->empty());
}

}  // namespace
}  // namespace tavrin::feeds
