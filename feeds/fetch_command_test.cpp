/*
 * Tests fetch_rss_feed end to end against a loopback HTTP server. start_fetch runs the command
 * with the test random source and turns its reply into a future, wait bounds each answer at 20
 * seconds, and titles reads the answered JSON array. Each fixture test registers handlers on
 * server_ before start(), then checks the answered records or the exact error strings for
 * statuses, redirects, request headers, charsets, compressed bodies, size limits and deadlines.
 */
#include "feeds/fetch_command.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "feeds/test_random.h"
#include "net/testing/loopback_server.h"

namespace tavrin::feeds {
namespace {

using common::CommandResult;

using nlohmann::json;
using namespace std::chrono_literals;

constexpr const char* kRss =
    "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>T</title>"
    "<item><title>First</title><link>https://example.org/1</link></item>"
    "<item><title>Second</title></item></channel></rss>";

std::future<CommandResult> start_fetch(const std::string& url, FetchFeedOptions options = {}) {
  options.random = fill_from_test_random;
  // The promise is shared with the reply, which runs on the receiving worker after start_fetch has
  // already returned the future.
  auto answer = std::make_shared<std::promise<CommandResult>>();
  auto result = answer->get_future();
  fetch_rss_feed(
      url, "feed-42", [answer](CommandResult r) { answer->set_value(std::move(r)); }, options);
  return result;
}

CommandResult wait(std::future<CommandResult> answer) {
  // A bounded wait turns a reply that never comes into a thrown error instead of a hung test.
  if (answer.wait_for(20s) != std::future_status::ready) throw std::runtime_error("no answer");
  return answer.get();
}

// Runs the command and waits for its answer.
CommandResult fetch(const std::string& url) {
  return wait(start_fetch(url));
}

std::vector<std::string> titles(const CommandResult& result) {
  std::vector<std::string> out;
  // Dereferences the result, so callers check has_value first; a missing or non-string title makes
  // the conversion throw.
  for (const json& item : json::parse(*result)) out.push_back(item["title"]);
  return out;
}

std::string utf16le(std::u16string_view text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xff));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

class FetchRssFeed : public ::testing::Test {
 protected:
  net::loopback::LoopbackServer server_;
};

TEST_F(FetchRssFeed, ReadsTheBodyWhateverTheStatus) {
  server_.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("<html><body><h1>Not Found</h1></body></html>", "text/html");
  });
  server_.server().Get("/broken", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content(kRss, "application/rss+xml");
  });
  server_.server().Get("/atom", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(
        "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry><title>Atom entry</title></entry>"
        "</feed>",
        "application/atom+xml");
  });
  server_.start();

  // A 404 HTML page still reaches the parser and fails as not-a-feed, not as a fetch error.
  EXPECT_EQ(fetch(server_.url("/missing")),
            std::unexpected(std::string("Unable to parse feed as RSS or Atom")));

  // A 500 status whose body is RSS still answers its items.
  const CommandResult broken = fetch(server_.url("/broken"));
  ASSERT_TRUE(broken.has_value()) << broken.error();
  EXPECT_EQ(titles(broken), (std::vector<std::string>{"First", "Second"}));
  const json first = json::parse(*broken)[0];
  // "feed-42" is the id start_fetch passes, carried into every record.
  EXPECT_EQ(first["feedId"], "feed-42");
  EXPECT_EQ(first["link"], "https://example.org/1");
  EXPECT_EQ(first["read"], false);

  const CommandResult atom = fetch(server_.url("/atom"));
  ASSERT_TRUE(atom.has_value()) << atom.error();
  EXPECT_EQ(titles(atom), std::vector<std::string>{"Atom entry"});
}

TEST_F(FetchRssFeed, SendsTheBrowserHeadersAndFollowsARedirect) {
  httplib::Headers seen;
  server_.server().Get("/old", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("/feed", 301);
  });
  server_.server().Get("/feed", [&seen](const httplib::Request& req, httplib::Response& res) {
    seen = req.headers;
    res.set_content(kRss, "application/rss+xml");
  });
  server_.start();

  // The handler on "/feed" records the headers, so a filled `seen` also proves the 301 was
  // followed.
  const CommandResult result = fetch(server_.url("/old"));
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(titles(result).size(), 2u);
  auto header = [&seen](const char* name) {
    auto found = seen.find(name);
    return found == seen.end() ? std::string("<none>") : found->second;
  };
  EXPECT_EQ(header("User-Agent"),
            "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
            "Chrome/120.0.0.0 Safari/537.36");
  EXPECT_EQ(header("Accept"), "*/*");
  EXPECT_EQ(header("Accept-Encoding"), "<none>");
}

