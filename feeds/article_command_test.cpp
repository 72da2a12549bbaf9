/*
 * Tests fetch_article against servers on the loopback address. A LoopbackServer fixture serves a
 * windows-1251 page, a redirect, an XHTML page, a PDF, 404 and 500 answers and an endless body. A
 * raw server sends a response with no Content-Type, and a stalling handler tests the deadline. The
 * fetch helper blocks on the asynchronous reply through a promise, and parsed reads a success as
 * JSON. SetUp registers every handler before starting the server, so each test's requests find
 * them.
 */
#include "feeds/article_command.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "net/testing/loopback_server.h"
#include "net/testing/raw_server.h"

namespace tavrin::feeds {
namespace {

using common::CommandResult;

using nlohmann::json;
using namespace std::chrono_literals;

// The promise sits behind a shared_ptr that the reply lambda copies, so a reply arriving after the
// wait has given up still sets a live promise. The 20-second wait turns a reply that never comes
// into a thrown error instead of a hung test.
CommandResult fetch(const std::string& url, const FetchArticleOptions& options = {}) {
  auto answer = std::make_shared<std::promise<CommandResult>>();
  auto result = answer->get_future();
  fetch_article(
      url, [answer](CommandResult r) { answer->set_value(std::move(r)); }, options);
  if (result.wait_for(20s) != std::future_status::ready) throw std::runtime_error("no answer");
  return result.get();
}

// Throws the error text on failure, so a test that expected a page reports the cause rather than a
// JSON parse error.
json parsed(const CommandResult& result) {
  if (!result) throw std::runtime_error(result.error());
  return json::parse(*result);
}

class FetchArticle : public ::testing::Test {
 protected:
  void SetUp() override {
    httplib::Server& s = server_.server();
    s.Get("/story", [](const httplib::Request&, httplib::Response& res) {
      // "Новости" in windows-1251, named by the header alone.
      res.set_content("<h1>\xCD\xEE\xE2\xEE\xF1\xF2\xE8</h1>", "text/html; charset=windows-1251");
    });
    // The 301 lets a test check that finalUrl is the address that answered after the redirect, not
    // the one asked for.
    s.Get("/old",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/story", 301); });
    s.Get("/xhtml", [](const httplib::Request&, httplib::Response& res) {
      // The mixed-case media type checks that media_type lowercases before it is compared with
      // application/xhtml+xml.
      res.set_content("<html xmlns='http://www.w3.org/1999/xhtml'/>",
                      "Application/XHTML+XML; charset=utf-8");
    });
    // The PDF, 404 and 500 bodies carry recognizable text, and the tests compare whole error
    // strings, so any of that text leaking into an error fails them.
    s.Get("/pdf", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("%PDF-1.7 secret page text", "application/pdf");
    });
    // An HTML type on an error status shows that the status is refused before the type is looked
    // at.
    s.Get("/gone", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("<p>secret page text", "text/html");
    });
    s.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("<p>secret page text", "text/html");
    });
    s.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
      // Never announced: only counting the bytes as they come can stop it.
      res.set_chunked_content_provider("text/html", [](size_t, httplib::DataSink& sink) {
        // 128 of these 64 KiB chunks already make the 8 MiB of kMaxArticleBytes, so the limit is
        // passed soon after and the fetch must fail rather than run forever.
        const std::string chunk(64 * 1024, 'x');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    server_.start();
  }

  net::loopback::LoopbackServer server_;
};

TEST_F(FetchArticle, AnswersThePageAsTextAndTheAddressThatAnswered) {
  // The expected html is UTF-8, so the windows-1251 bytes must have been decoded. /old gives the
  // same object, finalUrl included, because it redirects to /story.
  const json story = {{"html", "<h1>Новости</h1>"}, {"finalUrl", server_.url("/story")}};
  EXPECT_EQ(parsed(fetch(server_.url("/story"))), story);
  EXPECT_EQ(parsed(fetch(server_.url("/old"))), story);
  EXPECT_EQ(parsed(fetch(server_.url("/xhtml")))["html"],
            "<html xmlns='http://www.w3.org/1999/xhtml'/>");
}

TEST_F(FetchArticle, RefusesWhatIsNotAWebPageWithoutShowingIt) {
  // The trailing space joins the cause in parentheses, as answer builds kNotAPage + " (".
  const std::string not_a_page = "Failed to read article content: not a web page ";
  const struct {
    const char* path;
    std::string error;
  } cases[] = {
      {"/pdf", not_a_page + "(application/pdf)"},
      {"/gone", "Failed to fetch article: HTTP status 404 for url (" + server_.url("/gone") + ")"},
      {"/broken",
       "Failed to fetch article: HTTP status 500 for url (" + server_.url("/broken") + ")"},
      {"/endless", "Failed to read article content: error reading response body for url (" +
                       server_.url("/endless") +
                       "): the response body is larger than the limit of 8 MiB"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fetch(server_.url(c.path)), std::unexpected(c.error)) << c.path;
  }
}

TEST(FetchArticleUntyped, TakesOnlyMarkupWhenTheTypeIsNotGiven) {
  // The loopback server names a type for every body; this one sends none.
  const auto untyped = [](std::string body) {
    // The body length goes into Content-Length so the client reads the whole body and nothing
    // more.
    net::loopback::RawServer server(
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    return fetch("http://127.0.0.1:" + std::to_string(server.port()) + "/");
  };
  // The byte-order mark is dropped by decoding, and the leading "\n " is skipped by the markup
  // check but kept in the answered html.
  EXPECT_EQ(parsed(untyped("\xEF\xBB\xBF\n <!doctype html><p>hi"))["html"],
            "\n <!doctype html><p>hi");
  EXPECT_EQ(untyped("%PDF-1.7 secret page text"),
            std::unexpected(std::string("Failed to read article content: not a web page (no "
                                        "Content-Type, and the body is not markup)")));
}

// Each address fails in fetch_article's Url::parse check, before any client is made; an address
// without a scheme, or an empty one, is relative and has no base.
TEST(FetchArticleAddress, AsksForNothingButHttpAndHttps) {
  const struct {
    const char* url;
    const char* cause;
  } cases[] = {
      {"file:///etc/passwd", "URL scheme is not allowed"},
      {"javascript:alert(document.cookie)", "URL scheme is not allowed"},
      {"ftp://127.0.0.1/page", "URL scheme is not allowed"},
      {"127.0.0.1/page", "relative URL without a base"},
      {"", "relative URL without a base"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fetch(c.url), std::unexpected(std::string("Failed to fetch article: ") + c.cause))
        << c.url;
  }
}

// The handler stalls for up to 500 × 10 ms, 5 seconds, unless released. A 300 ms deadline and the
// 2-second bound show that the deadline ended the fetch, not the handler.
TEST(FetchArticleDeadline, EndsASlowAnswerAtTheDeadline) {
  // Shared with the handler, which may still be stalling on the server's
  // thread after the test body has returned.
  auto release = std::make_shared<std::atomic<bool>>(false);
  net::loopback::LoopbackServer server;
  server.server().Get("/slow", [release](const httplib::Request&, httplib::Response& res) {
    for (int i = 0; i < 500 && !*release; ++i) std::this_thread::sleep_for(10ms);
    res.set_content("<p>late", "text/html");
  });
  server.start();
  const auto start = std::chrono::steady_clock::now();
  const CommandResult result = fetch(server.url("/slow"), {.deadline = 300ms});
  const auto took = std::chrono::steady_clock::now() - start;
  *release = true;
  ASSERT_FALSE(result.has_value());
  // The prefix is "Failed to fetch article: " because answer uses "read article content" only for
  // errors in the body phase.
  EXPECT_TRUE(
      result.error().starts_with("Failed to fetch article: error sending request for url ("))
      << result.error();
  EXPECT_NE(result.error().find("timed out"), std::string::npos) << result.error();
  EXPECT_LT(took, 2s);
}

}  // namespace
}  // namespace tavrin::feeds
