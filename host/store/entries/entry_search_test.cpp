/*
 * Tests search_entries over a store that each test opens empty in its own folder. found() runs a
 * query with limit 50 and answers the hit keys in rank order, so most checks compare key lists.
 * The cases cover case and accent folding, words inside scripts written without spaces, the typed
 * prefix of the last word, queries whose FTS5 syntax must stay plain words, the query length
 * limit, long texts and NULs, UTF-16 match ranges, ranking, feed filters and the cap on ranked
 * candidates.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "host/store/entries/entry_test_support.h"
#include "host/store/entries/sqlite_entry_store.h"
#include "host/store/entries/word_tokenizer.h"

namespace tavrin::host::entries {
namespace {

using namespace std::string_literals;
using Keys = std::vector<std::string>;
class EntrySearchTest : public EntryStoreTest {
 protected:
  // A failed search is recorded as a test failure and gives no keys, so later checks in the same
  // test still run.
  Keys found(const std::string& query, std::optional<std::vector<std::string>> feed_ids = {}) {
    auto hits = store_->search_entries({query, 50, std::move(feed_ids)});
    EXPECT_TRUE(hits.has_value()) << hits.error();
    Keys keys;
    if (hits) {
      for (const SearchHit& hit : *hits) keys.push_back(hit.entry.key);
    }
    return keys;
  }

  // Opened when the fixture is built, so every test starts with an empty store on the fixture's
  // clock.
  std::unique_ptr<EntryStore> store_ = open();
};

TEST_F(EntrySearchTest, FindsWordsFoldedAndInsideUnspacedScripts) {
  ASSERT_TRUE(store_->store_entries(
      "f", "F",
      {entry("cafe", "Café au lait", "A cup at the corner"),
       entry("tokyo", "日本", "東京都に住んでいます"), entry("thai", "ข่าว", "ฉันจะไปโรงเรียนพรุ่งนี้"),
       entry("latin", "Understanding", "notwithstanding everything")}));
  struct Case {
    const char* query;
    Keys keys;
  };
  // "caf" and "under" match only as the prefix of the last word typed: "under everything" finds
  // nothing, while "everything under" finds "latin". "stand" is not found inside "notwithstanding"
  // or "Understanding". An empty or blank query answers no hits, not a failure.
  const Case cases[] = {
      {"cafe", {"cafe"}},
      {"CAFÉ", {"cafe"}},
      {"Café au lait", {"cafe"}},
      {"caf", {"cafe"}},       // the last word, typed so far
      {"lait cup", {"cafe"}},  // every word, in title or text
      {"lait mug", {}},
      {"東京", {"tokyo"}},
      {"住ん", {"tokyo"}},
      {"都に住", {"tokyo"}},
      {"大阪", {}},
      {"ไป", {"thai"}},
      {"โรงเรียน", {"thai"}},
      {"ไม่", {}},
      {"stand", {}},         // not inside another word ...
      {"under", {"latin"}},  // ... only as the typed start of the last one
      {"under everything", {}},
      {"everything under", {"latin"}},
      {"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(found(c.query), c.keys);
  }
}

// One character of such a run is found at any place in it, even as its last character.
TEST_F(EntrySearchTest, OneCharacterOfAnUnspacedScriptIsFoundAnywhereInARun) {
  ASSERT_TRUE(store_->store_entries("f", "F", {entry("a", "猫が好き"), entry("b", "東京都")}));
  EXPECT_EQ(found("猫"), Keys{"a"});
  EXPECT_EQ(found("都"), Keys{"b"});  // the run's last character
  EXPECT_EQ(found("京"), Keys{"b"});
}

TEST_F(EntrySearchTest, QuerySyntaxIsNeverSyntax) {
  ASSERT_TRUE(store_->store_entries(
      "f", "F", {entry("plain", "title foo", "near a b and x"), entry("quote", "say \"hi\"", "")}));
  // Each string would be FTS5 syntax if passed through; every one must be searched as plain text
  // without an error.
  const std::string queries[] = {
      "\"",       "\"\"",  "\"hi",   "NEAR(a b)",   "NEAR(",
      "*",        "a*",    "-x",     "title:foo",   "{title}: foo",
      "x\0y"s,    "\0"s,   "a OR b", "a AND",       "NOT",
      ")(",       "^foo",  "+",      "'",           "\\",
      "''",       "a:",    "rank",   "entries_fts", "; DROP TABLE entries",
      "\xff\xfe", "col:*",
  };
  for (const std::string& query : queries) {
    SCOPED_TRACE(testing::PrintToString(query));
    auto hits = store_->search_entries({query, 50, std::nullopt});
    EXPECT_TRUE(hits.has_value()) << hits.error();
  }
  // Taken as words, "NEAR(a b)" finds the entry holding "near", "a" and "b", and "title:foo" the
  // one holding "title" and "foo".
  EXPECT_EQ(found("NEAR(a b)"), Keys{"plain"});
  EXPECT_EQ(found("title:foo"), Keys{"plain"});
  EXPECT_EQ(found("\"hi\""), Keys{"quote"});
  ASSERT_TRUE(store_->store_entries("h", "H", {entry("hebrew", "דובר צה\"ל אמר")}));
  EXPECT_EQ(found("צה\"ל"), Keys{"hebrew"});  // a quote inside a word
  // The NUL after "x" does not stop "x" from matching.
  EXPECT_EQ(found("x\0"s), Keys{"plain"});
  // The store is untouched by all of it.
  EXPECT_EQ(found("foo"), Keys{"plain"});
}

TEST_F(EntrySearchTest, RefusesAQueryOverTheLimit) {
  // 1001 'a's are refused with kQueryTooLongError while 1000 are accepted, so the limit falls
  // between them.
  EXPECT_EQ(store_->search_entries({std::string(1001, 'a'), 50, std::nullopt}),
            std::unexpected(std::string(kQueryTooLongError)));
  EXPECT_TRUE(store_->search_entries({std::string(1000, 'a'), 50, std::nullopt}).has_value());
}

TEST_F(EntrySearchTest, LongTextsAndNulsAreStoredAndFoundWhole) {
  std::string big;
  while (big.size() < (1 << 20)) big += "lorem ipsum dolor sit amet ";
  big += "zebracorn at the end";
  const std::string with_nul = "before\0after hidden"s;
  ASSERT_TRUE(store_->store_entries("f", "F",
                                    {entry("big", "Big", big), entry("nul", "N\0ul"s, with_nul)}));
  EXPECT_EQ(found("zebracorn"), Keys{"big"});
  EXPECT_EQ(found("hidden"), Keys{"nul"});
  EXPECT_EQ(found("after"), Keys{"nul"});
  // A leading U+0001 (what begins a feed's token in the index) is dropped.
  ASSERT_TRUE(store_->store_entries("f", "F",
                                    {entry("mark", "\x01Marked title",
                                           "\x01\x01"
                                           "body")}));
  // After the leading U+0001 is dropped, the words that follow it are still found.
  EXPECT_EQ(found("marked"), Keys{"mark"});
  EXPECT_EQ(found("body"), Keys{"mark"});

  auto hits = store_->search_entries({"zebracorn", 50, std::nullopt});
  ASSERT_TRUE(hits.has_value());
  const SearchHit& hit = (*hits)[0];
  ASSERT_EQ(hit.snippet_ranges.size(), 1u);
  // The match is at the text's end, so the snippet ends there with no trailing ellipsis, and it is
  // at most 300 bytes.
  EXPECT_TRUE(hit.snippet.ends_with("zebracorn at the end"));
  EXPECT_LE(hit.snippet.size(), 300u);
  EXPECT_EQ(hit.entry.title, "Big");
  // entry() sets no content, so the hit carries it empty.
  EXPECT_EQ(hit.entry.content, "");
  hits = store_->search_entries({"hidden", 50, std::nullopt});
  ASSERT_TRUE(hits.has_value());
  EXPECT_EQ((*hits)[0].entry.title, "N\0ul"s);
  // A title and text holding NULs come back whole, and a text this short is its own snippet.
  EXPECT_EQ((*hits)[0].snippet, with_nul);
}

TEST_F(EntrySearchTest, RangesAreUtf16CodeUnits) {
  ASSERT_TRUE(store_->store_entries(
      "f", "F",
      {entry("emoji", "📈 Café prices rise", "The café on the corner, café again"),
       entry("kanji", "東京都に住んでいます", "谢谢谢谢")}));
  auto hits = store_->search_entries({"cafe", 50, std::nullopt});
  ASSERT_TRUE(hits.has_value());
  ASSERT_EQ(hits->size(), 1u);
  // The emoji is two UTF-16 units and the space one, so "Café" spans 3 to 7.
  EXPECT_EQ(pairs((*hits)[0].title_ranges), (Pairs{{3, 7}}));
  EXPECT_EQ((*hits)[0].snippet, "The café on the corner, café again");
  EXPECT_EQ(pairs((*hits)[0].snippet_ranges), (Pairs{{4, 8}, {24, 28}}));

  hits = store_->search_entries({"京都 住ん", 50, std::nullopt});
  ASSERT_TRUE(hits.has_value());
  ASSERT_EQ(hits->size(), 1u);
  // In 東京都に住んでいます, 京都 spans 1 to 3 and 住ん spans 4 to 6.
  EXPECT_EQ(pairs((*hits)[0].title_ranges), (Pairs{{1, 3}, {4, 6}}));
  // Matches next to each other whose pairs overlap come out as one range.
  hits = store_->search_entries({"谢谢", 50, std::nullopt});
  ASSERT_TRUE(hits.has_value());
  ASSERT_EQ(hits->size(), 1u);
  EXPECT_EQ((*hits)[0].snippet, "谢谢谢谢");
  // The matches of 谢谢 over 谢谢谢谢 overlap and come out as one range, 0 to 4.
  EXPECT_EQ(pairs((*hits)[0].snippet_ranges), (Pairs{{0, 4}}));
  // 东 is not folded to 東, so the first word has no match and the entry is not found.
  hits = store_->search_entries({"东京 京都", 50, std::nullopt});  // simplified 东: no match
  ASSERT_TRUE(hits.has_value());
  EXPECT_TRUE(hits->empty());
  hits = store_->search_entries({"東京 京都", 50, std::nullopt});
  ASSERT_TRUE(hits.has_value());
  ASSERT_EQ(hits->size(), 1u);
  // 東京 (0 to 2) and 京都 (1 to 3) overlap, giving one range, 0 to 3.
  EXPECT_EQ(pairs((*hits)[0].title_ranges), (Pairs{{0, 3}}));
}

TEST_F(EntrySearchTest, RanksTitlesFirstThenNewestAndFiltersFeeds) {
  // Enough feeds that a search in one or two is narrowed by the index, and
  // in all of them by the join alone.
  std::vector<std::string> every_feed;
  for (int i = 0; i < 12; ++i) {
    every_feed.push_back("other-" + std::to_string(i));
    ASSERT_TRUE(store_->store_entries(every_feed.back(), "O", {entry("o", "Unrelated")}));
  }
  ASSERT_TRUE(store_->store_entries(
      "f", "F",
      {entry("text-old", "Other", "the rocket flew", "2024-01-01T00:00:00Z"),
       entry("title", "Rocket", "a launch", "2023-01-01T00:00:00Z"),
       entry("text-new", "Other", "the rocket flew", "2024-01-02T00:00:00Z")}));
  ASSERT_TRUE(store_->store_entries("g", "G", {entry("g", "Rocket news", "rocket rocket")}));
  const Keys all = found("rocket");
  ASSERT_EQ(all.size(), 4u);
  // A title match ranks before a text-only one, and among text matches the later pub_date comes
  // first; the order of the two title matches is not checked.
  EXPECT_EQ(Keys(all.end() - 2, all.end()), (Keys{"text-new", "text-old"}));
  EXPECT_EQ(found("rocket", std::vector<std::string>{"f"}),
            (Keys{"title", "text-new", "text-old"}));
  EXPECT_EQ(found("rocket", std::vector<std::string>{"g", "none"}), Keys{"g"});
  // An empty feed list finds nothing, unlike nullopt, which searches every feed.
  EXPECT_EQ(found("rocket", std::vector<std::string>{}), Keys{});
  // Feed ids are matched whole, also when one holds another's words or
  // none at all.
  ASSERT_TRUE(store_->store_entries("f-2", "F2", {entry("f2", "Rocket two")}));
  ASSERT_TRUE(
      store_->store_entries("--", "Dashes", {entry("dashes", "A rocket among many more words")}));
  EXPECT_EQ(found("rocket", std::vector<std::string>{"f"}),
            (Keys{"title", "text-new", "text-old"}));
  EXPECT_EQ(found("rocket", std::vector<std::string>{"f-2"}), Keys{"f2"});
  EXPECT_EQ(found("rocket", std::vector<std::string>{"--", "g"}), (Keys{"g", "dashes"}));
  // Two 300-character ids that share their first 300 characters must still be told apart by the
  // filter.
  const std::string long_id(300, 'x');  // longer than a token: two ids share one
  ASSERT_TRUE(store_->store_entries(long_id + "1", "L1", {entry("l1", "Rocket long")}));
  ASSERT_TRUE(store_->store_entries(long_id + "2", "L2", {entry("l2", "Rocket long")}));
  EXPECT_EQ(found("rocket", std::vector<std::string>{long_id + "2"}), Keys{"l2"});
  ASSERT_TRUE(store_->store_entries("n\0ul"s, "N", {entry("nul", "Rocket nul")}));
  // Both hits have equal rank and no date, so the later stored comes first.
  EXPECT_EQ(found("rocket", std::vector<std::string>{"n\0ul"s, "f-2"}),
            (Keys{"nul", "f2"}));  // a tie: the later stored first
  every_feed.push_back("f-2");
  // Thirteen feeds, of which only f-2 has a match.
  EXPECT_EQ(found("rocket", every_feed), Keys{"f2"});
  auto limited = store_->search_entries({"rocket", 2, std::nullopt});
  ASSERT_TRUE(limited.has_value());
  EXPECT_EQ(limited->size(), 2u);

  // Changed texts are found by their new words only; read and saved
  // changes leave the index alone.
  ASSERT_TRUE(store_->store_entries("f", "F", {entry("title", "Balloon", "a launch")}));
  ASSERT_TRUE(store_->set_entry_state({{{"f", "text-old"}}, true, true}));
  EXPECT_EQ(found("balloon"), Keys{"title"});
  EXPECT_EQ(found("rocket", std::vector<std::string>{"f"}), (Keys{"text-new", "text-old"}));
  auto hits = store_->search_entries({"rocket", 50, std::vector<std::string>{"f"}});
  ASSERT_TRUE(hits.has_value());
  // hits[1] is "text-old", saved just above, with its feed title.
  EXPECT_TRUE((*hits)[1].entry.saved);
  EXPECT_EQ((*hits)[1].entry.feed_title, "F");
}

TEST_F(EntrySearchTest, BroadQueriesRankTheMostRecentlyStoredMatches) {
  // The best match by far, stored first, then more matches than are ranked.
  ASSERT_TRUE(store_->store_entries("f", "F", {entry("first", "Common common", "common")}));
  std::vector<IncomingEntry> items;
  // kRankedCandidates more matches, each stored after "first".
  for (int i = 0; i < kRankedCandidates; ++i) {
    items.push_back(entry(std::to_string(i), "Entry", "a common word"));
  }
  ASSERT_TRUE(store_->store_entries("f", "F", items));
  const Keys keys = found("common");
  EXPECT_EQ(keys.size(), 50u);
  // Only the most recently stored kRankedCandidates matches are ranked, so "first" is left out
  // however well it matches, and the limit still fills all 50.
  EXPECT_EQ(std::ranges::find(keys, "first"), keys.end());
  EXPECT_EQ(found("common", std::vector<std::string>{"f"}).size(), 50u);
}

}  // namespace
}  // namespace tavrin::host::entries
