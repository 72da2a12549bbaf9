/*
 * Tests the entry commands against FakeEntryStore, which records the requests it receives and
 * answers with canned entries, states, articles, notices or failures. Each case calls a command
 * through run(), which renders the result as "ok <json>" or "error <text>" so a mismatch shows the
 * whole answer. The cases check argument decoding and its error wording, the exact key order of
 * answers, and the caps on limits. They also check that the store's notice rides on one answer
 * only, and that argument errors still come through without a store.
 */
#include "host/commands/entry_commands.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "host/commands/fake_entry_store.h"

namespace tavrin::host {
namespace {

using common::CommandResult;
using nlohmann::json;

using EntryCommand = CommandResult (*)(const json& args, const entries::OpenStore& store);

// The texts a feed lacked come back as the FeedItem's nulls.
entries::StoredEntry bare_entry() {
  // Only the identifying fields are set; every text stays empty and every flag false.
  // kBareEntryJson thus shows both the empty-to-null rule and the default read, saved and savedAt
  // values.
  entries::StoredEntry entry;
  entry.feed_id = "feed-1";
  entry.key = R"(entry:["",""])";
  entry.id = "id-2";
  entry.feed_title = "Example";
  return entry;
}

// The JSON write_entry must produce for full_stored_entry(), key for key in the writer's order;
// savedAt comes out as an integer although it is written through a double.
constexpr std::string_view kFullEntryJson =
    R"({"id":"id-1","feedId":"feed-1","title":"Title","link":"https://example.org/1",)"
    R"("description":"Description","content":"<p>Content</p>","author":"Ada",)"
    R"("pubDate":"2024-01-15T09:30:00Z","pubDateRaw":"Mon, 15 Jan 2024 10:30:00 +0100",)"
    R"("thumbnail":"https://example.org/1.jpg","read":true,"key":"link:https://example.org/1",)"
    R"("saved":true,"savedAt":1705311000123,"feedTitle":"Example","current":true})";
// The rendering of bare_entry(): empty description, content, author, pubDateRaw and thumbnail
// become null while title, link and pubDate stay "", and the key's inner quotes are escaped.
constexpr std::string_view kBareEntryJson =
    R"({"id":"id-2","feedId":"feed-1","title":"","link":"","description":null,"content":null,)"
    R"("author":null,"pubDate":"","pubDateRaw":null,"thumbnail":null,"read":false,)"
    R"("key":"entry:[\"\",\"\"]","saved":false,"savedAt":null,"feedTitle":"Example",)"
    R"("current":false})";

// The answer as text, so that a failure shows what came instead.
std::string shown(const CommandResult& result) {
  return result ? "ok " + *result : "error " + result.error();
}

class EntryCommandsTest : public testing::Test {
 protected:
  // The fake's address serves as an opened store for every call.
  std::string run(EntryCommand command, const json& args) { return shown(command(args, &store_)); }