TEST_F(FetchRssFeed, ResolvesRelativeLinksAgainstTheAddressThatAnswered) {
  server_.server().Get("/old", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("/feeds/main.xml", 302);
  });
  server_.server().Get("/feeds/main.xml", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(
        "<rss><channel><item><link>post/1</link><enclosure url=\"/img/1.jpg\"/>"
        "</item></channel></rss>",
        "application/rss+xml");
  });
  server_.start();

  const CommandResult result = fetch(server_.url("/old"));
  ASSERT_TRUE(result.has_value()) << result.error();
  const json item = json::parse(*result)[0];
  // "post/1" resolved against "/feeds/main.xml", the address reached after the redirect, gives
  // "/feeds/post/1"; resolved against "/old" it would have been "/post/1".
  EXPECT_EQ(item["link"], server_.url("/feeds/post/1"));
  EXPECT_EQ(item["thumbnail"], server_.url("/img/1.jpg"));
}

TEST_F(FetchRssFeed, DecodesTheBodyByCharsetAndByteOrderMark) {
  // The cases cover a quoted, upper-case charset parameter; no charset, where the bytes are read
  // as UTF-8 and invalid ones become U+FFFD; and a UTF-16LE byte-order mark that wins over the
  // header's iso-8859-1.
  const struct {
    const char* path;
    const char* content_type;
    std::string body;
    const char* title;
  } cases[] = {
      // iso-8859-1 is read as windows-1252, where 0x80 is the euro sign.
      {"/latin1", "application/rss+xml; CHARSET=\"iso-8859-1\"",
       "<rss><channel><item><title>caf\xe9 \x80</title></item></channel></rss>",
       "caf\u00e9 \u20ac"},
      {"/nocharset", "application/rss+xml",
       "<rss><channel><item><title>caf\xe9 \x80</title></item></channel></rss>",
       "caf\ufffd \ufffd"},
      {"/utf16", "text/xml; charset=iso-8859-1",
       "\xff\xfe" + utf16le(u"<rss><channel><item><title>\u20ac</title></item></channel></rss>"),
       "\u20ac"},
  };
  for (const auto& c : cases) {
    // Each handler captures its case by reference, so `cases` must stay alive while the server
    // runs.
    server_.server().Get(c.path, [&c](const httplib::Request&, httplib::Response& res) {
      res.set_content(c.body, c.content_type);
    });
  }
  server_.start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const CommandResult result = fetch(server_.url(c.path));
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(titles(result), std::vector<std::string>{c.title});
  }
}

// The client sends no Accept-Encoding, and the gzip body is passed to the parser undecoded, so it
// answers the not-a-feed error.
TEST_F(FetchRssFeed, DoesNotDecompressABodyItDidNotAskToBeCompressed) {
  // kRss gzip-compressed, sent unasked as compressed content.
  static const unsigned char kGzip[] = {
      0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0x4d, 0x8e, 0x51, 0x0e, 0xc2,
      0x40, 0x08, 0x44, 0xaf, 0x62, 0x7a, 0x80, 0x62, 0xfd, 0x34, 0x48, 0xff, 0xbc, 0x80, 0x5e,
      0xa0, 0xa9, 0xc4, 0x12, 0x59, 0xb6, 0x59, 0x88, 0xe9, 0xf1, 0x6d, 0xac, 0xae, 0xfe, 0x4d,
      0xde, 0x0c, 0xc3, 0x60, 0xbf, 0x24, 0xdd, 0x3d, 0xb9, 0xb8, 0x64, 0x3b, 0x35, 0x5d, 0xbb,
      0x6f, 0x7a, 0xc2, 0xe2, 0xfe, 0x63, 0x87, 0x95, 0x11, 0x8e, 0xd3, 0x60, 0xc6, 0x4a, 0x18,
      0x12, 0xca, 0x74, 0x45, 0xd8, 0x04, 0x4a, 0x70, 0xfa, 0xd2, 0xb3, 0x14, 0x8f, 0xea, 0xa8,
      0xd8, 0x83, 0xa6, 0x88, 0xd9, 0x8f, 0x00, 0xbc, 0x0c, 0x69, 0x56, 0x6e, 0x73, 0xb9, 0x43,
      0x87, 0xf0, 0xf6, 0x10, 0xb6, 0xe3, 0xff, 0x8a, 0x0b, 0x8f, 0xd9, 0x6e, 0xb5, 0xe3, 0x93,
      0x80, 0xfa, 0x1e, 0xd6, 0x6d, 0xf4, 0x02, 0x18, 0x21, 0x59, 0x98, 0xb6, 0x00, 0x00, 0x00};
  server_.server().Get("/gzip", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Encoding", "gzip");
    res.set_content(std::string(reinterpret_cast<const char*>(kGzip), sizeof kGzip),
                    "application/rss+xml");
  });
  server_.start();
  EXPECT_EQ(fetch(server_.url("/gzip")),
            std::unexpected(std::string("Unable to parse feed as RSS or Atom")));
}

