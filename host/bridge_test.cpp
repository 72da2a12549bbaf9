/*
 * Tests the command dispatcher end to end against a loopback HTTP server that stands in for feed
 * sites and the quote service, so a stray network call is counted here rather than sent out. Each
 * test gets a fresh TestPlatform and Bridge, while the server and the quote service environment
 * variable are set up once for the whole suite. The `call` helper waits on a promise, because a
 * reply may come from a worker thread. `call_inline` keeps only what was replied before dispatch
 * returned, which is how the tests tell inline commands from runtime tasks.
 */
#include "host/bridge.h"

#include <httplib.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "host/test_platform.h"

namespace tavrin::host {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Stands in for every feed site and the quote service: a call that gets past
// argument decoding by mistake shows up as a request here, never on the
// internet.
class LoopbackServer {
 public:
  LoopbackServer() {
    // Every GET path reaches this one handler, which counts the request and answers an empty JSON
    // array.
    server_.Get(".*", [this](const httplib::Request&, httplib::Response& response) {
      ++requests_;
      response.set_content("[]", "application/json");
    });
    // Binding to a free port before the listener thread starts lets url() report the port at once;
    // the constructor then spins until the server is running, so no test request races the
    // listener.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    // stop() makes listen_after_bind return, so the join that follows does not block.
    server_.stop();
    thread_.join();
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int requests() const { return requests_; }

 private:
  httplib::Server server_;
  int port_ = 0;
  // Atomic because the handler runs on the server's threads while requests() is read on the test
  // thread.
  std::atomic<int> requests_{0};
  std::thread thread_;
};

class BridgeTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // One server serves the whole suite and is held through a static pointer, created before any
    // test runs; setenv's last argument 1 overwrites any existing TAVRIN_QUOTE_SERVICE_URL with
    // the server's chart path.
    server_ = new LoopbackServer;
    setenv("TAVRIN_QUOTE_SERVICE_URL", server_->url("/v8/finance/chart").c_str(), 1);
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  struct Call {
    // handled mirrors dispatch's return; result stays empty when the command was not handled or
    // did not reply within the timeout; replied_on is the thread that ran the reply callback.
    bool handled = false;
    std::optional<CommandResult> result;
    std::thread::id replied_on;
  };

  // Dispatches and waits for the reply (which may come from a worker).
  Call call(std::string_view command, const json& args) {
    // The promise is shared so the callback keeps it alive even if this frame returns on timeout;
    // a second reply would make set_value throw std::future_error.
    auto done = std::make_shared<std::promise<std::pair<CommandResult, std::thread::id>>>();
    Call outcome;
    outcome.handled = bridge_.dispatch(command, args, [done](CommandResult result) {
      done->set_value({std::move(result), std::this_thread::get_id()});
    });
    if (!outcome.handled) return outcome;
    auto reply = done->get_future();
    // Twenty seconds bounds a hung command, so the test fails instead of blocking forever.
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
    // Capturing `answer` by reference requires the reply to arrive before dispatch returns, which
    // only the inline commands do.
    EXPECT_TRUE(bridge_.dispatch(command, args, [&](CommandResult result) { answer = result; }));
    return answer;
  }

  static LoopbackServer* server_;
  TestPlatform platform_;
  Bridge bridge_{platform_};
};

LoopbackServer* BridgeTest::server_ = nullptr;

TEST_F(BridgeTest, OnlyExactNamesAreHandled) {
  // Lookup is exact and case sensitive: other casing, surrounding whitespace, a plural, a prefix
  // and the empty name are all refused, and no reply is made.
  for (const char* name : {"Load_app_data", "LOAD_APP_DATA", "load_app_data ", " open_url",
                           "open_url\n", "fetch_rss_feeds", "open", ""}) {
    SCOPED_TRACE(testing::PrintToString(name));
    bool replied = false;
    EXPECT_FALSE(bridge_.dispatch(name, json::object(), [&](CommandResult) { replied = true; }));
    EXPECT_FALSE(replied);
  }
}

TEST_F(BridgeTest, ArgumentsAreDecodedInOrderAndNothingRunsOnFailure) {
  const std::string feed = server_->url("/feed.xml");
  struct Case {
    const char* command;
    json args;
    std::string error;
  };
  // The cases show the decoding order: with url null and feedId a number, url is reported, and a
  // null or array argument value has no keys, so its first key counts as missing.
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
      {"save_app_data",
       {{"data", {{"feeds", json::array()}}}},
       "invalid args `data` for command `save_app_data`: expected a string, found object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    Call outcome = call(c.command, c.args);
    EXPECT_TRUE(outcome.handled);
    EXPECT_EQ(outcome.result, std::unexpected(c.error));
  }
  // Every case fails before any side effect, so no request reached the server, no link was opened
  // and the app data folder stayed empty.
  EXPECT_EQ(server_->requests(), 0);
  EXPECT_TRUE(platform_.opened().empty());
  EXPECT_TRUE(fs::is_empty(platform_.root()));
}

TEST_F(BridgeTest, ExtraKeysAreIgnoredAndNetworkCommandsLeaveTheCallingThread) {
  // Keys a command does not read are ignored, and each of these commands replies from a thread
  // other than the test's; an empty symbols list is valid and replies with an empty JSON array.
  Call opened = call("open_url", {{"url", "https://example.org/a b"}, {"target", "_blank"}});
  EXPECT_EQ(opened.result, CommandResult("null"));
  EXPECT_NE(opened.replied_on, std::this_thread::get_id());
  EXPECT_EQ(platform_.opened(), std::vector<std::string>{"https://example.org/a b"});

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
    // load_app_data accepts any argument value, even null or an array, and with nothing saved yet
    // replies with the default document encoded as a JSON string.
    EXPECT_EQ(call_inline("load_app_data", args),
              CommandResult(R"("{\"feeds\":[],\"tiles\":[],\"watches\":[]}")"));
  }

  const std::string first = "first";
  // The second text mixes a newline, quotes, non-ASCII bytes and a backslash, so the final load
  // checks escaping in both directions and that the later save replaced the earlier one.
  const std::string last = "line\n\"quoted\" \xE2\x82\xAC \\ end";
  EXPECT_EQ(call_inline("save_app_data", {{"data", first}, {"extra", true}}),
            CommandResult("null"));
  EXPECT_EQ(call_inline("save_app_data", {{"data", last}}), CommandResult("null"));

  auto loaded = call_inline("load_app_data", nullptr);
  ASSERT_TRUE(loaded.has_value() && loaded->has_value());
  EXPECT_EQ(json::parse(**loaded), last);
}

TEST_F(BridgeTest, AppDataErrorsAreBareStrings) {
  // With dir_error set, the test platform fails to report its app data directory, and the reply is
  // the store's own message as a plain error string, not an argument error.
  platform_.dir_error = "unknown path";
  EXPECT_EQ(call_inline("save_app_data", {{"data", "{}"}}),
            CommandResult(std::unexpected("Failed to get app data directory: unknown path")));
}

}  // namespace
}  // namespace tavrin::host
