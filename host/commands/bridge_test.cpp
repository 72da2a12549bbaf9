#include "host/commands/bridge.h"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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
    server_ = new net::loopback::LoopbackServer;
    server_->server().Get(".*", [](const httplib::Request&, httplib::Response& response) {
      ++requests_;
      response.set_content("[]", "application/json");
    });
    server_->start();
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  static CommandOptions loopback_options() {
    CommandOptions options;
    options.fetch_quotes.base_url = server_->url("/v8/finance/chart");
    return options;
  }

  struct Call {
    bool handled = false;
    std::optional<CommandResult> result;
    std::thread::id replied_on;
  };

  // Dispatches and waits for the reply (which may come from a worker).
  Call call(std::string_view command, const json& args) {
    auto done = std::make_shared<std::promise<std::pair<CommandResult, std::thread::id>>>();
    Call outcome;
    outcome.handled = bridge_.dispatch(command, args, [done](CommandResult result) {
      done->set_value({std::move(result), std::this_thread::get_id()});
    });
    if (!outcome.handled) return outcome;
    auto reply = done->get_future();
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
    std::optional<CommandResult> answer;
    EXPECT_TRUE(bridge_.dispatch(command, args, [&](CommandResult result) { answer = result; }));
    return answer;
  }

  static net::loopback::LoopbackServer* server_;
  static std::atomic<int> requests_;
  TestPlatform platform_;
  FakeFileDialogs dialogs_;
  FakeNotifier notifier_;
  Bridge bridge_{platform_, dialogs_, notifier_, loopback_options()};
};

net::loopback::LoopbackServer* BridgeTest::server_ = nullptr;
std::atomic<int> BridgeTest::requests_{0};

TEST_F(BridgeTest, OnlyExactNamesAreHandled) {
  for (const char* name :
       {"Load_app_data", "LOAD_APP_DATA", "load_app_data ", " open_url", "open_url\n",
        "fetch_rss_feeds", "open", "", "plugin:window|close", "plugin:opener|open_url"}) {
    SCOPED_TRACE(testing::PrintToString(name));
    bool replied = false;
    EXPECT_FALSE(bridge_.dispatch(name, json::object(), [&](CommandResult) { replied = true; }));
    EXPECT_FALSE(replied);
  }
}

TEST_F(BridgeTest, EveryCommandInTheTableIsHandled) {
  for (std::string_view name : Bridge::command_names()) {
    SCOPED_TRACE(name);
    auto replied = std::make_shared<std::promise<void>>();
    EXPECT_TRUE(
        bridge_.dispatch(name, nullptr, [replied](CommandResult) { replied->set_value(); }));
    if (dialogs_.is_open()) dialogs_.respond(std::nullopt);  // the user cancels
    EXPECT_EQ(replied->get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
  }
}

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
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    Call outcome = call(c.command, c.args);
    EXPECT_TRUE(outcome.handled);
    EXPECT_EQ(outcome.result, std::unexpected(c.error));
  }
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
  EXPECT_TRUE(bridge_.dispatch(
      "export_file",
      {{"title", "Update required"}, {"suggestedName", "tavrin-feeds.opml"}, {"text", "<opml/>"}},
      [&](CommandResult result) { answer = result; }));
  ASSERT_TRUE(dialogs_.is_open());  // shown before dispatch returned
  EXPECT_EQ(dialogs_.save_requests.at(0).title, "Export OPML");
  EXPECT_EQ(dialogs_.save_requests.at(0).suggested_name, "tavrin-feeds.opml");
  EXPECT_EQ(dialogs_.save_requests.at(0).filter.name, "OPML and XML files");
  EXPECT_FALSE(answer.has_value());
  dialogs_.respond(std::nullopt);
  EXPECT_EQ(answer, CommandResult("null"));

  EXPECT_TRUE(bridge_.dispatch(
      "import_file", {{"title", "Open"}, {"filterName", "Anything"}, {"extensions", {"so"}}},
      [&](CommandResult result) { answer = result; }));
  ASSERT_TRUE(dialogs_.is_open());
  EXPECT_EQ(dialogs_.open_requests.at(0).title, "Import OPML");
  EXPECT_EQ(dialogs_.open_requests.at(0).filter.name, "OPML and XML files");
  EXPECT_EQ(dialogs_.open_requests.at(0).filter.extensions,
            (std::vector<std::string>{"opml", "xml"}));
  dialogs_.respond(std::nullopt);
  EXPECT_EQ(answer, CommandResult("null"));
}

