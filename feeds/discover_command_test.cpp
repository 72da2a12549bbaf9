/*
 * Exercises discover_feeds end to end against local HTTP servers. Each test serves HTML pages,
 * Link headers, RSS and Atom documents from a loopback server, then blocks on the command's
 * asynchronous reply through the discover helper. parsed turns a successful reply into JSON and
 * rethrows an error reply's text, so a failing call shows its message rather than a JSON parse
 * error. The fixture registers its routes in SetUp before starting the server. Tests that need
 * unusual servers, such as an endless body or two addresses, build their own.
 */
#include "feeds/discover_command.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "feeds/test_random.h"
#include "net/testing/loopback_server.h"

namespace tavrin::feeds {
namespace {

using common::CommandResult;

using nlohmann::json;
using namespace std::chrono_literals;

// Turns the callback into a blocking call. A shared_ptr holds the promise so that the reply lambda
// still owns it if the wait below throws and this frame is gone. Every call sets options.random to
// the test source, so record ids come from it rather than from the system.
CommandResult discover(const std::string& url, FetchFeedOptions options = {},
                       std::optional<std::string> feed_id = std::nullopt) {
  options.random = fill_from_test_random;
  auto answer = std::make_shared<std::promise<CommandResult>>();
  auto result = answer->get_future();
  discover_feeds(
      url, [answer](CommandResult r) { answer->set_value(std::move(r)); }, options,
      std::move(feed_id));
  // A command that never replies fails the test after 20 seconds instead of hanging the suite.
  if (result.wait_for(20s) != std::future_status::ready) throw std::runtime_error("no answer");
  return result.get();
}

json parsed(const CommandResult& result) {
  if (!result) throw std::runtime_error(result.error());
  return json::parse(*result);
}

json feed(const std::string& title, const std::string& url, const std::string& type) {
  return {{"title", title}, {"url", url}, {"type", type}};
}

class DiscoverFeeds : public ::testing::Test {
 protected:
  void SetUp() override {
    httplib::Server& s = server_.server();
    // The links use single-quoted attributes, unquoted upper-case ones, and a rel holding two
    // words, so the head parser must be lenient. 'posts.xml' is relative to /blog/;
    // '/comments.atom' is relative to the root.
    s.Get("/blog/", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(
          "<!DOCTYPE html><html><head><title>Blog</title>"
          "<link rel='alternate feed' type='application/rss+xml' title='Posts' href='posts.xml'>"
          "<LINK REL=ALTERNATE TYPE=application/atom+xml TITLE=Comments HREF=/comments.atom>"
          "</head><body><p>Hello",
          "text/html");
    });
    // A permanent redirect to /blog/. It checks that relative hrefs resolve against the address
    // that answered, not against /old.
    s.Get("/old",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/blog/", 301); });
    // Only the Link header advertises a feed here; the body has no head element at all.
    s.Get("/headers", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Link",
                     "</feed>; rel=\"alternate\"; type=\"application/atom+xml\"; title=\"H\"");
      res.set_content("<p>no head links", "text/html");
    });
    s.Get("/plain", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html><head><title>Nothing</title></head><body></body></html>", "text/html");
    });
    // The title has spaces around it. The expected 'Harbour News' shows they are trimmed.
    s.Get("/feed.rss", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<rss version='2.0'><channel><title> Harbour News </title></channel></rss>",
                      "application/rss+xml");
    });
    // Served as text/xml, so the answered type must come from the document itself, not from the
    // response's content type.
    s.Get("/feed.atom", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(
          "<feed xmlns='http://www.w3.org/2005/Atom'><title>Night Trains</title></feed>",
          "text/xml");
    });
    s.Get("/news.rss", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(
          "<rss version='2.0'><channel><title>Harbour News</title>"
          "<item><title>First</title><link>/news/1</link></item>"
          "<item><title>Second</title><link>https://example.org/2</link></item>"
          "</channel></rss>",
          "application/rss+xml");
    });
    // Thirty stories of 100,000 characters each make about 3 MB. Discover without an id cuts this
    // short and sees no feed; with an id it reads the whole document.
    s.Get("/big.rss", [](const httplib::Request&, httplib::Response& res) {
      // Larger than a page is read, with the channel's end at the far end.
      const std::string story = "<item><title>" + std::string(100'000, 'x') + "</title></item>";
      std::string body = "<rss version='2.0'><channel><title>Big</title>";
      for (int i = 0; i < 30; ++i) body += story;
      res.set_content(body + "</channel></rss>", "application/rss+xml");
    });
    // A 404 that still has an HTML body. It counts as a page that answered, not as a failure.
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("<html><head><title>Not Found</title></head></html>", "text/html");
    });
    // A channel with no title element, so its answer must carry an empty title.
    s.Get("/untitled.rss", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<rss version='2.0'><channel></channel></rss>", "application/rss+xml");
    });
    // The charset appears only in a meta tag inside the body, so the link's title decodes
    // correctly only if the page's own declaration is read.
    s.Get("/cyrillic", [](const httplib::Request&, httplib::Response& res) {
      // "Новости" in windows-1251, declared only in the page itself.
      res.set_content(
          "<head><meta charset=windows-1251><link rel=alternate type=application/rss+xml "
          "href=/n title=\"\xCD\xEE\xE2\xEE\xF1\xF2\xE8\"></head>",
          "text/html");
    });
    server_.start();
  }

  net::loopback::LoopbackServer server_;
};

