#include "feeds/discover_command.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <nlohmann/json.hpp>

#include "net/testing/loopback_server.h"

namespace tavrin::feeds {
namespace {

using common::CommandResult;

using nlohmann::json;
using namespace std::chrono_literals;

CommandResult discover(const std::string& url) {
  auto answer = std::make_shared<std::promise<CommandResult>>();
  auto result = answer->get_future();
  discover_feeds(url, [answer](CommandResult r) { answer->set_value(std::move(r)); });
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
    s.Get("/blog/", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(
          "<!DOCTYPE html><html><head><title>Blog</title>"
          "<link rel='alternate feed' type='application/rss+xml' title='Posts' href='posts.xml'>"
          "<LINK REL=ALTERNATE TYPE=application/atom+xml TITLE=Comments HREF=/comments.atom>"
          "</head><body><p>Hello",
          "text/html");
    });
    s.Get("/old",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/blog/", 301); });
    s.Get("/headers", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Link",
                     "</feed>; rel=\"alternate\"; type=\"application/atom+xml\"; title=\"H\"");
      res.set_content("<p>no head links", "text/html");
    });
    s.Get("/plain", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html><head><title>Nothing</title></head><body></body></html>", "text/html");
    });
    s.Get("/feed.rss", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<rss version='2.0'><channel><title> Harbour News </title></channel></rss>",
                      "application/rss+xml");
    });
    s.Get("/feed.atom", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(
          "<feed xmlns='http://www.w3.org/2005/Atom'><title>Night Trains</title></feed>",
          "text/xml");
    });
    s.Get("/untitled.rss", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<rss version='2.0'><channel></channel></rss>", "application/rss+xml");
    });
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

TEST_F(DiscoverFeeds, FailuresNameTheStep) {
  const CommandResult scheme = discover("ftp://example.org/");
  ASSERT_FALSE(scheme.has_value());
  EXPECT_TRUE(scheme.error().starts_with("Failed to fetch page: ")) << scheme.error();

  std::string closed;
  {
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
