// A page call envelope through the shell's envelope reading and the bridge's
// dispatch, argument parsing and decoding, for every kind of command. The
// network commands are replaced by stubs (defined below, in place of the
// real ones) so that no input reaches the network; file dialogs are
// cancelled at once, notifications go nowhere, the data folder cannot be
// resolved (and lies in memory), so no input reaches the disk, and the
// entry store is one in memory that answers with what it was given, so the
// store commands' answers are written from fuzzed text.
// Every handled call must reply exactly once.
#include <cstdint>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "feeds/article_command.h"
#include "feeds/discover_command.h"
#include "feeds/fetch_command.h"
#include "host/commands/bridge.h"
#include "host/commands/command_options.h"
#include "host/commands/file_dialogs.h"
#include "host/commands/notifier.h"
#include "host/platform/memory_platform.h"
#include "host/shell/page_calls.h"
#include "host/store/entries/store_thread.h"
#include "market/fetch_command.h"

namespace tavrin::feeds {
void fetch_rss_feed(std::string, std::string, common::Reply reply, const FetchFeedOptions&) {
  reply(std::string("[]"));
}
void discover_feeds(std::string, common::Reply reply, const FetchFeedOptions&,
                    std::optional<std::string>) {
  reply(std::string("[]"));
}
void fetch_article(std::string, common::Reply reply, const FetchArticleOptions&) {
  reply(std::string(R"({"html":"","finalUrl":""})"));
}
}  // namespace tavrin::feeds

namespace {

// The user cancels every file dialog at once, so no input reaches a dialog.
class CancelledDialogs final : public tavrin::host::FileDialogs {
 public:
  void choose_file_to_open(const tavrin::host::OpenDialogRequest&,
                           tavrin::host::DialogAnswer answer) const override {
    answer(std::nullopt);
  }
  void choose_file_to_save(const tavrin::host::SaveDialogRequest&,
                           tavrin::host::DialogAnswer answer) const override {
    answer(std::nullopt);
  }
};

// Notifications are accepted and dropped, so none reaches the desktop.
class SilentNotifier final : public tavrin::host::Notifier {
 public:
  std::expected<void, std::string> show(const tavrin::host::Notification&) const override {
    return {};
  }
};

// Answers every store call from what it was handed: the states of the
// entries stored, an entry per feed, key or query asked about, the last
// article stored.
class EchoStore final : public tavrin::host::entries::EntryStore {
 public:
  using Entry = tavrin::host::entries::StoredEntry;

  std::expected<std::vector<tavrin::host::entries::EntryState>, std::string> store_entries(
      const std::string& feed_id, const std::optional<std::string>& title,
      const std::vector<tavrin::host::entries::IncomingEntry>& items) override {
    std::vector<tavrin::host::entries::EntryState> states;
    for (const auto& item : items) {
      states.push_back({item.key, false, false});
      last_ = {.feed_id = feed_id,
               .key = item.key,
               .id = item.id,
               .title = item.title,
               .link = item.link,
               .description = item.description,
               .content = item.content,
               .author = item.author,
               .pub_date = item.pub_date,
               .pub_date_raw = item.pub_date_raw,
               .thumbnail = item.thumbnail,
               .feed_title = title.value_or(item.text)};
    }
    return states;
  }
  std::expected<std::vector<tavrin::host::entries::StoredFeed>, std::string> load_entries(
      const std::vector<std::string>& feed_ids, std::size_t limit, bool) override {
    std::vector<tavrin::host::entries::StoredFeed> feeds;
    for (const auto& id : feed_ids) {
      feeds.push_back({id, static_cast<tavrin::host::entries::Millis>(limit), {last_}});
    }
    return feeds;
  }
  std::expected<std::vector<tavrin::host::entries::SearchHit>, std::string> search_entries(
      const tavrin::host::entries::SearchRequest& request) override {
    return std::vector<tavrin::host::entries::SearchHit>{
        {last_, {{0, request.limit}}, request.query, {{request.limit, 0}}}};
  }
  std::expected<void, std::string> set_entry_state(
      const tavrin::host::entries::StateChange& change) override {
    if (!change.entries.empty()) notice_ = change.entries.back().key;
    return {};
  }
  std::expected<std::vector<Entry>, std::string> saved_entries(
      std::size_t, std::optional<tavrin::host::entries::Millis> before) override {
    Entry entry = last_;
    entry.saved_at = before;
    return std::vector<Entry>{entry};
  }
  std::expected<void, std::string> forget_feed_entries(const std::string&) override { return {}; }
  std::expected<void, std::string> store_article(const tavrin::host::entries::EntryRef& entry,
                                                 std::string html, std::string text) override {
    article_ = {std::move(html), std::move(text),
                static_cast<tavrin::host::entries::Millis>(entry.key.size())};
    return {};
  }
  std::expected<std::optional<tavrin::host::entries::StoredArticle>, std::string> load_article(
      const tavrin::host::entries::EntryRef&) override {
    return article_;
  }
  std::optional<std::string> take_notice() override { return std::exchange(notice_, std::nullopt); }

 private:
  Entry last_;
  std::optional<tavrin::host::entries::StoredArticle> article_;
  std::optional<std::string> notice_;
};

}  // namespace

namespace tavrin::market {
void fetch_market_quotes(std::vector<std::string>, common::Reply reply, const FetchQuotesOptions&) {
  reply(std::string("[]"));
}
}  // namespace tavrin::market

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavrin;
  static host::MemoryPlatform* const platform = [] {
    auto* created = new host::MemoryPlatform();
    created->dir_error = "unknown path";
    created->open_error = "not opened while fuzzing";
    return created;
  }();
  static const CancelledDialogs dialogs;
  static const SilentNotifier notifier;
  // Never destroyed: its thread serves every input until the process ends.
  static host::entries::StoreThread* const store_thread = new host::entries::StoreThread(
      []() -> std::expected<std::unique_ptr<host::entries::EntryStore>, std::string> {
        return std::make_unique<EchoStore>();
      });
  static const host::Bridge bridge(*platform, dialogs, notifier, *store_thread,
                                   host::CommandOptions{});

  auto call = host::read_page_call(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!call) return 0;
  auto replies = std::make_shared<std::atomic<int>>(0);
  auto answered = std::make_shared<std::promise<void>>();
  const bool handled = bridge.dispatch(call->command, std::move(call->args),
                                       [replies, answered](common::CommandResult) {
                                         if (replies->fetch_add(1) == 0) answered->set_value();
                                       });
  if (!handled) return 0;
  answered->get_future().wait();
  if (replies->load() != 1) std::abort();
  return 0;
}
