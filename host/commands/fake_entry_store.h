#pragma once

#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/store/entries/entry_store.h"

namespace tavrin::host {

// An entry store for tests of the commands: it records each call with the
// thread it came on and what it was asked, and answers from `entries`. Used
// from one thread at a time, like the real one; read what it recorded once
// the calls have replied.
class FakeEntryStore final : public entries::EntryStore {
 public:
  struct Call {
    std::string command;
    std::string subject;  // the feed id, the query or the first key it was about
    std::thread::id thread;
  };
  std::vector<Call> calls;

  // What the last calls were handed.
  std::optional<std::string> feed_title;
  std::vector<entries::IncomingEntry> incoming;
  std::size_t limit = 0;
  bool with_older = true;
  entries::SearchRequest search;
  entries::StateChange change;
  std::optional<entries::Millis> before;
  entries::EntryRef article_entry;
  entries::StoredArticle stored_article;  // stored_at unset

  // Every entry answer: each feed's items, each search hit's entry, the saved list.
  std::vector<entries::StoredEntry> entries;
  std::optional<entries::StoredArticle> article;  // what load_article answers
  std::optional<std::string> failure;             // when set, every call fails with it
  std::optional<std::string> notice;              // handed out once

  std::expected<std::vector<entries::EntryState>, std::string> store_entries(
      const std::string& feed_id, const std::optional<std::string>& title,
      const std::vector<entries::IncomingEntry>& items) override {
    record("store_entries", feed_id);
    if (failure) return std::unexpected(*failure);
    feed_title = title;
    incoming = items;
    std::vector<entries::EntryState> states;
    for (const auto& item : items) states.push_back({item.key, item.key == "read", false});
    return states;
  }
  std::expected<std::vector<entries::StoredFeed>, std::string> load_entries(
      const std::vector<std::string>& feed_ids, std::size_t max, bool older) override {
    record("load_entries", feed_ids.empty() ? "" : feed_ids.front());
    if (failure) return std::unexpected(*failure);
    limit = max;
    with_older = older;
    std::vector<entries::StoredFeed> feeds;
    for (const auto& id : feed_ids) feeds.push_back({id, 1'700'000'000'456, entries});
    return feeds;
  }
  std::expected<std::vector<entries::SearchHit>, std::string> search_entries(
      const entries::SearchRequest& request) override {
    record("search_entries", request.query);
    if (failure) return std::unexpected(*failure);
    search = request;
    std::vector<entries::SearchHit> hits;
    for (const auto& entry : entries) hits.push_back({entry, {{0, 3}}, "… text …", {{2, 6}}});
    return hits;
  }
  std::expected<void, std::string> set_entry_state(const entries::StateChange& state) override {
    record("set_entry_state", state.entries.empty() ? "" : state.entries.front().key);
    if (failure) return std::unexpected(*failure);
    change = state;
    return {};
  }
  std::expected<std::vector<entries::StoredEntry>, std::string> saved_entries(
      std::size_t max, std::optional<entries::Millis> saved_before) override {
    record("saved_entries", "");
    if (failure) return std::unexpected(*failure);
    limit = max;
    before = saved_before;
    return entries;
  }
  std::expected<void, std::string> forget_feed_entries(const std::string& feed_id) override {
    record("forget_feed_entries", feed_id);
    if (failure) return std::unexpected(*failure);
    return {};
  }
  std::expected<void, std::string> store_article(const entries::EntryRef& entry, std::string html,
                                                 std::string text) override {
    record("store_article", entry.key);
    if (failure) return std::unexpected(*failure);
    article_entry = entry;
    stored_article = {std::move(html), std::move(text)};
    return {};
  }
  std::expected<std::optional<entries::StoredArticle>, std::string> load_article(
      const entries::EntryRef& entry) override {
    record("load_article", entry.key);
    if (failure) return std::unexpected(*failure);
    article_entry = entry;
    return article;
  }
  std::optional<std::string> take_notice() override { return std::exchange(notice, std::nullopt); }

 private:
  void record(std::string command, std::string subject) {
    calls.push_back({std::move(command), std::move(subject), std::this_thread::get_id()});
  }
};

// An entry with every text and state set, as the tests of the answers use it.
inline entries::StoredEntry full_stored_entry() {
  return {.feed_id = "feed-1",
          .key = "link:https://example.org/1",
          .id = "id-1",
          .title = "Title",
          .link = "https://example.org/1",
          .description = "Description",
          .content = "<p>Content</p>",
          .author = "Ada",
          .pub_date = "2024-01-15T09:30:00Z",
          .pub_date_raw = "Mon, 15 Jan 2024 10:30:00 +0100",
          .thumbnail = "https://example.org/1.jpg",
          .read = true,
          .saved = true,
          .saved_at = 1'705'311'000'123,
          .feed_title = "Example",
          .current = true};
}

}  // namespace tavrin::host