TEST_F(DiscoverFeeds, AnswersTheFeedsAPageAdvertises) {
  const json expected = {feed("Posts", server_.url("/blog/posts.xml"), "application/rss+xml"),
                         feed("Comments", server_.url("/comments.atom"), "application/atom+xml")};
  EXPECT_EQ(parsed(discover(server_.url("/blog/"))), expected);
  // After a redirect, relative addresses resolve against the page that answered.
  EXPECT_EQ(parsed(discover(server_.url("/old"))), expected);
  EXPECT_EQ(parsed(discover(server_.url("/headers"))),
            json::array({feed("H", server_.url("/feed"), "application/atom+xml")}));
  // The expected title is the same word in the answer's encoding, which shows the meta charset was
  // honoured.
  EXPECT_EQ(parsed(discover(server_.url("/cyrillic"))),
            json::array({feed("\xD0\x9D\xD0\xBE\xD0\xB2\xD0\xBE\xD1\x81\xD1\x82\xD0\xB8",
                              server_.url("/n"), "application/rss+xml")}));
}

TEST_F(DiscoverFeeds, APageWithoutFeedsAnswersNoneAndAFeedAnswersItselfWithItsOwnTitle) {
  EXPECT_EQ(parsed(discover(server_.url("/plain"))), json::array());
  EXPECT_EQ(parsed(discover(server_.url("/feed.rss"))),
            json::array({feed("Harbour News", server_.url("/feed.rss"), "application/rss+xml")}));
  EXPECT_EQ(parsed(discover(server_.url("/feed.atom"))),
            json::array({feed("Night Trains", server_.url("/feed.atom"), "application/atom+xml")}));
  EXPECT_EQ(parsed(discover(server_.url("/untitled.rss"))),
            json::array({feed("", server_.url("/untitled.rss"), "application/rss+xml")}));
}

// A chunked body that never ends: one head link, then 64 KB of spaces on every further call. The
// command must stop at its byte cap and still report the link. The deadline keeps the run bounded.
TEST(DiscoverFeedsLimit, ReadsOnlyTheStartOfAPageThatNeverEnds) {
  net::loopback::LoopbackServer server;
  server.server().Get("/endless", [](const httplib::Request&, httplib::Response& res) {
    // httplib passes the number of bytes already sent, so only the first call, at offset 0, writes
    // the head.
    res.set_chunked_content_provider("text/html", [](size_t offset, httplib::DataSink& sink) {
      const std::string text =
          offset == 0 ? "<head><link rel=alternate type=application/rss+xml href=/f></head>"
                      : std::string(64 * 1024, ' ');
      return sink.write(text.data(), text.size());
    });
  });
  server.start();
  FetchFeedOptions options;
  options.deadline = 10s;
  EXPECT_EQ(parsed(discover(server.url("/endless"), options)),
            json::array({feed("", server.url("/f"), "application/rss+xml")}));
}

// 127.0.0.2 stands for the Internet here; the rest of loopback is the user's
// own machine, as it is for the app.
net::AddressClass loopback_2_is_public(const net::IpAddress& address) {
  return address == net::IpAddress::from_text("127.0.0.2") ? net::AddressClass::kPublic
                                                           : net::classify_address(address);
}

