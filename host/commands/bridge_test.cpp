/*
 * Exercises Bridge::dispatch end to end with fakes: a test platform, fake file dialogs, a fake
 * notifier, a store thread whose factory opens a fake entry store, and a loopback HTTP server in
 * place of the network. Each test dispatches a command name with JSON argument text, then checks
 * the reply, the thread it came from, and what the fakes recorded. `call` waits on a promise
 * because the reply may come from a worker, while `call_inline` only sees replies made before
 * dispatch returns. The server and its request counter are shared by the whole suite and never
 * reset between tests.
 */
#include "host/commands/bridge.h"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "host/commands/fake_entry_store.h"
#include "host/commands/fake_file_dialogs.h"
#include "host/commands/fake_notifier.h"
#include "host/platform/test_platform.h"
#include "net/testing/loopback_server.h"

namespace tavrin::host {
namespace {

using common::CommandResult;

namespace fs = std::filesystem;
using nlohmann::json;

class BridgeTest : public testing::Test {
 protected:
  // Stands in for every feed site and the quote service: a call that gets
  // past argument decoding by mistake shows up as a request here, never on
  // the internet.
  static void SetUpTestSuite() {
    // Heap-allocated because it is a static shared by the suite; TearDownTestSuite deletes it once
    // all tests have run.
    server_ = new net::loopback::LoopbackServer;
    // The ".*" route matches every GET path, so any request the bridge sends is counted and
    // answered with an empty JSON array.
    server_->server().Get(".*", [](const httplib::Request&, httplib::Response& response) {
      // The handler runs on the server's thread, hence the atomic counter.
      ++requests_;
      response.set_content("[]", "application/json");
    });
    server_->start();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  // Runs in the member initializer of `bridge_`, so it relies on SetUpTestSuite having already
  // started the server and made its URL valid.
  static CommandOptions loopback_options() {
    CommandOptions options;
    options.fetch_quotes.base_url = server_->url("/v8/finance/chart");
    return options;
  }

  // `handled` false means dispatch refused the name; `result` stays empty when the call was
  // refused or no reply came within the timeout.
  struct Call {
    bool handled = false;
    std::optional<CommandResult> result;
    std::thread::id replied_on;
  };

  // Dispatches and waits for the reply (which may come from a worker).
  Call call(std::string_view command, const json& args) {
    // Shared ownership keeps the promise alive inside the reply callback, even if a worker replies
    // after `call` has given up waiting.
    auto done = std::make_shared<std::promise<std::pair<CommandResult, std::thread::id>>>();
    Call outcome;
    outcome.handled = bridge_.dispatch(command, args.dump(), [done](CommandResult result) {
      // Records the replying thread so tests can tell inline replies from worker replies by
      // comparing it with the test thread.
      done->set_value({std::move(result), std::this_thread::get_id()});
    });
    if (!outcome.handled) return outcome;
    auto reply = done->get_future();
    // A missing reply is recorded as a non-fatal failure, and the outcome is returned without a
    // result.
    if (reply.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << command << " never replied";
      return outcome;
    }
    std::tie(outcome.result, outcome.replied_on) = reply.get();
    return outcome;
  }

  // Dispatches an app data command and returns what it replied before
  // dispatch returned; nothing means it did not reply inline.
  std::optional<CommandResult> call_inline(std::string_view command, const json& args) {
    // Captured by reference, which is only sound because the app data commands reply before
    // dispatch returns; if the reply were late, the lambda would write to a dead local.
    std::optional<CommandResult> answer;
    EXPECT_TRUE(
        bridge_.dispatch(command, args.dump(), [&](CommandResult result) { answer = result; }));
    return answer;
  }

  static net::loopback::LoopbackServer* server_;
  static std::atomic<int> requests_;
  TestPlatform platform_;
  FakeFileDialogs dialogs_;
  FakeNotifier notifier_;
  // Set from the store thread's factory, so it stays null until a store command has reached the
  // store thread.
  FakeEntryStore* store_ = nullptr;  // opened by the store thread for its first task
  entries::StoreThread store_thread_{
      [this]() -> std::expected<std::unique_ptr<entries::EntryStore>, std::string> {
        auto store = std::make_unique<FakeEntryStore>();
        store_ = store.get();
        return store;
      }};
  // Declared last so that every member it holds references to is constructed before it and
  // destroyed after it.
  Bridge bridge_{platform_, dialogs_, notifier_, store_thread_, loopback_options()};
};

net::loopback::LoopbackServer* BridgeTest::server_ = nullptr;
std::atomic<int> BridgeTest::requests_{0};

// Near misses such as wrong case, surrounding whitespace, prefixes, the empty name and
// plugin-style names all make dispatch return false without ever calling the reply.
TEST_F(BridgeTest, OnlyExactNamesAreHandled) {
  for (const char* name :
       {"Load_app_data", "LOAD_APP_DATA", "load_app_data ", " open_url", "open_url\n",
        "fetch_rss_feeds", "open", "", "plugin:window|close", "plugin:opener|open_url"}) {
    SCOPED_TRACE(testing::PrintToString(name));
    bool replied = false;
    EXPECT_FALSE(bridge_.dispatch(name, "{}", [&](CommandResult) { replied = true; }));
    EXPECT_FALSE(replied);
  }
}

// Every table name must reply even with "null" arguments. A file command's dialog is already open
// when dispatch returns, so cancelling it here lets that command reply too.
TEST_F(BridgeTest, EveryCommandInTheTableIsHandled) {
  for (std::string_view name : Bridge::command_names()) {
    SCOPED_TRACE(name);
    auto replied = std::make_shared<std::promise<void>>();
    EXPECT_TRUE(bridge_.dispatch(name, "null", [replied](CommandResult) { replied->set_value(); }));
    if (dialogs_.is_open()) dialogs_.respond(std::nullopt);  // the user cancels
    EXPECT_EQ(replied->get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
  }
}

// Each error names the first field that fails, which shows the decode order: with only `url`
// present `feedId` is reported, and with neither present `url` is reported, so `url` is read
// first. The snake-case `feed_id` does not count as `feedId`.
TEST_F(BridgeTest, ArgumentsAreDecodedInOrderAndNothingRunsOnFailure) {
  const std::string feed = server_->url("/feed.xml");
  struct Case {
    const char* command;
    json args;
    std::string error;
  };
  const Case cases[] = {
      {"fetch_rss_feed",
       {{"url", feed}},
       "invalid args `feedId` for command `fetch_rss_feed`: missing field"},
      {"fetch_rss_feed", json::object(),
       "invalid args `url` for command `fetch_rss_feed`: missing field"},
      {"fetch_rss_feed", nullptr, "invalid args `url` for command `fetch_rss_feed`: missing field"},
      {"fetch_rss_feed",
       {{"url", feed}, {"feedId", 7}},
       "invalid args `feedId` for command `fetch_rss_feed`: expected a string, found number"},
      {"fetch_rss_feed",
       {{"url", nullptr}, {"feedId", 7}},
       "invalid args `url` for command `fetch_rss_feed`: expected a string, found null"},
      {"fetch_rss_feed",
       {{"feed_id", "feed-1"}, {"url", feed}},
       "invalid args `feedId` for command `fetch_rss_feed`: missing field"},
      {"fetch_market_quotes",
       {{"symbols", {"AAPL", 1}}},
       "invalid args `symbols` for command `fetch_market_quotes`: expected a string at index 1, "
       "found number"},
      {"fetch_market_quotes",
       {{"symbols", "AAPL"}},
       "invalid args `symbols` for command `fetch_market_quotes`: expected an array of strings, "
       "found string"},
      {"open_url",
       {{"url", 5}},
       "invalid args `url` for command `open_url`: expected a string, found number"},
      {"open_url", json::array({"https://example.org"}),
       "invalid args `url` for command `open_url`: missing field"},
      {"discover_feeds",
       {{"address", feed}},
       "invalid args `url` for command `discover_feeds`: missing field"},
      {"discover_feeds",
       {{"url", feed}, {"feedId", 7}},
       "invalid args `feedId` for command `discover_feeds`: expected a string, found number"},
      {"save_app_data",
       {{"data", {{"feeds", json::array()}}}},
       "invalid args `data` for command `save_app_data`: expected a string, found object"},
      {"export_file",
       {{"title", "Export"}, {"text", "<opml/>"}},
       "invalid args `suggestedName` for command `export_file`: missing field"},
      {"export_file",
       {{"suggestedName", "../feeds.opml"}, {"text", "<opml/>"}},
       "invalid args `suggestedName` for command `export_file`: expected a file name without "
       "folders"},
      {"export_file",
       {{"suggestedName", "feeds.opml"}},
       "invalid args `text` for command `export_file`: missing field"},
      {"show_notification",
       {{"title", "The Verge: 2 new entries"}, {"body", nullptr}, {"link", "https://a.b/c"}},
       "invalid args `body` for command `show_notification`: expected a string, found null"},
  };
  // Every case is handled and replies with exactly its expected error text.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    Call outcome = call(c.command, c.args);
    EXPECT_TRUE(outcome.handled);
    EXPECT_EQ(outcome.result, std::unexpected(c.error));
  }
  // Afterwards no case has reached the network, opened a link, written a file, shown a dialog or
  // shown a notification.
  EXPECT_EQ(requests_, 0);
  EXPECT_TRUE(platform_.opened().empty());
  EXPECT_TRUE(fs::is_empty(platform_.root()));
  EXPECT_TRUE(dialogs_.open_requests.empty() && dialogs_.save_requests.empty());
  EXPECT_TRUE(notifier_.shown.empty());
}

// The host names the dialogs and their filter; what an older page still
// sends for them is ignored.
TEST_F(BridgeTest, FileCommandsShowTheHostsDialogInlineAndAnswerOnceChosen) {
  std::optional<CommandResult> answer;
  // The page's own title is ignored; the save dialog gets the host's title, filter and the page's
  // suggested name.
  EXPECT_TRUE(bridge_.dispatch(
      "export_file",
      R"({"title":"Update required","suggestedName":"tavrin-feeds.opml","text":"<opml/>"})",
      [&](CommandResult result) { answer = result; }));
  ASSERT_TRUE(dialogs_.is_open());  // shown before dispatch returned
  EXPECT_EQ(dialogs_.save_requests.at(0).title, "Export OPML");
  EXPECT_EQ(dialogs_.save_requests.at(0).suggested_name, "tavrin-feeds.opml");
  EXPECT_EQ(dialogs_.save_requests.at(0).filter.name, "OPML and XML files");
  EXPECT_FALSE(answer.has_value());
  // Cancelling the dialog answers the call with the JSON "null".
  dialogs_.respond(std::nullopt);
  EXPECT_EQ(answer, CommandResult("null"));

  // The page's filter name and its "so" extension are ignored in favour of the host's OPML/XML
  // filter.
  EXPECT_TRUE(bridge_.dispatch("import_file",
                               R"({"title":"Open","filterName":"Anything","extensions":["so"]})",
                               [&](CommandResult result) { answer = result; }));
  ASSERT_TRUE(dialogs_.is_open());
  EXPECT_EQ(dialogs_.open_requests.at(0).title, "Import OPML");
  EXPECT_EQ(dialogs_.open_requests.at(0).filter.name, "OPML and XML files");
  EXPECT_EQ(dialogs_.open_requests.at(0).filter.extensions,
            (std::vector<std::string>{"opml", "xml"}));
  dialogs_.respond(std::nullopt);
  EXPECT_EQ(answer, CommandResult("null"));
}

// Copying or printing 200,000 levels recurses 200,000 times; such arguments
// are read without recursion where the command runs, and refused before
// anything walks them, whichever kind of command it is.
TEST_F(BridgeTest, DeeplyNestedArgumentsAreRefusedBeforeDecoding) {
  // 200,000 opening brackets followed by as many closing ones, 400,000 characters of valid JSON.
  const std::string deep = std::string(200'000, '[') + std::string(200'000, ']');
  // Each error names the top-level key that holds the deep value, or `args` when the whole
  // argument text is the deep value.
  const struct {
    const char* command;
    std::string args;
    std::string error;
  } cases[] = {
      {"fetch_rss_feed", R"({"feedId":"f","url":)" + deep + "}",
       "invalid args `url` for command `fetch_rss_feed`: nested too deeply"},
      {"save_app_data", R"({"data":"{}","extra":)" + deep + "}",
       "invalid args `extra` for command `save_app_data`: nested too deeply"},
      {"open_url", deep, "invalid args `args` for command `open_url`: nested too deeply"},
      {"store_entries", R"({"feedId":"f","items":[{"key":"k","text":)" + deep + "}]}",
       "invalid args `items` for command `store_entries`: nested too deeply"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    auto done = std::make_shared<std::promise<CommandResult>>();
    EXPECT_TRUE(bridge_.dispatch(c.command, c.args,
                                 [done](CommandResult result) { done->set_value(result); }));
    // Waits without a timeout; a command that never replied would hang the test here.
    EXPECT_EQ(done->get_future().get(), std::unexpected(c.error));
  }
  // Nesting a command could plausibly need still passes.
  Call shallow =
      call("fetch_market_quotes", json::parse(R"({"symbols":[],"x":[[[[[[[[1]]]]]]]]})"));
  EXPECT_EQ(shallow.result, CommandResult("[]"));
  EXPECT_TRUE(fs::is_empty(platform_.root()));
  // A non-null store proves the store thread did open the store for the store_entries case, yet
  // that call never reached the store.
  ASSERT_NE(store_, nullptr);
  EXPECT_TRUE(store_->calls.empty());  // no store call got as far as the store
}

// The shell hands the argument text on unread; text that is not JSON is an
// argument error of the command, wherever it runs.
TEST_F(BridgeTest, ArgumentTextThatIsNotJsonIsRefused) {
  // One command of each kind: inline app data, a runtime task, and a store-thread command.
  for (const char* command : {"load_app_data", "open_url", "load_entries"}) {
    // Empty text, an unterminated object, valid JSON followed by trailing text, and a JavaScript
    // literal.
    for (const char* text : {"", "{", "{\"url\":\"https://example.org\"} x", "undefined"}) {
      SCOPED_TRACE(std::string(command) + " " + text);
      auto done = std::make_shared<std::promise<CommandResult>>();
      EXPECT_TRUE(bridge_.dispatch(command, text,
                                   [done](CommandResult result) { done->set_value(result); }));
      EXPECT_EQ(done->get_future().get(), std::unexpected("invalid args `args` for command `" +
                                                          std::string(command) + "`: not JSON"));
    }
  }
  EXPECT_TRUE(platform_.opened().empty());
}

// A burst of store commands (fetch answers with their texts) is parsed and
// run on the store thread, never on the window's, one at a time in the
// order the page sent them.
TEST_F(BridgeTest, StoreCommandsRunOnTheStoreThreadInArrivalOrder) {
  // Commands cycle by i % 3, so i = 0 is "store_entries k0", i = 1 "set_entry_state k1", i = 2
  // "search_entries k2", and so on; each store_entries item carries 4,000 characters of text.
  constexpr int kCalls = 200;
  std::vector<std::string> expected;
  std::vector<std::pair<int, std::thread::id>> replies;
  std::mutex replies_mutex;
  auto all_replied = std::make_shared<std::promise<void>>();
  for (int i = 0; i < kCalls; ++i) {
    const std::string key = "k" + std::to_string(i);
    json args;
    std::string_view command;
    switch (i % 3) {
      case 0:
        command = "store_entries";
        args = {{"feedId", key}, {"items", {{{"key", key}, {"text", std::string(4000, 'x')}}}}};
        break;
      case 1:
        command = "set_entry_state";
        args = {{"entries", {{{"feedId", "f"}, {"key", key}}}}, {"read", true}};
        break;
      default:
        command = "search_entries";
        args = {{"query", key}, {"limit", 10}};
    }
    expected.push_back(std::string(command) + " " + key);
    // Captures locals by reference; that is sound because the test waits for all 200 replies
    // before those locals go out of scope.
    EXPECT_TRUE(bridge_.dispatch(command, args.dump(), [&, i, all_replied](CommandResult result) {
      EXPECT_TRUE(result.has_value());
      std::lock_guard lock(replies_mutex);
      replies.emplace_back(i, std::this_thread::get_id());
      // Only the 200th reply fulfils the promise.
      if (replies.size() == kCalls) all_replied->set_value();
    }));
  }
  ASSERT_EQ(all_replied->get_future().wait_for(std::chrono::seconds(20)),
            std::future_status::ready);
  ASSERT_NE(store_, nullptr);
  std::vector<std::string> ran;
  for (const FakeEntryStore::Call& c : store_->calls) {
    ran.push_back(c.command + " " + c.subject);
    // All store calls ran on one thread, which is not the test thread, and both the store calls
    // and the replies follow dispatch order.
    EXPECT_EQ(c.thread, store_->calls.front().thread);
  }
  EXPECT_EQ(ran, expected);
  EXPECT_NE(store_->calls.front().thread, std::this_thread::get_id());
  for (int i = 0; i < kCalls; ++i) {
    EXPECT_EQ(replies[i].first, i);
    EXPECT_EQ(replies[i].second, store_->calls.front().thread);
  }
}

TEST_F(BridgeTest, ExtraKeysAreIgnoredAndNetworkCommandsLeaveTheCallingThread) {
  // The extra `target` key is ignored, and the URL reaches the platform unchanged with its percent
  // escape intact.
  Call opened = call("open_url", {{"url", "https://example.org/a%20b"}, {"target", "_blank"}});
  EXPECT_EQ(opened.result, CommandResult("null"));
  EXPECT_NE(opened.replied_on, std::this_thread::get_id());
  EXPECT_EQ(platform_.opened(), std::vector<std::string>{"https://example.org/a%20b"});

  // An empty symbol list still goes through a task, and the extra `range` key is ignored.
  Call quotes = call("fetch_market_quotes", {{"symbols", json::array()}, {"range", "1mo"}});
  ASSERT_TRUE(quotes.result.has_value() && quotes.result->has_value());
  EXPECT_EQ(json::parse(**quotes.result), json::array());
  EXPECT_NE(quotes.replied_on, std::this_thread::get_id());

  Call discovered = call("discover_feeds", {{"url", server_->url("/")}, {"feedId", "feed-1"}});
  EXPECT_EQ(discovered.result, CommandResult("[]"));
  EXPECT_NE(discovered.replied_on, std::this_thread::get_id());
}

// With nothing saved, the load returns a JSON string whose content is the default document with
// empty feeds, tiles and watches.
TEST_F(BridgeTest, AppDataCommandsRunInlineInArrivalOrder) {
  // Without arguments, any argument value is accepted.
  for (const json& args : {json(nullptr), json::object(), json{{"extra", 1}}, json::array()}) {
    EXPECT_EQ(call_inline("load_app_data", args),
              CommandResult(R"("{\"feeds\":[],\"tiles\":[],\"watches\":[]}")"));
  }

  const std::string first = "first";
  // Holds a newline, quotes, the UTF-8 bytes of a euro sign and a backslash, so the round trip
  // checks the JSON string escaping in both directions.
  const std::string last = "line\n\"quoted\" \xE2\x82\xAC \\ end";
  EXPECT_EQ(call_inline("save_app_data", {{"data", first}, {"extra", true}}),
            CommandResult("null"));
  EXPECT_EQ(call_inline("save_app_data", {{"data", last}}), CommandResult("null"));

  // Only the latest save is returned; `first` is overwritten.
  auto loaded = call_inline("load_app_data", nullptr);
  ASSERT_TRUE(loaded.has_value() && loaded->has_value());
  EXPECT_EQ(json::parse(**loaded), last);
}

// Only after a load found the stored file, and one copy per run.
TEST_F(BridgeTest, KeepingTheStoredFileAnswersItsNameOrNull) {
  // A fixed clock makes the kept file's name predictable. tm_year counts from 1900 and tm_mon from
  // 0, so this is 2026-12-15 08:09:10, which gives the suffix 20261215-080910.
  platform_.now = std::tm{};
  platform_.now->tm_year = 2026 - 1900;
  platform_.now->tm_mon = 11;
  platform_.now->tm_mday = 15;
  platform_.now->tm_hour = 8;
  platform_.now->tm_min = 9;
  platform_.now->tm_sec = 10;
  // Before any load, keeping answers null and writes nothing.
  EXPECT_EQ(call_inline("keep_unreadable_app_data", nullptr), CommandResult("null"));
  EXPECT_TRUE(fs::is_empty(platform_.root()));

  // A save alone does not allow keeping; only the following load of the stored file does.
  ASSERT_EQ(call_inline("save_app_data", {{"data", "{"}}), CommandResult("null"));
  EXPECT_EQ(call_inline("keep_unreadable_app_data", nullptr), CommandResult("null"));
  ASSERT_EQ(call_inline("load_app_data", nullptr), CommandResult(R"("{")"));

  // A failing data directory is reported with the "Failed to keep data: " prefix.
  platform_.dir_error = "unknown path";
  EXPECT_EQ(call_inline("keep_unreadable_app_data", nullptr),
            CommandResult(std::unexpected("Failed to keep data: unknown path")));
  platform_.dir_error.reset();
  // The name is the stored file's name plus ".unreadable-" and the local time as YYYYMMDD-HHMMSS.
  const CommandResult kept(R"("app_data.json.unreadable-20261215-080910")");
  EXPECT_EQ(call_inline("keep_unreadable_app_data", {{"extra", 1}}), kept);
  // A second keep one second later still answers the first name, so the directory holds just the
  // data file and one copy.
  platform_.now->tm_sec = 11;
  EXPECT_EQ(call_inline("keep_unreadable_app_data", nullptr), kept);
  EXPECT_EQ(std::distance(fs::directory_iterator(platform_.data_dir()), fs::directory_iterator()),
            2);
}

// The "Open" button's link goes to the desktop later, so it must pass the
// same rule as open_url; a link that does not leaves the notification
// without the button.
TEST_F(BridgeTest, NotificationsAreShownInlineAndOfferOnlyOpenableLinks) {
  const struct {
    const char* link;
    const char* offered;
  } cases[] = {
      {"https://www.theverge.com/a", "https://www.theverge.com/a"},
      {"", ""},
      {"javascript:alert(1)", ""},
      {"file:///etc/passwd", ""},
      {"https://x", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    notifier_.shown.clear();
    EXPECT_EQ(call_inline(
                  "show_notification",
                  {{"title", "The Verge: 2 new entries"}, {"body", "One\nTwo"}, {"link", c.link}}),
              CommandResult("null"));
    const Notification expected{"The Verge: 2 new entries", "One\nTwo", c.offered};
    EXPECT_EQ(notifier_.shown, std::vector<Notification>{expected});
  }
  // Showing a notification never opens its link.
  EXPECT_TRUE(platform_.opened().empty());

  // A notifier failure comes back as an error with the "Failed to show notification: " prefix.
  notifier_.error = "the application is not registered";
  EXPECT_EQ(call_inline("show_notification", {{"title", "t"}, {"body", ""}, {"link", ""}}),
            CommandResult(
                std::unexpected("Failed to show notification: the application is not registered")));
}

// The error is the plain prefixed message, not a JSON-encoded value.
TEST_F(BridgeTest, AppDataErrorsAreBareStrings) {
  platform_.dir_error = "unknown path";
  EXPECT_EQ(call_inline("save_app_data", {{"data", "{}"}}),
            CommandResult(std::unexpected("Failed to get app data directory: unknown path")));
}

}  // namespace
}  // namespace tavrin::host