  FakeEntryStore store_;
};

TEST_F(EntryCommandsTest, ArgumentsAreDecodedInOrderAndNothingReachesTheStoreOnFailure) {
  // A valid item reused by several cases, so that the failure lands on a later element and the
  // reported index is shown to be that element's position.
  const json item = {{"key", "k"}, {"title", "T"}};
  const struct {
    EntryCommand command;
    json args;
    std::string error;
  } cases[] = {
      {store_entries, nullptr, "invalid args `feedId` for command `store_entries`: missing field"},
      {store_entries,
       {{"feedId", "f"}, {"feedTitle", 3}, {"items", json::array()}},
       "invalid args `feedTitle` for command `store_entries`: expected a string, found number"},
      {store_entries,
       {{"feedId", "f"}, {"items", json::array({json::array({"key", "k"})})}},
       "invalid args `items` for command `store_entries`: expected an entry object at index 0, "
       "found array"},
      {store_entries,
       {{"feedId", "f"}, {"items", item}},
       "invalid args `items` for command `store_entries`: expected an array of entries, found "
       "object"},
      {store_entries,
       {{"feedId", "f"}, {"items", {item, {{"title", "no key"}}}}},
       "invalid args `items` for command `store_entries`: missing `key` at index 1"},
      {store_entries,
       {{"feedId", "f"}, {"items", {{{"key", nullptr}}}}},
       "invalid args `items` for command `store_entries`: missing `key` at index 0"},
      {store_entries,
       {{"feedId", "f"}, {"items", {item, {{"key", "k2"}, {"text", 7}}}}},
       "invalid args `items` for command `store_entries`: expected a string or null `text` at "
       "index 1, found number"},
      {load_entries,
       {{"feedIds", "feed-1"}, {"limit", 5}},
       "invalid args `feedIds` for command `load_entries`: expected an array of strings, found "
       "string"},
      {load_entries,
       {{"feedIds", {"feed-1"}}},
       "invalid args `limit` for command `load_entries`: missing field"},
      {load_entries,
       {{"feedIds", {"feed-1"}}, {"limit", -1}},
       "invalid args `limit` for command `load_entries`: expected a non-negative integer, found "
       "-1"},
      {load_entries,
       {{"feedIds", {"feed-1"}}, {"limit", 2.5}},
       "invalid args `limit` for command `load_entries`: expected a non-negative integer, found "
       "2.5"},
      {search_entries,
       {{"limit", 5}},
       "invalid args `query` for command `search_entries`: missing field"},
      {search_entries,
       {{"query", "q"}, {"limit", "5"}},
       "invalid args `limit` for command `search_entries`: expected a non-negative integer, "
       "found string"},
      {search_entries,
       {{"query", "q"}, {"limit", 5}, {"feedIds", json::array({"a", nullptr})}},
       "invalid args `feedIds` for command `search_entries`: expected a string at index 1, "
       "found null"},
      {set_entry_state,
       {{"read", true}},
       "invalid args `entries` for command `set_entry_state`: missing field"},
      {set_entry_state,
       {{"entries", {{{"key", "k"}}}}, {"read", true}},
       "invalid args `entries` for command `set_entry_state`: missing `feedId` at index 0"},
      {set_entry_state,
       {{"entries", {{{"feedId", "f"}, {"key", 1}}}}, {"read", true}},
       "invalid args `entries` for command `set_entry_state`: expected a string `key` at index "
       "0, found number"},
      {set_entry_state,
       {{"entries", json::array()}, {"read", "yes"}},
       "invalid args `read` for command `set_entry_state`: expected a boolean, found string"},
      {set_entry_state,
       {{"entries", json::array()}, {"read", true}, {"saved", nullptr}},
       "invalid args `saved` for command `set_entry_state`: expected a boolean, found null"},
      {set_entry_state,
       {{"entries", json::array()}},
       "invalid args `read` for command `set_entry_state`: missing field (or `saved`): nothing "
       "to set"},
      {saved_entries, json::array(),
       "invalid args `limit` for command `saved_entries`: missing field"},
      {saved_entries,
       {{"limit", 10}, {"before", 1.5}},
       "invalid args `before` for command `saved_entries`: expected an integer, found 1.5"},
      {saved_entries,
       {{"limit", 10}, {"before", 18446744073709551615u}},
       "invalid args `before` for command `saved_entries`: expected an integer, found "
       "18446744073709551615"},
      {forget_feed_entries,
       {{"feed", "f"}},
       "invalid args `feedId` for command `forget_feed_entries`: missing field"},
      {store_article,
       {{"key", "k"}, {"html", "<p>a</p>"}, {"text", "a"}},
       "invalid args `feedId` for command `store_article`: missing field"},
      {store_article,
       {{"feedId", "f"}, {"key", 1}, {"html", "<p>a</p>"}, {"text", "a"}},
       "invalid args `key` for command `store_article`: expected a string, found number"},
      {store_article,
       {{"feedId", "f"}, {"key", "k"}, {"text", "a"}},
       "invalid args `html` for command `store_article`: missing field"},
      {store_article,
       {{"feedId", "f"}, {"key", "k"}, {"html", "<p>a</p>"}, {"text", nullptr}},
       "invalid args `text` for command `store_article`: expected a string, found null"},
      {load_article,
       {{"feedId", "f"}},
       "invalid args `key` for command `load_article`: missing field"},
      {load_article,
       {{"feedId", json::array({"f"})}, {"key", "k"}},
       "invalid args `feedId` for command `load_article`: expected a string, found array"},
  };
  // Every case runs against the same fake, and the trace shows the arguments of a failing case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.dump());
    EXPECT_EQ(run(c.command, c.args), "error " + c.error);
  }
  // calls stays empty only if no command got as far as the store.
  EXPECT_TRUE(store_.calls.empty());
}

// A page hands its fetch records over as they are: texts a feed lacked are
// null, keys the store does not keep (read, feedId) ride along.
TEST_F(EntryCommandsTest, StoringTakesMissingAndNullTextsAsEmpty) {
  // An item sends null for texts its feed lacked and carries keys the store does not keep (feedId,
  // read); the second item has only its key.
  const json args = {{"feedId", "feed-1"},
                     {"feedTitle", "Example"},
                     {"items",
                      {{{"key", "link:a"},
                        {"id", "id-1"},
                        {"feedId", "feed-1"},
                        {"title", "A"},
                        {"link", "a"},
                        {"description", nullptr},
                        {"content", "<p>c</p>"},
                        {"author", nullptr},
                        {"pubDate", "2024-01-15T09:30:00Z"},
                        {"pubDateRaw", nullptr},
                        {"thumbnail", nullptr},
                        {"read", false},
                        {"text", "c"}},
                       {{"key", "read"}}}}};
  // The answer lists one state per incoming item, in the order sent.
  EXPECT_EQ(run(store_entries, args),
            R"(ok {"states":[{"key":"link:a","read":false,"saved":false},)"
            R"({"key":"read","read":true,"saved":false}]})");
  EXPECT_EQ(store_.feed_title, "Example");
  ASSERT_EQ(store_.incoming.size(), 2u);
  const entries::IncomingEntry& first = store_.incoming[0];
  // Nulls and absent fields alike arrive as empty strings, while present texts arrive unchanged.
  EXPECT_EQ(std::vector<std::string>(
                {first.key, first.id, first.title, first.link, first.description, first.content,
                 first.author, first.pub_date, first.pub_date_raw, first.thumbnail, first.text}),
            std::vector<std::string>({"link:a", "id-1", "A", "a", "", "<p>c</p>", "",
                                      "2024-01-15T09:30:00Z", "", "", "c"}));
  const entries::IncomingEntry& second = store_.incoming[1];
  EXPECT_EQ(second.key, "read");
  EXPECT_TRUE(second.title.empty() && second.text.empty() && second.id.empty());

  // Without feedTitle the store receives nullopt, not an empty title.
  EXPECT_EQ(run(store_entries, {{"feedId", "feed-2"}, {"items", json::array()}}),
            R"(ok {"states":[]})");
  EXPECT_EQ(store_.feed_title, std::nullopt);
}

// Every answer object keeps the documented key order, and the entry records
// the FeedItem's then the stored entry's own.
TEST_F(EntryCommandsTest, AnswersKeepTheirKeyOrder) {
  // Two entries make each answer's item array show both the full and the bare rendering.
  store_.entries = {full_stored_entry(), bare_entry()};
  const std::string entries_json =
      "[" + std::string(kFullEntryJson) + "," + std::string(kBareEntryJson) + "]";

  // The fake answers each requested feed with the same entries and fetch time, so both feeds list
  // the same items.
  EXPECT_EQ(run(load_entries, {{"feedIds", {"feed-1", "feed-2"}}, {"limit", 20}}),
            R"(ok {"feeds":[{"feedId":"feed-1","fetchedAt":1700000000456,"items":)" + entries_json +
                R"(},{"feedId":"feed-2","fetchedAt":1700000000456,"items":)" + entries_json +
                "}]}");
  EXPECT_EQ(run(saved_entries, {{"limit", 20}}), R"(ok {"items":)" + entries_json + "}");
  store_.entries = {full_stored_entry()};
  // A hit's keys come in the order entry, titleRanges, snippet, snippetRanges, and each range is a
  // [start,end] pair.
  EXPECT_EQ(run(search_entries, {{"query", "tit"}, {"limit", 20}}),
            R"(ok {"hits":[{"entry":)" + std::string(kFullEntryJson) +
                R"(,"titleRanges":[[0,3]],"snippet":"… text …","snippetRanges":[[2,6]]}]})");
  // Commands with nothing to return answer an empty object.
  EXPECT_EQ(
      run(set_entry_state, {{"entries", {{{"feedId", "feed-1"}, {"key", "k"}}}}, {"saved", false}}),
      "ok {}");
  EXPECT_EQ(run(forget_feed_entries, {{"feedId", "feed-1"}}), "ok {}");
  EXPECT_EQ(run(store_article, {{"feedId", "feed-1"}, {"key", "k"}, {"html", "h"}, {"text", "t"}}),
            "ok {}");
  // With no article stored, the answer holds null.
  EXPECT_EQ(run(load_article, {{"feedId", "feed-1"}, {"key", "k"}}), R"(ok {"article":null})");
  // Non-ASCII text passes through unchanged as UTF-8, only the newline is escaped, and storedAt is
  // written as an integer.
  store_.article = {"<p>Café</p>", "Café\n東京", 1'705'311'000'123};
  EXPECT_EQ(
      run(load_article, {{"feedId", "feed-1"}, {"key", "k"}}),
      R"(ok {"article":{"html":"<p>Café</p>","text":"Café\n東京","storedAt":1705311000123}})");
}

// The article's entry and texts reach the store as the page sent them.
TEST_F(EntryCommandsTest, ArticlesNameTheirEntry) {
  // The feedId and key are combined into the entry the article belongs to.
  EXPECT_EQ(run(store_article,
                {{"feedId", "feed-1"}, {"key", "link:a"}, {"html", "<p>a</p>"}, {"text", "a"}}),
            "ok {}");
  EXPECT_EQ(store_.article_entry.feed_id, "feed-1");
  EXPECT_EQ(store_.article_entry.key, "link:a");
  EXPECT_EQ(store_.stored_article.html, "<p>a</p>");
  EXPECT_EQ(store_.stored_article.text, "a");
  // load_article names its entry the same way, replacing the fake's record of the last entry asked
  // for.
  EXPECT_EQ(run(load_article, {{"feedId", "feed-2"}, {"key", "link:b"}}), R"(ok {"article":null})");
  EXPECT_EQ(store_.article_entry.feed_id, "feed-2");
  EXPECT_EQ(store_.article_entry.key, "link:b");
}

TEST_F(EntryCommandsTest, RequestsCarryWhatThePageAskedWithinTheCaps) {
  // A limit above the cap is cut to kMaxEntriesPerFeed rather than refused, and an absent olderToo
  // reaches the store as true.
  EXPECT_EQ(run(load_entries, {{"feedIds", json::array()}, {"limit", 100000}}),
            R"(ok {"feeds":[]})");
  EXPECT_EQ(store_.limit, kMaxEntriesPerFeed);
  EXPECT_TRUE(store_.with_older);
  run(load_entries, {{"feedIds", json::array()}, {"limit", 20}, {"olderToo", false}});
  EXPECT_FALSE(store_.with_older);
  // A limit within the cap passes unchanged and `before` is forwarded as given; leaving it out
  // gives nullopt.
  EXPECT_EQ(run(saved_entries, {{"limit", 3}, {"before", 1705311000123}}), R"(ok {"items":[]})");
  EXPECT_EQ(store_.limit, 3u);
  EXPECT_EQ(store_.before, 1705311000123);
  EXPECT_EQ(run(saved_entries, {{"limit", 600}}), R"(ok {"items":[]})");
  EXPECT_EQ(store_.limit, kMaxSavedEntries);
  EXPECT_EQ(store_.before, std::nullopt);

  // Search limits cap at kMaxSearchHits and an absent feedIds stays nullopt. The next call shows
  // that an empty query and a limit of 0 are accepted.
  EXPECT_EQ(run(search_entries, {{"query", "a b"}, {"limit", 1000}}), R"(ok {"hits":[]})");
  EXPECT_EQ(store_.search.query, "a b");
  EXPECT_EQ(store_.search.limit, kMaxSearchHits);
  EXPECT_EQ(store_.search.feed_ids, std::nullopt);
  EXPECT_EQ(run(search_entries, {{"query", ""}, {"limit", 0}, {"feedIds", {"feed-2"}}}),
            R"(ok {"hits":[]})");
  EXPECT_EQ(store_.search.feed_ids, std::vector<std::string>{"feed-2"});

  // Only `read` was sent, so `saved` reaches the store as nullopt.
  EXPECT_EQ(run(set_entry_state, {{"entries", {{{"feedId", "f"}, {"key", "k"}}}}, {"read", true}}),
            "ok {}");
  EXPECT_EQ(store_.change.read, true);
  EXPECT_EQ(store_.change.saved, std::nullopt);
  ASSERT_EQ(store_.change.entries.size(), 1u);
  EXPECT_EQ(store_.change.entries[0].feed_id, "f");
  EXPECT_EQ(store_.change.entries[0].key, "k");
}

// The notice rides on the next answer, whichever command it is, and only
// once; a failure is the bare text and leaves the notice for later.
TEST_F(EntryCommandsTest, TheStoresNoticeRidesOnTheNextAnswerOnce) {
  const std::string notice =
      "Stored entries could not be read. The file was kept as "
      "entries.sqlite.unreadable-20261215-080910; entries are fetched again.";
  store_.notice = notice;
  // With both a notice and a failure set, the failed call answers the bare failure text and must
  // not consume the notice.
  store_.failure =
      "Entries could not be stored: the disk is full. The dashboard still works "
      "from the network.";
  EXPECT_EQ(run(forget_feed_entries, {{"feedId", "f"}}), "error " + *store_.failure);
  store_.failure.reset();
  // The next successful call carries the notice, and the call after it no longer does.
  EXPECT_EQ(run(forget_feed_entries, {{"feedId", "f"}}), R"(ok {"notice":")" + notice + R"("})");
  EXPECT_EQ(run(forget_feed_entries, {{"feedId", "f"}}), "ok {}");

  // The notice is appended after the command's own keys, whichever command answers.
  store_.notice = "Once.";
  EXPECT_EQ(run(load_entries, {{"feedIds", json::array()}, {"limit", 1}}),
            R"(ok {"feeds":[],"notice":"Once."})");
  store_.notice = "Again.";
  EXPECT_EQ(run(load_article, {{"feedId", "f"}, {"key", "k"}}),
            R"(ok {"article":null,"notice":"Again."})");
}

// Arguments are the page's to fix whatever the store's state; a store that
// could not be opened answers its failure to every well-formed call.
TEST_F(EntryCommandsTest, WithoutAStoreWellFormedCallsAnswerItsFailure) {
  // An OpenStore holding only a failure text, as for a store that could not be opened.
  const entries::OpenStore none =
      std::unexpected(std::string("Entries could not be stored: "
                                  "unknown path. The dashboard still "
                                  "works from the network."));
  // An argument error still wins over the missing store, because arguments decode first.
  EXPECT_EQ(shown(load_entries({{"feedIds", json::array()}}, none)),
            "error invalid args `limit` for command `load_entries`: missing field");
  // A well-formed call answers exactly the store's failure text.
  EXPECT_EQ(shown(load_entries({{"feedIds", json::array()}, {"limit", 1}}, none)),
            "error " + none.error());
  EXPECT_EQ(shown(saved_entries({{"limit", 1}}, none)), "error " + none.error());
}

}  // namespace
}  // namespace tavrin::host