// Copying or printing 10,000 levels recurses 10,000 times; such arguments
// are refused before anything walks them.
TEST_F(BridgeTest, DeeplyNestedArgumentsAreRefusedBeforeDecoding) {
  const std::string deep = std::string(10'000, '[') + std::string(10'000, ']');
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    std::optional<CommandResult> answer;
    EXPECT_TRUE(bridge_.dispatch(c.command, json::parse(c.args),
                                 [&](CommandResult result) { answer = std::move(result); }));
    EXPECT_EQ(answer, std::unexpected(c.error));
  }
  // Nesting a command could plausibly need still passes.
  Call shallow =
      call("fetch_market_quotes", json::parse(R"({"symbols":[],"x":[[[[[[[[1]]]]]]]]})"));
  EXPECT_EQ(shallow.result, CommandResult("[]"));
  EXPECT_TRUE(fs::is_empty(platform_.root()));
}

TEST_F(BridgeTest, ExtraKeysAreIgnoredAndNetworkCommandsLeaveTheCallingThread) {
  Call opened = call("open_url", {{"url", "https://example.org/a%20b"}, {"target", "_blank"}});
  EXPECT_EQ(opened.result, CommandResult("null"));
  EXPECT_NE(opened.replied_on, std::this_thread::get_id());
  EXPECT_EQ(platform_.opened(), std::vector<std::string>{"https://example.org/a%20b"});

  Call quotes = call("fetch_market_quotes", {{"symbols", json::array()}, {"range", "1mo"}});
  ASSERT_TRUE(quotes.result.has_value() && quotes.result->has_value());
  EXPECT_EQ(json::parse(**quotes.result), json::array());
  EXPECT_NE(quotes.replied_on, std::this_thread::get_id());

  Call discovered = call("discover_feeds", {{"url", server_->url("/")}, {"feedId", "feed-1"}});
  EXPECT_EQ(discovered.result, CommandResult("[]"));
  EXPECT_NE(discovered.replied_on, std::this_thread::get_id());
}

TEST_F(BridgeTest, AppDataCommandsRunInlineInArrivalOrder) {
  // Without arguments, any argument value is accepted.
  for (const json& args : {json(nullptr), json::object(), json{{"extra", 1}}, json::array()}) {
    EXPECT_EQ(call_inline("load_app_data", args),
              CommandResult(R"("{\"feeds\":[],\"tiles\":[],\"watches\":[]}")"));
  }

  const std::string first = "first";
  const std::string last = "line\n\"quoted\" \xE2\x82\xAC \\ end";
  EXPECT_EQ(call_inline("save_app_data", {{"data", first}, {"extra", true}}),
            CommandResult("null"));
  EXPECT_EQ(call_inline("save_app_data", {{"data", last}}), CommandResult("null"));

  auto loaded = call_inline("load_app_data", nullptr);
  ASSERT_TRUE(loaded.has_value() && loaded->has_value());
  EXPECT_EQ(json::parse(**loaded), last);
}

// Only after a load found the stored file, and one copy per run.
TEST_F(BridgeTest, KeepingTheStoredFileAnswersItsNameOrNull) {
  platform_.now = std::tm{};
  platform_.now->tm_year = 2026 - 1900;
  platform_.now->tm_mon = 11;
  platform_.now->tm_mday = 15;
  platform_.now->tm_hour = 8;
  platform_.now->tm_min = 9;
  platform_.now->tm_sec = 10;
  EXPECT_EQ(call_inline("keep_unreadable_app_data", nullptr), CommandResult("null"));
  EXPECT_TRUE(fs::is_empty(platform_.root()));

  ASSERT_EQ(call_inline("save_app_data", {{"data", "{"}}), CommandResult("null"));
  EXPECT_EQ(call_inline("keep_unreadable_app_data", nullptr), CommandResult("null"));
  ASSERT_EQ(call_inline("load_app_data", nullptr), CommandResult(R"("{")"));

  platform_.dir_error = "unknown path";
  EXPECT_EQ(call_inline("keep_unreadable_app_data", nullptr),
            CommandResult(std::unexpected("Failed to keep data: unknown path")));
  platform_.dir_error.reset();
  const CommandResult kept(R"("app_data.json.unreadable-20261215-080910")");
  EXPECT_EQ(call_inline("keep_unreadable_app_data", {{"extra", 1}}), kept);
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
  EXPECT_TRUE(platform_.opened().empty());

  notifier_.error = "the application is not registered";
  EXPECT_EQ(call_inline("show_notification", {{"title", "t"}, {"body", ""}, {"link", ""}}),
            CommandResult(
                std::unexpected("Failed to show notification: the application is not registered")));
}

TEST_F(BridgeTest, AppDataErrorsAreBareStrings) {
  platform_.dir_error = "unknown path";
  EXPECT_EQ(call_inline("save_app_data", {{"data", "{}"}}),
            CommandResult(std::unexpected("Failed to get app data directory: unknown path")));
}

}  // namespace
}  // namespace tavrin::host
