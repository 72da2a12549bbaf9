// The facts of the host's answers that the page relies on, checked against
// the page's own sources: the command names (ui/src/host.ts) and the record
// keys and error texts (ui/src/model/hostContract.ts). A fact changed on one
// side only fails here instead of in a user's window.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "feeds/feed_item_json.h"
#include "host/commands/bridge.h"
#include "host/commands/entry_commands.h"
#include "host/commands/fake_entry_store.h"
#include "host/commands/file_commands.h"
#include "host/store/app_data_store.h"
#include "market/market_quote.h"

namespace tavrin::host {
namespace {

std::string page_source(const std::string& relative_path) {
  std::ifstream in(TAVRIN_SOURCE_ROOT "/ui/src/" + relative_path);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The first group of `declaration`'s match in the page file, or nullopt
// (with a failure) when the file no longer declares it in that form.
std::optional<std::string> declared(const std::string& relative_path,
                                    const std::string& declaration) {
  const std::string source = page_source(relative_path);
  std::smatch match;
  if (!std::regex_search(source, match, std::regex(declaration))) {
    ADD_FAILURE() << "no match for " << declaration << " in ui/src/" << relative_path;
    return std::nullopt;
  }
  return match[1];
}

// The double-quoted strings in `text`, in order.
std::vector<std::string> quoted_strings(const std::optional<std::string>& text) {
  std::vector<std::string> strings;
  if (!text) return strings;
  const std::regex quoted(R"re("([^"]*)")re");
  for (auto it = std::sregex_iterator(text->begin(), text->end(), quoted);
       it != std::sregex_iterator(); ++it) {
    strings.push_back((*it)[1]);
  }
  return strings;
}

// `export const NAME = [ "a", "b", ... ]` in hostContract.ts.
std::vector<std::string> contract_list(const std::string& name) {
  return quoted_strings(
      declared("model/hostContract.ts", "export const " + name + R"(\s*=\s*\[([^\]]*)\])"));
}

// `export const NAME = "text";` in hostContract.ts.
std::optional<std::string> contract_text(const std::string& name) {
  return declared("model/hostContract.ts", "export const " + name + R"re(\s*=\s*"([^"\\]*)";)re");
}

// The keys of each object in a JSON array, in the order they were written.
std::vector<std::vector<std::string>> keys_of_rows(const std::string& json_text) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& row : nlohmann::ordered_json::parse(json_text)) {
    std::vector<std::string>& keys = rows.emplace_back();
    for (const auto& [key, value] : row.items()) keys.push_back(key);
  }
  return rows;
}

// A command missing from either list would only ever answer "command X not
// found", so the page's list must be exactly the bridge's table.
TEST(CommandRegistry, PageListsExactlyTheHostCommands) {
  std::vector<std::string> host_names;
  for (std::string_view name : Bridge::command_names()) host_names.emplace_back(name);
  std::vector<std::string> page_names =
      quoted_strings(declared("host.ts", R"(export type HostCommand\s*=([^;]*);)"));
  std::ranges::sort(host_names);
  std::ranges::sort(page_names);
  EXPECT_EQ(page_names, host_names);
  EXPECT_FALSE(host_names.empty());
}

// Both a record with every field and one with every optional field absent:
// an absent value is written as null, never left out.
TEST(PageContract, FeedItemsCarryExactlyThePagesKeysInOrder) {
  const std::vector<std::string> page_keys = contract_list("FEED_ITEM_KEYS");
  ASSERT_FALSE(page_keys.empty());
  feeds::FeedItem full{.id = "id-1",
                       .feed_id = "feed-1",
                       .title = "Title",
                       .link = "https://example.org/1",
                       .description = "Description",
                       .content = "<p>Content</p>",
                       .author = "Ada",
                       .pub_date = {},
                       .pub_date_raw = "Mon, 15 Jan 2024 10:30:00 +0100",
                       .thumbnail = "https://example.org/1.jpg",
                       .read = false};
  feeds::FeedItem bare;  // optional fields absent
  bare.id = "id-2";
  bare.feed_id = "feed-1";
  bare.title = "Untitled";
  for (const std::vector<std::string>& keys : keys_of_rows(feeds::to_json({full, bare}))) {
    EXPECT_EQ(keys, page_keys);
  }
}

// The entry store's records, written by the saved list's answer (the same
// writer answers the loaded feeds and search): with every text and a saving
// time, and with none.
TEST(PageContract, StoredEntriesCarryExactlyThePagesKeysInOrder) {
  const std::vector<std::string> page_keys = contract_list("STORED_ENTRY_KEYS");
  const std::vector<std::string> feed_item_keys = contract_list("FEED_ITEM_KEYS");
  ASSERT_GT(page_keys.size(), feed_item_keys.size());
  EXPECT_TRUE(
      std::ranges::equal(feed_item_keys, std::span(page_keys).first(feed_item_keys.size())));
  FakeEntryStore store;
  store.entries = {full_stored_entry(), {}};  // the second: no texts, not saved
  const common::CommandResult answer = saved_entries({{"limit", 10}}, &store);
  ASSERT_TRUE(answer.has_value());
  const std::string items = nlohmann::ordered_json::parse(*answer).at("items").dump();
  const std::vector<std::vector<std::string>> rows = keys_of_rows(items);
  ASSERT_EQ(rows.size(), 2u);
  for (const std::vector<std::string>& keys : rows) EXPECT_EQ(keys, page_keys);
}

// Later rows may carry more keys, after these.
TEST(PageContract, MarketQuoteRowsStartWithThePagesKeysInOrder) {
  const std::vector<std::string> page_keys = contract_list("MARKET_QUOTE_KEYS");
  ASSERT_EQ(page_keys.size(), 5u);
  const market::MarketQuote rows[] = {
      market::make_market_quote("AAPL", {.close = 4, .open = 3}),
      market::make_market_quote("ZERO", {.close = 4, .open = std::nullopt}),  // percent not finite
  };
  for (const std::vector<std::string>& keys : keys_of_rows(market::market_quotes_json(rows))) {
    ASSERT_GE(keys.size(), page_keys.size());
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 5), page_keys);
  }
}

// After those five: exactly the keys the page reads besides, in its order,
// whether the row has an instrument, a time and closes or not.
TEST(PageContract, MarketQuoteRowsEndWithThePagesExtraKeysInOrder) {
  std::vector<std::string> page_keys = contract_list("MARKET_QUOTE_KEYS");
  const std::vector<std::string> extra_keys = contract_list("MARKET_QUOTE_EXTRA_KEYS");
  ASSERT_FALSE(extra_keys.empty());
  page_keys.insert(page_keys.end(), extra_keys.begin(), extra_keys.end());
  const market::MarketQuote rows[] = {
      market::make_market_quote("VOD.L",
                                {.close = 72.5, .open = 72.9, .time = 1709884800, .closes = {1, 2}},
                                {.currency = "GBp", .name = "Vodafone Group"}),
      market::make_market_quote("BARE", {.close = 4, .open = 3}),
  };
  for (const std::vector<std::string>& keys : keys_of_rows(market::market_quotes_json(rows))) {
    EXPECT_EQ(keys, page_keys);
  }
}

TEST(PageContract, TheErrorTextThePageTellsApartIsTheHosts) {
  EXPECT_EQ(contract_text("UNREADABLE_DATA_ERROR_PREFIX"), kUnreadableDataErrorPrefix);
}

// The host refuses a suggested name with folders in it, so the page's own
// must pass.
TEST(PageContract, TheSuggestedExportNameIsAFileName) {
  const std::optional<std::string> name = contract_text("OPML_EXPORT_NAME");
  ASSERT_TRUE(name.has_value());
  EXPECT_FALSE(name->empty());
  EXPECT_TRUE(is_base_name(*name));
}

}  // namespace
}  // namespace tavrin::host
