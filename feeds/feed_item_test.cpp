/*
 * Unit-tests the two record mappers and the JSON writer. For map_rss_item it covers fallbacks,
 * date parsing and the picture-enclosure rule. For map_atom_entry it covers the link, thumbnail,
 * description and date choices. For to_json it covers key order, nulls and escaping, reading the
 * output back with nlohmann's ordered_json so that key order can be checked. Records stamped with
 * the current time are checked against clock readings taken before and after the call.
 */
#include "feeds/feed_item.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/rfc3339.h"
#include "feeds/feed_item_json.h"
#include "feeds/test_random.h"

namespace tavrin::feeds {
namespace {

using nlohmann::ordered_json;

// Renders the instant in UTC, so expected strings do not depend on the feed's offset.
std::string utc_text(const DateTime& time) {
  std::string out;
  common::append_rfc3339_utc(out, time.utc, time.nanos);
  return out;
}

// Seconds between two instants, for records stamped with the current time.
double seconds_between(const DateTime& a, const DateTime& b) {
  // Combines the seconds difference with the nanosecond parts, so sub-second stamps compare
  // correctly. The result is positive when a is later.
  return std::chrono::duration<double>((a.utc - b.utc) + std::chrono::nanoseconds(a.nanos) -
                                       std::chrono::nanoseconds(b.nanos))
      .count();
}

TEST(MapRssItem, FillsTheRecordFromTheItem) {
  RssItem item;
  item.title = "Title";
  item.link = "https://example.org/1";
  item.description = "<p>Summary</p>";
  item.content_encoded = "<p>Full</p>";
  item.author = "jane@example.org";
  item.pub_date = "Mon, 15 Jan 2024 10:30:00 +0100";
  item.enclosure_url = "https://example.org/a.jpg";
  const FeedItem record = map_rss_item(item, "feed-1700000000000", fill_from_test_random);
  // 36 characters is the length of a hyphenated UUID text.
  EXPECT_EQ(record.id.size(), 36u);
  EXPECT_EQ(record.feed_id, "feed-1700000000000");
  EXPECT_EQ(record.title, "Title");
  EXPECT_EQ(record.link, "https://example.org/1");
  EXPECT_EQ(record.description, "<p>Summary</p>");
  EXPECT_EQ(record.content, "<p>Full</p>");
  EXPECT_EQ(record.author, "jane@example.org");
  // The +0100 offset is subtracted: 10:30 local is 09:30 UTC.
  EXPECT_EQ(utc_text(record.pub_date), "2024-01-15T09:30:00Z");
  EXPECT_EQ(record.pub_date_raw, "Mon, 15 Jan 2024 10:30:00 +0100");
  EXPECT_EQ(record.thumbnail, "https://example.org/a.jpg");
  EXPECT_FALSE(record.read);
}

TEST(MapRssItem, FallsBackForEveryMissingField) {
  // With no pubDate the record gets the current time. Taking clock readings before and after the
  // call checks this without fixing the clock.
  const DateTime before = now_utc();
  const FeedItem record = map_rss_item(RssItem{}, "f", fill_from_test_random);
  const DateTime after = now_utc();
  EXPECT_EQ(record.title, "Untitled");
  EXPECT_EQ(record.link, "");
  EXPECT_EQ(record.description, std::nullopt);
  EXPECT_EQ(record.content, std::nullopt);
  EXPECT_EQ(record.author, std::nullopt);
  EXPECT_EQ(record.pub_date_raw, std::nullopt);
  EXPECT_EQ(record.thumbnail, std::nullopt);
  EXPECT_GE(seconds_between(record.pub_date, before), 0);
  EXPECT_GE(seconds_between(after, record.pub_date), 0);
}

TEST(MapRssItem, KeepsAnUnreadableDateAsRawTextAndUsesTheCurrentTime) {
  RssItem item;
  item.pub_date = "15/01/2024";
  const DateTime before = now_utc();
  const FeedItem record = map_rss_item(item, "f", fill_from_test_random);
  EXPECT_EQ(record.pub_date_raw, "15/01/2024");
  EXPECT_GE(seconds_between(record.pub_date, before), 0);
  // A loose upper bound of 60 seconds after the first reading, to allow for a slow machine.
  EXPECT_LT(seconds_between(record.pub_date, before), 60);
}

TEST(MapRssItem, TakesPictureEnclosuresByPlainSubstring) {
  const struct {
    const char* url;
    bool is_thumbnail;
  } cases[] = {
      {"https://example.org/a.jpg", true},       {"https://example.org/a.png?w=600", true},
      {"https://example.org/a.jpeg", true},      {"https://example.org/a.jpg.mp3", true},
      {"https://example.org/A.JPG", false},      {"https://example.org/episode.mp3", false},
      {"https://example.org/image.webp", false}, {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    RssItem item;
    item.enclosure_url = c.url;
    const FeedItem record = map_rss_item(item, "f", fill_from_test_random);
    EXPECT_EQ(record.thumbnail, c.is_thumbnail ? std::optional<std::string>(c.url) : std::nullopt);
  }
}

AtomEntry atom_entry(std::vector<AtomLink> links) {
  AtomEntry entry;
  entry.links = std::move(links);
  return entry;
}

TEST(FeedItemThumbnail, IsAnsweredOnlyForHttpAndHttpsAddresses) {
  const struct {
    const char* url;
    bool kept;
  } cases[] = {
      {"http://e.org/a.jpg", true},
      {"HTTPS://e.org/a.png", true},
      {"file:///home/user/a.jpg", false},
      {"javascript:alert(1)//a.png", false},
      {"data:image/png;base64,iVBORw0KGgo=.png", false},
      {"/images/a.jpg", false},
      {"//e.org/a.jpg", false},
      {" http://e.org/a.jpg", false},
      {"http:e.org/a.jpg", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const std::optional<std::string> expected =
        c.kept ? std::optional<std::string>(c.url) : std::nullopt;
    RssItem item;
    item.enclosure_url = c.url;
    EXPECT_EQ(map_rss_item(item, "f", fill_from_test_random).thumbnail, expected);
    // Both mappers share the scheme filter, so each case is checked against both.
    EXPECT_EQ(
        map_atom_entry(atom_entry({{c.url, "image/png"}}), "f", fill_from_test_random).thumbnail,
        expected);
  }
}

TEST(MapAtomEntry, TakesTheFirstLinkWhateverItsRelAndTheFirstImageLink) {
  const struct {
    std::vector<AtomLink> links;
    const char* link;
    std::optional<std::string> thumbnail;
  } cases[] = {
      {{}, "", std::nullopt},
      {{{"https://e.org/self", std::nullopt}, {"https://e.org/alt", "text/html"}},
       "https://e.org/self",
       std::nullopt},
      {{{std::nullopt, "text/html"}, {"https://e.org/alt", std::nullopt}}, "", std::nullopt},
      {{{"https://e.org/p", "text/html"},
        {"https://e.org/up.png", "IMAGE/png"},
        {"https://e.org/short", "image"},
        {"https://e.org/a.jpg", "image/jpeg"},
        {"https://e.org/b.png", "image/png"}},
       "https://e.org/p",
       "https://e.org/a.jpg"},
      {{{"https://e.org/only.png", "image/png"}},
       "https://e.org/only.png",
       "https://e.org/only.png"},
      {{{"https://e.org/p", std::nullopt}, {std::nullopt, "image/png"}},
       "https://e.org/p",
       std::nullopt},
  };
  for (const auto& c : cases) {
    const FeedItem record = map_atom_entry(atom_entry(c.links), "f", fill_from_test_random);
    EXPECT_EQ(record.link, c.link);
    EXPECT_EQ(record.thumbnail, c.thumbnail);
  }
}

TEST(MapAtomEntry, UsesTheSummaryElseTheContentAsDescription) {
  AtomEntry both;
  both.summary = "summary";
  both.content = "content";
  FeedItem record = map_atom_entry(both, "f", fill_from_test_random);
  EXPECT_EQ(record.description, "summary");
  EXPECT_EQ(record.content, "content");

  AtomEntry content_only;
  content_only.content = "content";
  record = map_atom_entry(content_only, "f", fill_from_test_random);
  // The description falls back to the content, while content keeps its own copy.
  EXPECT_EQ(record.description, "content");
  EXPECT_EQ(record.content, "content");

  record = map_atom_entry(AtomEntry{}, "f", fill_from_test_random);
  EXPECT_EQ(record.description, std::nullopt);
  EXPECT_EQ(record.content, std::nullopt);
}

TEST(MapAtomEntry, FillsTitleAuthorAndDates) {
  AtomEntry entry;
  // The first author name is absent, so author becomes nullopt rather than 'Second'.
  entry.author_names = {std::nullopt, "Second"};
  entry.updated = *parse_feed_date("2024-01-15T10:30:00.250+02:00");
  FeedItem record = map_atom_entry(entry, "feed-1", fill_from_test_random);
  EXPECT_EQ(record.title, "");
  EXPECT_EQ(record.author, std::nullopt);
  // +02:00 is subtracted to give 08:30 UTC, and the 250 ms survive into both texts.
  EXPECT_EQ(utc_text(record.pub_date), "2024-01-15T08:30:00.250Z");
  EXPECT_EQ(record.pub_date_raw, "2024-01-15T10:30:00.250+02:00");
  EXPECT_FALSE(record.read);

  entry.title = "Title";
  entry.author_names = {"First", "Second"};
  entry.updated = *parse_feed_date("2024-01-15T10:30:00Z");
  record = map_atom_entry(entry, "feed-1", fill_from_test_random);
  EXPECT_EQ(record.title, "Title");
  EXPECT_EQ(record.author, "First");
  // 'Z' comes back as '+00:00' because the raw text is rebuilt, not kept.
  EXPECT_EQ(record.pub_date_raw, "2024-01-15T10:30:00+00:00");

  record = map_atom_entry(AtomEntry{}, "feed-1", fill_from_test_random);
  // A default entry's updated value is the epoch.
  EXPECT_EQ(utc_text(record.pub_date), "1970-01-01T00:00:00Z");
  EXPECT_EQ(record.pub_date_raw, "1970-01-01T00:00:00+00:00");
}

TEST(ToJson, WritesElevenKeysInRecordOrderWithNullsAndEscapes) {
  RssItem item;
  item.title = "Quote \" backslash \\ newline \n tab \t bell \x07 caf\xc3\xa9";
  // pubDate is written with three fractional digits, while pubDateRaw keeps the feed's own '.25Z'.
  item.pub_date = "2024-01-15T10:30:00.25Z";
  FeedItem first = map_rss_item(item, "feed-1", fill_from_test_random);
  FeedItem second = map_rss_item(RssItem{}, "feed-1", fill_from_test_random);

  const std::string text = to_json({first, second});
  const ordered_json json = ordered_json::parse(text);
  ASSERT_TRUE(json.is_array());
  ASSERT_EQ(json.size(), 2u);
  std::vector<std::string> keys;
  for (const auto& [key, value] : json[0].items()) keys.push_back(key);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"id", "feedId", "title", "link", "description", "content",
                                      "author", "pubDate", "pubDateRaw", "thumbnail", "read"}));
  EXPECT_EQ(json[0]["id"], first.id);
  EXPECT_EQ(json[0]["feedId"], "feed-1");
  EXPECT_EQ(json[0]["title"], *item.title);
  EXPECT_EQ(json[0]["link"], "");
  EXPECT_TRUE(json[0]["description"].is_null());
  EXPECT_TRUE(json[0]["content"].is_null());
  EXPECT_TRUE(json[0]["author"].is_null());
  EXPECT_EQ(json[0]["pubDate"], "2024-01-15T10:30:00.250Z");
  EXPECT_EQ(json[0]["pubDateRaw"], "2024-01-15T10:30:00.25Z");
  EXPECT_TRUE(json[0]["thumbnail"].is_null());
  EXPECT_EQ(json[0]["read"], false);
  EXPECT_TRUE(json[1]["pubDateRaw"].is_null());
  // Each record draws its own id, so two records from one source must differ.
  EXPECT_NE(json[0]["id"], json[1]["id"]);
  EXPECT_EQ(to_json({}), "[]");
}

TEST(ToJson, KeepsEveryCharacterOfTheTexts) {
  // Every ASCII character and some multi-byte ones, at every offset within
  // the words the writer scans.
  std::string all;
  // Starts at 1, so NUL is not among the characters.
  for (int c = 1; c < 0x80; ++c) all.push_back(static_cast<char>(c));
  all += "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\xb0";
  // Padding both ends by 0 to 8 characters moves every character, and the trailing quotes that
  // need escaping, across each alignment.
  for (std::size_t shift = 0; shift < 9; ++shift) {
    FeedItem record;
    record.title = std::string(shift, 'x') + all + std::string(shift, '"');
    const ordered_json json = ordered_json::parse(to_json({record}));
    EXPECT_EQ(json[0]["title"], record.title) << shift;
  }
}

}  // namespace
}  // namespace tavrin::feeds