// Not a fixture test: no server is needed, since each address fails before any request is
// answered.
TEST(FetchRssFeedAddress, ReportsAddressesItCannotFetch) {
  // An unsupported scheme, a missing scheme and an empty string.
  for (const std::string& url : {std::string("ftp://127.0.0.1/feed.xml"),
                                 std::string("127.0.0.1/feed.xml"), std::string("")}) {
    SCOPED_TRACE(url);
    const CommandResult result = fetch(url);
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().starts_with("Failed to fetch feed: ")) << result.error();
    // The prefix must be followed by a description of the failure.
    EXPECT_GT(result.error().size(), std::string("Failed to fetch feed: ").size());
  }
}

TEST_F(FetchRssFeed, RefusesAFeedAnnouncedLargerThan64MiB) {
  // Announced one byte over the limit, then nothing sent: only the
  // announcement can end the call before its deadline.
  server_.server().Get("/huge", [](const httplib::Request&, httplib::Response& res) {
    // (64 << 20) + 1 is 67,108,865, one byte over kMaxFeedBytes (67,108,864).
    res.set_content_provider((64 << 20) + 1, "application/rss+xml",
                             [](size_t, size_t, httplib::DataSink& sink) {
                               std::this_thread::sleep_for(10ms);
                               return sink.is_writable();
                             });
  });
  server_.start();
  // The limit is reported as a body-phase error, hence "Failed to read feed content:" together
  // with the address and the limit in MiB.
  EXPECT_EQ(fetch(server_.url("/huge")),
            std::unexpected("Failed to read feed content: error reading response body for url (" +
                            server_.url("/huge") +
                            "): the response body is larger than the limit of 64 MiB"));
}

TEST_F(FetchRssFeed, TellsADeadlineBeforeTheHeadFromOneDuringTheBody) {
  // Shared with the handlers, which may still be stalling on server threads
  // after the test body has returned.
  auto release = std::make_shared<std::atomic<bool>>(false);
  auto stall = [release] {
    // Each stall lasts at most 500 × 10 ms, that is 5 seconds, or ends earlier once release is
    // set.
    for (int i = 0; i < 500 && !*release; ++i) std::this_thread::sleep_for(10ms);
  };
  server_.server().Get("/slow-head", [stall](const httplib::Request&, httplib::Response& res) {
    stall();
    res.set_content(kRss, "application/rss+xml");
  });
  server_.server().Get("/slow-body", [stall](const httplib::Request&, httplib::Response& res) {
    const std::string body = kRss;
    res.set_content_provider(body.size(), "application/rss+xml",
                             [stall, body](size_t offset, size_t, httplib::DataSink& sink) {
                               // The first 40 bytes go out at once, so the head has arrived and
                               // the deadline expires during the body.
                               if (offset == 0) return sink.write(body.data(), 40);
                               stall();
                               return sink.write(body.data() + offset, body.size() - offset);
                             });
  });
  server_.start();

  // A 1-second deadline lies well inside the 5-second stall, so both calls end by deadline.
  const FetchFeedOptions options{.deadline = 1s, .ca_pem = std::nullopt};
  // Both fetches start before either is awaited, so their deadlines run at the same time.
  auto head_answer = start_fetch(server_.url("/slow-head"), options);
  auto body_answer = start_fetch(server_.url("/slow-body"), options);
  const CommandResult head = wait(std::move(head_answer));
  const CommandResult body = wait(std::move(body_answer));
  *release = true;
  ASSERT_FALSE(head.has_value());
  // A deadline before the head counts as a fetch failure, one during the body as a read failure.
  EXPECT_TRUE(head.error().starts_with("Failed to fetch feed: ")) << head.error();
  ASSERT_FALSE(body.has_value());
  EXPECT_TRUE(body.error().starts_with("Failed to read feed content: ")) << body.error();
}

}  // namespace
}  // namespace tavrin::feeds
