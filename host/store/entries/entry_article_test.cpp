/*
 * Tests how the entry store keeps a full article with an entry: storing and loading it byte for
 * byte, the size limits, finding it by full-text search, an article that arrives before its entry,
 * and removal through retention or a forgotten feed. EntryArticleTest wraps the store's calls in
 * helpers that record an error answer as a test failure and then return an empty result, so the
 * checks can compare plain values. In several places store_ is replaced with a freshly opened
 * store, to check that what was stored is still there afterwards.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

#include "host/store/entries/entry_test_support.h"
#include "host/store/entries/sqlite_entry_store.h"

namespace tavrin::host::entries {
namespace {

using namespace std::string_literals;
using Keys = std::vector<std::string>;
class EntryArticleTest : public EntryStoreTest {
 protected:
  // An error is recorded as a failure and answered as nullopt. After that, the failure is the only
  // thing that tells an error apart from a missing article.
  std::optional<StoredArticle> article(const std::string& feed_id, const std::string& key) {
    auto loaded = store_->load_article({feed_id, key});
    EXPECT_TRUE(loaded.has_value()) << loaded.error();
    return loaded ? *loaded : std::nullopt;
  }

  std::optional<std::string> article_text(const std::string& feed_id, const std::string& key) {
    auto kept = article(feed_id, key);
    if (!kept) return std::nullopt;
    return kept->text;
  }

  std::vector<SearchHit> hits(const std::string& query,
                              std::optional<std::vector<std::string>> feed_ids = {}) {
    // Searches with a limit of 50 hits. feed_ids, when given, narrows the search to those feeds.
    auto found = store_->search_entries({query, 50, std::move(feed_ids)});
    EXPECT_TRUE(found.has_value()) << found.error();
    return found ? *found : std::vector<SearchHit>{};
  }

  Keys found(const std::string& query, std::optional<std::vector<std::string>> feed_ids = {}) {
    Keys keys;
    for (const SearchHit& hit : hits(query, std::move(feed_ids))) keys.push_back(hit.entry.key);
    // The keys are sorted so that the checks do not depend on the ranking order.
    std::ranges::sort(keys);
    return keys;
  }

  void keep(const std::string& feed_id, const std::string& key, const std::string& text) {
    ASSERT_TRUE(store_->store_article({feed_id, key}, "<p>" + text + "</p>", text));
  }

  // The full-text index is consistent in itself and with the entries.
  void expect_index_sound() {
    // FTS5's integrity-check command compares the index with its content table. It answers
    // SQLITE_OK only when the two agree.
    EXPECT_EQ(run_sql_for_tests(*store_,
                                "INSERT INTO entries_fts (entries_fts) VALUES ('integrity-check')"),
              SQLITE_OK);
    // FTS5 keeps one docsize row per indexed document. Equal counts mean every full row
    // (first_stored_at set) is indexed and no state-only row is.
    EXPECT_EQ(query_file(file(), "SELECT count(*) FROM entries_fts_docsize"),
              query_file(file(), "SELECT count(*) FROM entries WHERE first_stored_at IS NOT NULL"));
  }

  std::unique_ptr<EntryStore> store_ = open();
};

TEST_F(EntryArticleTest, KeepsAnArticleWithItsEntryByteForByte) {
  ASSERT_TRUE(store_->store_entries("f", "F", {entry("a", "Alpha", "summary"), entry("b", "B")}));
  EXPECT_EQ(article("f", "a"), std::nullopt);
  // Both texts hold a zero byte, which the s suffix keeps, so storing must not cut the text at the
  // first zero.
  const StoredArticle first{"<article><p>Body \0 kept</p></article>"s, "Body \0 kept"s, now_};
  ASSERT_TRUE(store_->store_article({"f", "a"}, first.html, first.text));
  EXPECT_EQ(article("f", "a"), first);
  EXPECT_EQ(article("f", "b"), std::nullopt);
  EXPECT_EQ(article("g", "a"), std::nullopt);

  // The entry's next answers leave it; a newer article replaces it.
  now_ += kMinute;
  // The same entry comes back with a new title and summary, and its article stays as it was.
  ASSERT_TRUE(store_->store_entries("f", "F", {entry("a", "Alpha 2", "changed summary")}));
  EXPECT_EQ(article("f", "a"), first);
  now_ += kMinute;
  const StoredArticle second{"<p>Second</p>", "Second", now_};
  ASSERT_TRUE(store_->store_article({"f", "a"}, second.html, second.text));
  // After reopening, the second article is still there and has fully replaced the first.
  store_ = open();
  EXPECT_EQ(article("f", "a"), second);
}

TEST_F(EntryArticleTest, RefusesAnArticleOverTheLimitsAndKeepsTheOneBefore) {
  ASSERT_TRUE(store_->store_entries("f", "F", {entry("a", "A")}));
  // An article exactly at both limits is accepted. One byte more in either the HTML or the text is
  // refused.
  const StoredArticle largest{std::string(kMaxArticleHtmlBytes, 'h'),
                              std::string(kMaxArticleTextBytes, 't'), now_};
  ASSERT_TRUE(store_->store_article({"f", "a"}, largest.html, largest.text));
  const auto refused = std::unexpected(std::string(kArticleTooLongError));
  EXPECT_EQ(store_->store_article({"f", "a"}, largest.html + "h", "t"), refused);
  EXPECT_EQ(store_->store_article({"f", "a"}, "h", largest.text + "t"), refused);
  // The refused articles left the largest one in place.
  EXPECT_EQ(article("f", "a"), largest);
}

TEST_F(EntryArticleTest, IsFoundByItsTextWithASnippetFromItWhenOnlyItMatched) {
  ASSERT_TRUE(store_->store_entries(
      "f", "F",
      {entry("title", "Zebracorn news", "other words"), entry("text", "T", "zebracorn in the text"),
       entry("article", "Launch", "a short summary")}));
  ASSERT_TRUE(store_->store_entries("g", "G", {entry("none", "N", "nothing here")}));
  keep("f", "text", "the article names the zebracorn too");
  keep("f", "article", "📈 The zebracorn ran past the café");

  const std::vector<SearchHit> found_hits = hits("zebracorn");
  ASSERT_EQ(found_hits.size(), 3u);
  EXPECT_EQ(found_hits[0].entry.key, "title");  // the title weighs most, however old
  for (const SearchHit& hit : found_hits) {
    SCOPED_TRACE(hit.entry.key);
    if (hit.entry.key == "title") {
      // Only the title matched, so the snippet is the summary, with no range marked.
      EXPECT_EQ(hit.snippet, "other words");
      EXPECT_TRUE(hit.snippet_ranges.empty());
    } else if (hit.entry.key == "text") {
      EXPECT_EQ(hit.snippet, "zebracorn in the text");
      // The range 0 to 9 marks "zebracorn" at the start of the summary.
      EXPECT_EQ(pairs(hit.snippet_ranges), (Pairs{{0, 9}}));
    } else {
      EXPECT_EQ(hit.snippet, "📈 The zebracorn ran past the café");
      // The range counts UTF-16 units. The emoji takes two, and a space, "The" and another space
      // bring "zebracorn" to 7; its nine letters end at 16.
      EXPECT_EQ(pairs(hit.snippet_ranges), (Pairs{{7, 16}}));
      EXPECT_TRUE(hit.title_ranges.empty());
    }
  }
  // "launch" is in the entry's title and "cafe" only in its article, yet the two words together
  // match that one entry. "cafe" also finds "café".
  EXPECT_EQ(found("launch cafe"), Keys{"article"});  // words of the entry and its article
  EXPECT_EQ(found("cafe", std::vector<std::string>{"f"}), Keys{"article"});
  EXPECT_EQ(found("cafe", std::vector<std::string>{"g"}), Keys{});

  // A new article's words replace the old one's in the index.
  keep("f", "article", "a balloon instead");
  EXPECT_EQ(found("cafe"), Keys{});
  EXPECT_EQ(found("balloon"), Keys{"article"});
  expect_index_sound();
}

// The page may keep an article before the store has the entry (its answer
// not stored yet): it is kept as state is, and indexed when the entry comes.
TEST_F(EntryArticleTest, AnArticleForAnEntryNotStoredYetWaitsForIt) {
  // The store has no entry for this key yet; only the article is kept.
  keep("f", "later", "zebracorn article");
  EXPECT_EQ(article_text("f", "later"), "zebracorn article");
  // The article is not searchable yet, because only full rows are indexed.
  EXPECT_EQ(found("zebracorn"), Keys{});
  // The row that holds only the article is not listed as an item of the feed.
  auto feeds = store_->load_entries({"f"}, 10, true);
  ASSERT_TRUE(feeds.has_value());
  EXPECT_TRUE((*feeds)[0].items.empty());

  auto states = store_->store_entries("f", "F", {entry("later", "Later", "summary")});
  ASSERT_TRUE(states.has_value());
  // The entry that arrives is unread, since the row that waited for it held an article and no read
  // state.
  EXPECT_FALSE((*states)[0].read);
  // Once the entry arrives the row is full, and it is indexed together with the article that
  // waited.
  EXPECT_EQ(found("zebracorn"), Keys{"later"});
  EXPECT_EQ(article_text("f", "later"), "zebracorn article");
  expect_index_sound();
}

TEST_F(EntryArticleTest, GoesWithItsEntryExceptWhenSaved) {
  // Retention: past 90 days only the 1,000 most recently seen stay, and
  // the saved; an article kept as state goes as state does.
  ASSERT_TRUE(store_->store_entries("f", "F", {entry("old", "Old"), entry("saved", "Saved")}));
  keep("f", "old", "zebracorn old");
  keep("f", "saved", "zebracorn saved");
  keep("f", "never", "zebracorn never stored");
  // Marking "saved" as saved keeps it, and its article, through retention.
  ASSERT_TRUE(store_->set_entry_state({{{"f", "saved"}}, std::nullopt, true}));
  now_ += kMinute;
  std::vector<IncomingEntry> items;
  // kKeepCount newer entries push "old" and "saved" out of the most recently seen ones that
  // retention keeps.
  for (int i = 0; i < static_cast<int>(kKeepCount); ++i) {
    items.push_back(entry(std::to_string(i), "Entry"));
  }
  ASSERT_TRUE(store_->store_entries("f", "F", items));
  // 91 days is past the 90-day age, so this store call runs retention.
  now_ += 91 * kDay;
  ASSERT_TRUE(store_->store_entries("f", "F", {entry("new", "New")}));
  EXPECT_EQ(article("f", "old"), std::nullopt);
  // "never" was a row holding only an article and no saved mark, so it goes as well.
  EXPECT_EQ(article("f", "never"), std::nullopt);
  EXPECT_EQ(article_text("f", "saved"), "zebracorn saved");
  EXPECT_EQ(found("zebracorn"), Keys{"saved"});

  // Forgetting the feed: its saved entries keep theirs.
  ASSERT_TRUE(store_->store_entries("g", "G", {entry("a", "A"), entry("b", "B")}));
  keep("g", "a", "balloon a");
  keep("g", "b", "balloon b");
  keep("g", "c", "balloon c");
  // Both "b" and "c" are saved, but "c" was never stored as an entry. Its article goes with the
  // feed, while "b" keeps its article.
  ASSERT_TRUE(store_->set_entry_state({{{"g", "b"}, {"g", "c"}}, std::nullopt, true}));
  ASSERT_TRUE(store_->forget_feed_entries("g"));
  store_ = open();
  EXPECT_EQ(article("g", "a"), std::nullopt);
  EXPECT_EQ(article("g", "c"), std::nullopt);
  EXPECT_EQ(article_text("g", "b"), "balloon b");
  // Only "b" can still be found.
  EXPECT_EQ(found("balloon"), Keys{"b"});
  expect_index_sound();
}

}  // namespace
}  // namespace tavrin::host::entries