TEST(DiscoverFeedsAddresses, APublicPageMayNotPointIntoThePrivateNetwork) {
  const auto page = [](const httplib::Request&, httplib::Response& res) {
    // The Link header's private target comes after every head link, which matches the order
    // discover_feeds answers them in.
    res.set_header("Link", "<http://10.0.0.1/h.xml>; rel=alternate; type=application/rss+xml");
    // The private targets take several forms: a loopback IP, the localhost name, an IPv6
    // unique-local address, an IPv4-mapped private address and a link-local address. feeds.example
    // is expected to be kept.
    res.set_content(
        "<head>"
        "<link rel=alternate type=application/rss+xml href=/own.xml>"
        "<link rel=alternate type=application/rss+xml href=http://feeds.example/named.xml>"
        "<link rel=alternate type=application/rss+xml href=http://127.0.0.1:1/in.xml>"
        "<link rel=alternate type=application/rss+xml href=http://localhost/in.xml>"
        "<link rel=alternate type=application/rss+xml href=http://[fd00::1]/in.xml>"
        "<link rel=alternate type=application/rss+xml href=http://[::ffff:192.168.0.1]/in.xml>"
        "<link rel=alternate type=application/rss+xml href=http://169.254.169.254/in.xml>"
        "</head>",
        "text/html");
  };
  net::loopback::LoopbackServer outside, inside;
  outside.server().Get("/", page);
  inside.server().Get("/", page);
  // The same route runs on two loopback addresses. The classifier makes only 'outside' public.
  outside.start("127.0.0.2");
  inside.start("127.0.0.1");
  FetchFeedOptions options;
  options.address_classifier = loopback_2_is_public;

  const auto urls = [](const json& feeds) {
    std::vector<std::string> out;
    for (const json& feed : feeds) out.push_back(feed["url"]);
    return out;
  };
  // From the public page, only its own relative link and the named host remain.
  EXPECT_EQ(urls(parsed(discover(outside.url("/"), options))),
            (std::vector<std::string>{outside.url("/own.xml"), "http://feeds.example/named.xml"}));
  // A page from inside the network may point anywhere in it.
  EXPECT_EQ(
      urls(parsed(discover(inside.url("/"), options))),
      (std::vector<std::string>{inside.url("/own.xml"), "http://feeds.example/named.xml",
                                "http://127.0.0.1:1/in.xml", "http://localhost/in.xml",
                                "http://[fd00::1]/in.xml", "http://[::ffff:192.168.0.1]/in.xml",
                                "http://169.254.169.254/in.xml", "http://10.0.0.1/h.xml"}));
}

TEST_F(DiscoverFeeds, AskedWithAFeedIdAFeedAlsoAnswersItsEntriesAsTheFetchWould) {
  // "feed-9" is the id every returned entry must carry as its feedId.
  const json itself = parsed(discover(server_.url("/news.rss"), {}, "feed-9"));
  ASSERT_EQ(itself.size(), 1u);
  EXPECT_EQ(itself[0]["title"], "Harbour News");
  EXPECT_EQ(itself[0]["url"], server_.url("/news.rss"));
  const json& items = itself[0]["items"];
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]["feedId"], "feed-9");
  // The item's relative link resolves against the feed's own address.
  EXPECT_EQ(items[0]["link"], server_.url("/news/1"));
  EXPECT_EQ(items[1]["title"], "Second");

  // Without an id a feed answers no entries; a page answers as ever.
  EXPECT_FALSE(parsed(discover(server_.url("/news.rss")))[0].contains("items"));
  // For an HTML page the id changes nothing: both calls give the same answer.
  EXPECT_EQ(parsed(discover(server_.url("/blog/"), {}, "feed-9")),
            parsed(discover(server_.url("/blog/"))));
}

TEST_F(DiscoverFeeds, AFeedLargerThanAPageIsReadWholeOnlyWhenItsEntriesAreAsked) {
  const json whole = parsed(discover(server_.url("/big.rss"), {}, "feed-1"));
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0]["items"].size(), 30u);
  // Without an id only the page limit is read. The cut document is no feed and holds no links, so
  // the answer is an empty array, not a failure.
  EXPECT_EQ(parsed(discover(server_.url("/big.rss"))), json::array());
}

// The feed dialog's one call tells an address that did not answer (a
// failure) from a page that is no feed (no feeds found) by this alone.
TEST_F(DiscoverFeeds, APageThatAnsweredIsNeverAFailureWhateverItHolds) {
  // /plain answers 200 and /missing answers 404. Both must give an empty array, even with an id.
  for (const char* path : {"/plain", "/missing"}) {
    EXPECT_EQ(parsed(discover(server_.url(path), {}, "feed-9")), json::array()) << path;
  }
}

TEST_F(DiscoverFeeds, FailuresNameTheStep) {
  // An unsupported scheme is expected to fail at the fetch step, not at client creation.
  const CommandResult scheme = discover("ftp://example.org/");
  ASSERT_FALSE(scheme.has_value());
  EXPECT_TRUE(scheme.error().starts_with("Failed to fetch page: ")) << scheme.error();

  std::string closed;
  {
    // The server is destroyed when this block ends, leaving an address with nothing listening on
    // it.
    net::loopback::LoopbackServer gone;
    gone.start();
    closed = gone.url("/blog/");
  }
  const CommandResult down = discover(closed);
  ASSERT_FALSE(down.has_value());
  EXPECT_TRUE(down.error().starts_with("Failed to fetch page: ")) << down.error();
}

}  // namespace
}  // namespace tavrin::feeds
