/*
 * Tests read_atom and read_atom_feed on a fixture file from TAVRIN_FEEDS_TESTDATA and on small
 * inline documents. The cases cover each entry's values, lenient and rejected dates, child
 * elements inside text values, non-Atom documents, the feed's own title, Atom 0.3 and unnamespaced
 * feeds, and a feed without entries. Dates are compared as text through local_text, which writes
 * the local time with its offset, so both the instant and the offset are checked. feed_with_entry
 * wraps an entry body in an Atom 1.0 feed, so each case shows only the entry's children.
 */
#include "feeds/atom_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/rfc3339.h"

namespace tavrin::feeds {
namespace {

std::string fixture(const std::string& name) {
  // Binary mode keeps the fixture's bytes and line ends exactly as stored.
  std::ifstream file(std::string(TAVRIN_FEEDS_TESTDATA) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string local_text(const DateTime& time) {
  std::string out;
  common::append_rfc3339_local(out, time.utc, time.nanos, time.offset_minutes);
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
  // An author without a name still takes a slot, left empty, so names stay matched to authors by
  // position.
  EXPECT_EQ(full.author_names[0], std::nullopt);
  EXPECT_EQ(full.author_names[1], "Second author");
  EXPECT_EQ(local_text(full.updated), "2024-01-15T10:30:00+02:00");

  const AtomEntry& xhtml = (*entries)[1];
  EXPECT_EQ(xhtml.title, "");
  // The wrapping div is dropped. Text is escaped for < and >, and attribute values also for & and
  // the double quote. br and img, void elements, get no end tag, and the svg element keeps its
  // prefix while xml:lang keeps its own.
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
  // With no updated element, updated stays DateTime{}, the epoch at offset zero.
  EXPECT_EQ(local_text(sparse.updated), "1970-01-01T00:00:00+00:00");
}

TEST(ReadAtom, ReadsEntryDatesLenientlyAndRejectsUnreadableOnes) {
  // A blank date trims to empty and is skipped without failing. A published date is checked but
  // never stored, so updated stays at the epoch. Of two updated elements the first wins through
  // updated_seen_. An unreadable date rejects the whole document, even when it is only a published
  // date.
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
  // The two spaces are what remains on either side of the b element, whose text is not captured
  // because it sits one level below the title.
  EXPECT_EQ(entries->front().title, "Plain  text");
  // The CDATA markup is kept as plain text, while the junk element's text is dropped.
  EXPECT_EQ(entries->front().summary, "<p>kept</p>");
}

TEST(ReadAtom, RejectsDocumentsThatAreNotAtom) {
  // These are rejected in turn for another root, a foreign namespace, an unbound prefix, an
  // unclosed entry, an entity XML does not define, and an empty document.
  const char* documents[] = {
      "<rss version=\"2.0\"><channel/></rss>",
      "<feed xmlns=\"http://example.org/not-atom\"><entry/></feed>",
      "<a:feed><entry/></a:feed>",
      "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry></feed>",
      "<feed><entry><title>&nbsp;</title></entry></feed>",
      "",
  };
  for (const char* document : documents) {
    SCOPED_TRACE(document);
    EXPECT_FALSE(read_atom(document).has_value());
  }
}

// The same entry written as Atom 1.0, Atom 0.3 and without a namespace.
TEST(ReadAtom, ReadsTheFeedsOwnTitle) {
  // The feed title is taken after an entry as well, trimmed and unescaped once, so &amp;amp;
  // becomes &amp;. An entry's title never counts as the feed's, which leaves the title empty in
  // the last case.
  const struct {
    std::string document;
    std::string title;
  } cases[] = {
      {fixture("atom.xml"), "Example Atom feed"},
      // An entry's title is not the feed's; markup stays for the page to read.
      {R"(<feed xmlns="http://www.w3.org/2005/Atom"><entry><title>Entry</title>
          <updated>2024-01-15T10:30:00Z</updated></entry>
          <title type="html"> Fish &amp;amp; Chips </title></feed>)",
       "Fish &amp; Chips"},
      {R"(<feed version="0.3" xmlns="http://purl.org/atom/ns#"><title>Old</title></feed>)", "Old"},
      {R"(<feed xmlns="http://www.w3.org/2005/Atom"><entry><title>Entry</title>
          <updated>2024-01-15T10:30:00Z</updated></entry></feed>)",
       ""},
  };
  for (const auto& c : cases) {
    const auto feed = read_atom_feed(c.document);
    ASSERT_TRUE(feed.has_value()) << c.document;
    EXPECT_EQ(feed->title, c.title) << c.document;
  }
}

TEST(ReadAtom, ReadsAtom03AndUnnamespacedFeeds) {
  const struct {
    const char* name;
    std::string document;
  } cases[] = {
      {"Atom 1.0", R"(<feed xmlns="http://www.w3.org/2005/Atom"><entry>
          <title>T</title><link href="http://e/1"/><author><name>A</name></author>
          <updated>2024-01-15T10:30:00+02:00</updated><content>Body &amp; more</content>
        </entry></feed>)"},
      {"Atom 0.3", R"(<feed version="0.3" xmlns="http://purl.org/atom/ns#"><entry>
          <title mode="escaped" type="text/html">T</title><link rel="alternate" href="http://e/1"/>
          <author><name>A</name></author><issued>2024-01-01T00:00:00Z</issued>
          <modified>2024-01-15T10:30:00+02:00</modified>
          <content type="text/html" mode="escaped">Body &amp; more</content>
        </entry></feed>)"},
      {"Atom 0.3 base64", R"(<a:feed xmlns:a="http://purl.org/atom/ns#"><a:entry>
          <a:title>T</a:title><a:link href="http://e/1"/><a:author><a:name>A</a:name></a:author>
          <a:modified>Mon, 15 Jan 2024 10:30:00 EET</a:modified>
          <a:content type="text/plain" mode="base64">Qm9keSAm
            IG1vcmU=</a:content>
        </a:entry></a:feed>)"},
      {"no namespace", R"(<feed><entry>
          <title>T</title><link href="http://e/1"/><author><name>A</name></author>
          <updated>2024-01-15 10:30:00 +0200</updated><content>Body &amp; more</content>
        </entry></feed>)"},
  };
  // All four forms must give the same entry. In Atom 0.3, modified becomes updated, issued is read
  // but not stored, and an escaped text/html title is plain text. The line break and blanks inside
  // the base64 content are skipped by decode_base64.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto entries = read_atom(c.document);
    ASSERT_TRUE(entries.has_value()) << entries.error();
    ASSERT_EQ(entries->size(), 1u);
    const AtomEntry& entry = entries->front();
    EXPECT_EQ(entry.title, "T");
    ASSERT_EQ(entry.links.size(), 1u);
    EXPECT_EQ(entry.links[0].href, "http://e/1");
    ASSERT_EQ(entry.author_names.size(), 1u);
    EXPECT_EQ(entry.author_names[0], "A");
    EXPECT_EQ(entry.content, "Body & more");
    // The EET zone must resolve to the same instant and offset as +02:00.
    EXPECT_EQ(entry.updated, *parse_feed_date("2024-01-15T10:30:00+02:00"));
  }
}

TEST(ReadAtom, ReadsAtom03ValueModes) {
  // The first entry is readable, but the second entry's unreadable modified date rejects the whole
  // document.
  const auto entries = read_atom(R"(<feed xmlns="http://purl.org/atom/ns#"><entry>
      <summary mode="base64">/w==</summary>
      <content type="application/xhtml+xml"><div xmlns="http://www.w3.org/1999/xhtml"><p>x</p></div></content>
    </entry><entry><modified>someday</modified></entry></feed>)");
  ASSERT_FALSE(entries.has_value());  // an unreadable modified date rejects the document

  // In Atom 0.3 the content's XHTML media type with the default xml mode counts as markup, and
  // updated is not one of that version's names, so it is ignored.
  const auto readable = read_atom(R"(<feed xmlns="http://purl.org/atom/ns#"><entry>
      <summary mode="base64">/w==</summary>
      <content type="application/xhtml+xml"><div xmlns="http://www.w3.org/1999/xhtml"><p>x</p></div></content>
      <updated>not an Atom 0.3 element</updated>
    </entry></feed>)");
  ASSERT_TRUE(readable.has_value()) << readable.error();
  EXPECT_EQ(readable->front().summary, "\uFFFD");  // bytes that are not UTF-8
  EXPECT_EQ(readable->front().content, "<p>x</p>");
  EXPECT_EQ(readable->front().updated, DateTime{});
}

// A feed with no entries is an empty list, not a failure.
TEST(ReadAtom, AcceptsAFeedWithoutEntries) {
  const auto entries =
      read_atom("<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>x</title></feed>");
  ASSERT_TRUE(entries.has_value()) << entries.error();
  EXPECT_TRUE(entries->empty());
}

}  // namespace
}  // namespace tavrin::feeds
