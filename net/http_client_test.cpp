#include "net/http_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "net/address_class.h"
#include "net/testing/loopback_server.h"
#include "net/testing/raw_server.h"
#include "net/url.h"

namespace tavrin::net {
namespace {

using namespace std::chrono_literals;
using loopback::fetch;
using loopback::LoopbackServer;
using loopback::RawServer;

HttpClientOptions feed_options() {
  HttpClientOptions options;
  options.headers = {{"User-Agent", "TestAgent/1.0"}, {"Accept", "*/*"}};
  options.max_redirects = 9;
  return options;
}

std::shared_ptr<HttpClient> make_client(HttpClientOptions options = feed_options()) {
  auto client = HttpClient::create(std::move(options));
  if (!client) throw std::runtime_error(client.error());
  return *client;
}

HttpResult get(std::string url, std::chrono::milliseconds deadline = 10s) {
  return fetch(*make_client(), {std::move(url), deadline});
}

// A feed client whose environment names `proxy` for http.
HttpClientOptions through_proxy(std::string proxy) {
  HttpClientOptions options = feed_options();
  options.proxy_environment.http = std::move(proxy);
  return options;
}

// What a handler saw of one request.
struct Seen {
  std::string referer;
  std::string authorization;
  std::string accept_encoding;
  std::string cookie;
  int remote_port = 0;
};

// Records what handlers saw, and lets stalled handlers go when the test ends.
class Recorder {
 public:
  void record(const httplib::Request& request) {
    std::lock_guard lock(mutex_);
    seen_.push_back({request.get_header_value("Referer"), request.get_header_value("Authorization"),
                     request.get_header_value("Accept-Encoding"),
                     request.get_header_value("Cookie"), request.remote_port});
  }
  std::vector<Seen> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  // Blocks a handler until the test ends (at most 5 s).
  void stall() {
    std::unique_lock lock(mutex_);
    released_.wait_for(lock, 5s, [this] { return released_flag_; });
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      released_flag_ = true;
    }
    released_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool released_flag_ = false;
  std::vector<Seen> seen_;
};

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    httplib::Server& s = server_.server();
    s.Get(R"(/hop/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
      const int left = std::stoi(request.matches[1]);
      if (left == 0) {
        response.set_content("end", "text/plain");
      } else {
        response.set_redirect("/hop/" + std::to_string(left - 1), 302);
      }
    });
    s.Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
      response.status = std::stoi(request.matches[1]);
      response.set_header("Location",
                          request.has_param("to") ? request.get_param_value("to") : "/landing");
      response.set_header("Set-Cookie", "session=1; Path=/");
      response.set_content("redirect body", "text/plain");
    });
    s.Get("/linked", [](const httplib::Request&, httplib::Response& response) {
      response.set_header("Link", "</first>; rel=alternate");
      response.set_header("Link", "</second>; rel=alternate");
      response.set_redirect("/linked-landing", 302);
    });
    s.Get("/linked-landing", [](const httplib::Request&, httplib::Response& response) {
      response.set_header("Link", "</feed.xml>; rel=alternate, </next>; rel=next");
      response.set_header("link", "</atom.xml>; rel=alternate");
      response.set_content("page", "text/html");
    });
    s.Get("/landing", [this](const httplib::Request& request, httplib::Response& response) {
      recorder_.record(request);
      response.set_content("landed", "text/plain");
    });
    s.Get("/stall-head", [this](const httplib::Request&, httplib::Response& response) {
      recorder_.stall();
      response.set_content("late", "text/plain");
    });
    s.Get("/stall-body", [this](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("application/rss+xml",
                                            [this](size_t offset, httplib::DataSink& sink) {
                                              if (offset == 0) return sink.write("<rss>", 5);
                                              recorder_.stall();
                                              sink.done();
                                              return true;
                                            });
    });
    server_.start();
  }

  void TearDown() override { recorder_.release(); }

  LoopbackServer server_;
  Recorder recorder_;
};

TEST_F(HttpClientTest, FollowsNineRedirectsAndFailsOnTheTenth) {
  HttpResult nine = get(server_.url("/hop/9"));
  ASSERT_TRUE(nine.has_value()) << nine.error().description;
  EXPECT_EQ(nine->status, 200);
  EXPECT_EQ(nine->body, "end");

  HttpResult ten = get(server_.url("/hop/10"));
  ASSERT_FALSE(ten.has_value());
  EXPECT_EQ(ten.error().phase, HttpError::Phase::kRequest);
  EXPECT_FALSE(ten.error().timed_out);
  EXPECT_EQ(ten.error().description, "error following redirect for url (" + server_.url("/hop/1") +
                                         "): too many redirects (9 followed)");
}

TEST_F(HttpClientTest, AnswersTheFinalAddressAndOnlyItsLinkHeaders) {
  HttpResult result = get(server_.url("/linked#part"));
  ASSERT_TRUE(result.has_value()) << result.error().description;
  EXPECT_EQ(result->url, server_.url("/linked-landing"));
  EXPECT_EQ(result->links,
            (std::vector<std::string>{"</feed.xml>; rel=alternate, </next>; rel=next",
                                      "</atom.xml>; rel=alternate"}));
}

TEST_F(HttpClientTest, FollowsOnlyRedirectsWithAUsableLocation) {
  struct Case {
    std::string path;
    long status;  // of the answer
    HttpClientOptions options = feed_options();
  };
  HttpClientOptions no_redirects = feed_options();
  no_redirects.max_redirects = 0;
  const Case cases[] = {
      {"/status/301", 200},
      {"/status/302", 200},
      {"/status/303", 200},
      {"/status/307", 200},
      {"/status/308", 200},
      {"/status/300", 300},
      {"/status/304", 304},
      {"/status/302?to=http%3A%2F%2F%5Bbad", 302},  // Location does not parse
      {"/status/302?to=ftp%3A%2F%2Fh%2F", 302},     // nor name http(s)
      {"/status/302", 302, no_redirects},
  };
  for (const Case& c : cases) {
    HttpResult result = fetch(*make_client(c.options), {server_.url(c.path), 10s});
    ASSERT_TRUE(result.has_value()) << c.path << ": " << result.error().description;
    EXPECT_EQ(result->status, c.status) << c.path;
    EXPECT_EQ(result->body, c.status == 200   ? "landed"
                            : c.status == 304 ? ""
                                              : "redirect body")
        << c.path;
  }
}

TEST_F(HttpClientTest, RedirectCarriesRefererAndKeepsAuthorizationOnlyOnTheSameHostAndPort) {
  // The redirects also set a cookie, which must never come back.
  LoopbackServer other;
  other.server().Get("/landing", [this](const httplib::Request& request, httplib::Response& r) {
    recorder_.record(request);
    r.set_content("landed", "text/plain");
  });
  other.start();
  const std::string same_port = ":" + std::to_string(server_.port());
  struct Case {
    std::string location;
    bool keeps_authorization;
  };
  const Case cases[] = {
      {"/landing", true},
      {"http://127.0.0.1" + same_port + "/landing", true},
      {"http://localhost" + same_port + "/landing", false},  // another host
      {other.url("/landing"), false},                        // another port
  };
  for (const Case& c : cases) {
    const std::string start = "/status/302?to=" + httplib::detail::encode_query_param(c.location);
    const std::string with_user = "http://user:p%40ss@127.0.0.1" + same_port + start + "#frag";
    HttpResult result = get(with_user);
    ASSERT_TRUE(result.has_value()) << c.location << ": " << result.error().description;
    ASSERT_EQ(result->body, "landed");
    const Seen seen = recorder_.seen().back();
    // (The test server percent-decodes header values.)
    EXPECT_EQ(seen.referer, httplib::detail::decode_url(server_.url(start), false)) << c.location;
    EXPECT_EQ(seen.authorization, c.keeps_authorization ? "Basic dXNlcjpwQHNz" : "") << c.location;
    EXPECT_EQ(seen.cookie, "") << c.location;
  }
}

TEST(HttpClient, SendsTheGivenHeadersAndCredentialsButNothingOfCurlsOwn) {
  RawServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  HttpResult result = get("http://user:p%40ss@" + host + "/feed?x=1#frag");
  ASSERT_TRUE(result.has_value()) << result.error().description;
  EXPECT_EQ(result->body, "ok");
  EXPECT_EQ(server.request(), "GET /feed?x=1 HTTP/1.1\r\nHost: " + host +
                                  "\r\nUser-Agent: TestAgent/1.0\r\nAccept: */*\r\n"
                                  "Authorization: Basic dXNlcjpwQHNz\r\n\r\n");

  RawServer bare("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
  HttpClientOptions options;
  options.headers = {{"User-Agent", "Bare"}, {"X-Empty", ""}};
  ASSERT_TRUE(fetch(*make_client(options), {"http://127.0.0.1:" + std::to_string(bare.port())}));
  EXPECT_EQ(bare.request(), "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(bare.port()) +
                                "\r\nUser-Agent: Bare\r\nX-Empty:\r\n\r\n");
}

TEST(HttpClient, GoesThroughTheProxyNamedInTheEnvironment) {
  RawServer proxy("HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nproxied");
  HttpResult result =
      fetch(*make_client(through_proxy("http://127.0.0.1:" + std::to_string(proxy.port()))),
            {"http://feeds.example.invalid/rss", 10s});
  ASSERT_TRUE(result.has_value()) << result.error().description;
  EXPECT_EQ(result->body, "proxied");
  const std::string request = proxy.request();
  EXPECT_TRUE(request.starts_with("GET http://feeds.example.invalid/rss HTTP/1.1\r\n")) << request;
  EXPECT_EQ(request.find("Proxy-Connection"), std::string::npos) << request;
}

TEST_F(HttpClientTest, DeadlineBeforeTheHeadFailsTheRequestAndDuringTheBodyFailsTheBody) {
  HttpResult head = get(server_.url("/stall-head"), 300ms);
  ASSERT_FALSE(head.has_value());
  EXPECT_EQ(head.error().phase, HttpError::Phase::kRequest);
  EXPECT_TRUE(head.error().timed_out);
  EXPECT_TRUE(head.error().description.starts_with("error sending request for url (" +
                                                   server_.url("/stall-head") + "): "))
      << head.error().description;

  HttpResult body = get(server_.url("/stall-body"), 300ms);
  ASSERT_FALSE(body.has_value());
  EXPECT_EQ(body.error().phase, HttpError::Phase::kBody);
  EXPECT_TRUE(body.error().timed_out);
  EXPECT_TRUE(body.error().description.starts_with("error reading response body for url (" +
                                                   server_.url("/stall-body") + "): "))
      << body.error().description;
}

TEST(HttpClient, HandsOverStatusAndBodyAsReceived) {
  // gzip of "hello", sent without being asked for: it must stay compressed.
  const std::string gzip(
      "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xcb\x48\xcd\xc9\xc9\x07\x00"
      "\x86\xa6\x10\x36\x05\x00\x00\x00",
      25);
  Recorder recorder;
  LoopbackServer server;
  server.server().Get("/gzip", [&](const httplib::Request& request, httplib::Response& r) {
    recorder.record(request);
    r.set_header("Content-Encoding", "gzip");
    r.set_content(gzip, "application/rss+xml; charset=utf-8");
  });
  server.server().Get("/missing", [](const httplib::Request&, httplib::Response& r) {
    r.status = 404;
    r.set_content("<html>not here</html>", "text/html");
  });
  server.server().Get("/broken", [](const httplib::Request&, httplib::Response& r) {
    r.status = 500;
    r.set_content("<rss/>", "");
  });
  server.start();

  HttpResult compressed = get(server.url("/gzip"));
  ASSERT_TRUE(compressed.has_value()) << compressed.error().description;
  EXPECT_EQ(compressed->body, gzip);
  EXPECT_EQ(compressed->content_type, "application/rss+xml; charset=utf-8");
  EXPECT_EQ(recorder.seen().back().accept_encoding, "");

  HttpResult missing = get(server.url("/missing"));
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(missing->body, "<html>not here</html>");

  HttpResult broken = get(server.url("/broken"));
  ASSERT_TRUE(broken.has_value());
  EXPECT_EQ(broken->status, 500);
  EXPECT_EQ(broken->body, "<rss/>");
}

TEST(HttpClient, FailsBeforeAnyResponseWithADescription) {
  // A port nobody listens on: bound, then closed again.
  int closed_port = 0;
  {
    RawServer gone("");
    closed_port = gone.port();
  }
  const std::string refused = "http://127.0.0.1:" + std::to_string(closed_port) + "/";
  const std::pair<std::string, std::string> cases[] = {
      {"example.com/feed",
       "error building request for url (example.com/feed): relative URL without a base"},
      {"ftp://127.0.0.1/feed",
       "error building request for url (ftp://127.0.0.1/feed): URL scheme is not allowed"},
      {"http://", "error building request for url (http://): empty host"},
      // Credentials never reach a description, not even of an unreadable address.
      {"http://user:secret@a b/feed",
       "error building request for url (http://a b/feed): invalid domain character"},
      {"http://user:secret@127.0.0.1:" + std::to_string(closed_port) + "/",
       "error sending request for url (" + refused + "): "},
      {refused, "error sending request for url (" + refused + "): "},
  };
  for (const auto& [url, description] : cases) {
    HttpResult result = get(url);
    ASSERT_FALSE(result.has_value()) << url;
    EXPECT_EQ(result.error().phase, HttpError::Phase::kRequest) << url;
    EXPECT_FALSE(result.error().timed_out) << url;
    EXPECT_TRUE(result.error().description.starts_with(description)) << result.error().description;
  }
}

TEST(HttpClient, RunsManyRequestsAtOnce) {
  // Every handler waits until all requests have arrived, so the answers are
  // "together" only if the client really has them all in flight at once.
  // Each goes to a host of its own (every *.localhost name is this machine),
  // as no host gets more than six at a time.
  constexpr int kRequests = 200;
  std::mutex mutex;
  std::condition_variable all_arrived;
  int arrived = 0;
  LoopbackServer server;
  server.server().new_task_queue = [] { return new httplib::ThreadPool(kRequests + 8); };
  server.server().Get("/together", [&](const httplib::Request&, httplib::Response& response) {
    std::unique_lock lock(mutex);
    ++arrived;
    all_arrived.notify_all();
    const bool together = all_arrived.wait_for(lock, 10s, [&] { return arrived >= kRequests; });
    response.set_content(together ? "together" : "alone", "text/plain");
  });
  server.start();

  std::vector<std::future<HttpResult>> answers;
  for (int i = 0; i < kRequests; ++i) {
    auto answer = std::make_shared<std::promise<HttpResult>>();
    answers.push_back(answer->get_future());
    const std::string url = "http://h" + std::to_string(i) +
                            ".localhost:" + std::to_string(server.port()) + "/together";
    make_client()->get({url, 20s},
                       [answer](HttpResult result) { answer->set_value(std::move(result)); });
  }
  for (auto& answer : answers) {
    HttpResult result = answer.get();
    ASSERT_TRUE(result.has_value()) << result.error().description;
    EXPECT_EQ(result->body, "together");
  }
}

// Holds each request until `together` are in at once (or a second has
// passed), and notes the most there were at once, per Host header and in all.
class InFlight {
 public:
  explicit InFlight(int together) : together_(together) {}

  void serve(LoopbackServer& server) {
    server.server().new_task_queue = [] { return new httplib::ThreadPool(32); };
    server.server().Get(".*", [this](const httplib::Request& request, httplib::Response& r) {
      handle(request.get_header_value("Host"));
      r.set_content("ok", "text/plain");
    });
    server.start();
  }

  std::map<std::string, int> most_per_host() {
    std::lock_guard lock(mutex_);
    return most_per_host_;
  }
  int most() {
    std::lock_guard lock(mutex_);
    return most_;
  }

 private:
  void handle(const std::string& host) {
    std::unique_lock lock(mutex_);
    const int here = ++per_host_[host];
    most_per_host_[host] = std::max(most_per_host_[host], here);
    most_ = std::max(most_, ++total_);
    changed_.notify_all();
    changed_.wait_for(lock, 1s, [this] { return total_ >= together_; });
    --per_host_[host];
    --total_;
  }

  const int together_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, int> per_host_;
  std::map<std::string, int> most_per_host_;
  int total_ = 0;
  int most_ = 0;
};

// Starts every request at once, each from a client of its own, and waits for
// all the answers.
std::vector<HttpResult> get_all(const std::vector<std::string>& urls,
                                std::chrono::milliseconds deadline = 20s,
                                const HttpClientOptions& options = feed_options()) {
  std::vector<std::future<HttpResult>> answers;
  for (const std::string& url : urls) {
    auto answer = std::make_shared<std::promise<HttpResult>>();
    answers.push_back(answer->get_future());
    make_client(options)->get(
        {url, deadline}, [answer](HttpResult result) { answer->set_value(std::move(result)); });
  }
  std::vector<HttpResult> results;
  for (auto& answer : answers) results.push_back(answer.get());
  return results;
}

// Ten requests to each of two hosts: never more than six at one host, while
// both hosts have their six at the same time.
TEST(HttpClient, RunsAtMostSixRequestsPerHostAcrossClients) {
  InFlight in_flight(12);
  LoopbackServer first;
  LoopbackServer second;  // the same name on another port: another host
  in_flight.serve(first);
  in_flight.serve(second);
  std::vector<std::string> urls;
  for (int i = 0; i < 10; ++i) {
    urls.push_back(first.url("/" + std::to_string(i)));
    urls.push_back(second.url("/" + std::to_string(i)));
  }
  for (const HttpResult& result : get_all(urls)) {
    ASSERT_TRUE(result.has_value()) << result.error().description;
  }
  EXPECT_EQ(in_flight.most_per_host(),
            (std::map<std::string, int>{{"127.0.0.1:" + std::to_string(first.port()), 6},
                                        {"127.0.0.1:" + std::to_string(second.port()), 6}}));
  EXPECT_EQ(in_flight.most(), 12);
}

TEST(HttpClient, CountsTheTargetHostThroughAProxy) {
  InFlight in_flight(12);
  LoopbackServer proxy;
  in_flight.serve(proxy);
  std::vector<std::string> urls;
  for (int i = 0; i < 10; ++i) {
    urls.push_back("http://a.example.invalid/" + std::to_string(i));
    urls.push_back("http://b.example.invalid/" + std::to_string(i));
  }
  const std::vector<HttpResult> results = get_all(urls, 20s, through_proxy(proxy.url("")));
  for (const HttpResult& result : results) {
    ASSERT_TRUE(result.has_value()) << result.error().description;
  }
  EXPECT_EQ(in_flight.most_per_host(),
            (std::map<std::string, int>{{"a.example.invalid", 6}, {"b.example.invalid", 6}}));
  EXPECT_EQ(in_flight.most(), 12);
}

// Seven requests of one second each to one host, with 1.9 s to live: the
// seventh waits for a slot a second, then gets its full 1.9 s from there.
TEST(HttpClient, AWaitingRequestsDeadlineStartsWithItsTurn) {
  LoopbackServer server;
  server.server().new_task_queue = [] { return new httplib::ThreadPool(16); };
  server.server().Get("/slow", [](const httplib::Request&, httplib::Response& response) {
    std::this_thread::sleep_for(1s);
    response.set_content("late but in time", "text/plain");
  });
  server.start();
  const auto start = std::chrono::steady_clock::now();
  const std::vector<HttpResult> results = get_all(std::vector(7, server.url("/slow")), 1900ms);
  for (const HttpResult& result : results) {
    ASSERT_TRUE(result.has_value()) << result.error().description;
  }
  EXPECT_GE(std::chrono::steady_clock::now() - start, 2s);
}

// A redirect to a host that is busy waits for a slot there with its deadline
// already running, and fails when it passes.
TEST_F(HttpClientTest, AWaitForALaterHopsHostCountsAgainstTheDeadline) {
  LoopbackServer busy;
  busy.server().new_task_queue = [] { return new httplib::ThreadPool(16); };
  std::atomic<int> arrived = 0;
  busy.server().Get("/stall", [&](const httplib::Request&, httplib::Response& response) {
    ++arrived;
    recorder_.stall();
    response.set_content("late", "text/plain");
  });
  busy.start();
  std::vector<std::future<HttpResult>> stalled;
  for (int i = 0; i < 6; ++i) {
    stalled.push_back(std::async(std::launch::async, [&] { return get(busy.url("/stall")); }));
  }
  while (arrived < 6) std::this_thread::sleep_for(10ms);

  const auto start = std::chrono::steady_clock::now();
  HttpResult redirected = get(
      server_.url("/status/302?to=" + httplib::detail::encode_query_param(busy.url("/x"))), 500ms);
  const auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(redirected.has_value());
  EXPECT_TRUE(redirected.error().timed_out);
  EXPECT_EQ(redirected.error().description,
            "error sending request for url (" + busy.url("/x") +
                "): operation timed out while waiting for the host");
  EXPECT_GE(waited, 500ms);
  EXPECT_LT(waited, 4s);
  EXPECT_EQ(arrived, 6);
  recorder_.release();
  for (auto& answer : stalled) EXPECT_TRUE(answer.get().has_value());
}

TEST_F(HttpClientTest, ReusesConnectionsWithinAClientButNeverAcrossClients) {
  std::shared_ptr<HttpClient> first = make_client();
  ASSERT_TRUE(fetch(*first, {server_.url("/landing")}));
  ASSERT_TRUE(fetch(*first, {server_.url("/landing")}));
  ASSERT_TRUE(fetch(*make_client(), {server_.url("/landing")}));
  const std::vector<Seen> seen = recorder_.seen();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].remote_port, seen[1].remote_port);
  EXPECT_NE(seen[0].remote_port, seen[2].remote_port);
}

TEST(HttpClient, ClosesItsConnectionsWhenDestroyed) {
  RawServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  std::shared_ptr<HttpClient> client = make_client();
  ASSERT_TRUE(fetch(*client, {"http://127.0.0.1:" + std::to_string(server.port()) + "/"}));
  client.reset();
  EXPECT_TRUE(server.closed_within(5s));
}

TEST_F(HttpClientTest, RequestsInFlightOutliveTheirClient) {
  auto answer = std::make_shared<std::promise<HttpResult>>();
  std::future<HttpResult> result = answer->get_future();
  make_client()->get({server_.url("/hop/3"), 10s},
                     [answer](HttpResult r) { answer->set_value(std::move(r)); });
  ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
  HttpResult answered = result.get();
  ASSERT_TRUE(answered.has_value()) << answered.error().description;
  EXPECT_EQ(answered->body, "end");
}

// Serves a body that never ends, in 16 KiB chunks, announced (Content-Length)
// or not; tests stop it by the limits they set.
class EndlessServer {
 public:
  EndlessServer() {
    server_.server().Get("/endless", [](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
        const std::string chunk(16 * 1024, 'x');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    server_.server().Get("/announced", [](const httplib::Request&, httplib::Response& response) {
      // Announces 10 MiB, then sends nothing: only the announcement can end
      // the request before its deadline.
      response.set_content_provider(
          10 << 20, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
            return sink.is_writable() && (std::this_thread::sleep_for(20ms), true);
          });
    });
    server_.server().Get("/small", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("small body", "text/plain");
    });
    server_.start();
  }
  std::string url(std::string_view path) const { return server_.url(path); }

 private:
  LoopbackServer server_;
};

TEST(HttpClientBodyLimit, FailsOrCutsABodyAtItsLimit) {
  EndlessServer server;
  const BodyLimit fail{.max_bytes = 100'000};
  const BodyLimit cut{.max_bytes = 100'000, .cut = true};
  struct Case {
    std::string path;
    BodyLimit limit;
    std::optional<size_t> body_size;  // nullopt: the request fails at the limit
  };
  const Case cases[] = {
      {"/endless", fail, std::nullopt},  {"/announced", fail, std::nullopt},
      {"/endless", cut, 100'000},        {"/small", fail, 10},
      {"/small", {.max_bytes = 10}, 10}, {"/small", {.max_bytes = 4, .cut = true}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.limit.max_bytes) + (c.limit.cut ? " cut" : ""));
    HttpResult result = fetch(*make_client(), {server.url(c.path), 5s, c.limit});
    if (c.body_size) {
      ASSERT_TRUE(result.has_value()) << result.error().description;
      EXPECT_EQ(result->status, 200);
      EXPECT_EQ(result->body.size(), *c.body_size);
    } else {
      ASSERT_FALSE(result.has_value());
      EXPECT_EQ(result.error().phase, HttpError::Phase::kBody);
      EXPECT_FALSE(result.error().timed_out);
      EXPECT_EQ(result.error().description,
                "error reading response body for url (" + server.url(c.path) +
                    "): the response body is larger than the limit of 100000 bytes");
    }
  }
}

// 127.0.0.2 stands for the Internet in these tests; the rest of loopback is
// the user's own machine, as it is for the app.
AddressClass loopback_2_is_public(const IpAddress& address) {
  return address == IpAddress::from_text("127.0.0.2") ? AddressClass::kPublic
                                                      : classify_address(address);
}

class HttpClientAddresses : public ::testing::Test {
 protected:
  void SetUp() override {
    inside_.server().Get("/landing",
                         [this](const httplib::Request& request, httplib::Response& response) {
                           recorder_.record(request);
                           response.set_content("inside", "text/plain");
                         });
    inside_.server().Get("/to", redirect);
    inside_.start("127.0.0.1");
    outside_.server().Get("/to", redirect);
    outside_.server().Get("/landing", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("outside", "text/plain");
    });
    outside_.start("127.0.0.2");
  }

  // "/to?where=X" redirects to X.
  static void redirect(const httplib::Request& request, httplib::Response& response) {
    response.set_redirect(request.get_param_value("where"), 302);
  }
  static std::string to(const std::string& where) {
    return "/to?where=" + httplib::detail::encode_query_param(where);
  }

  // Names the tests use: outside.example on 127.0.0.2, inside.example and
  // metadata.example (link-local) in the user's network.
  HttpClientOptions options() const {
    HttpClientOptions options = feed_options();
    options.address_classifier = loopback_2_is_public;
    options.resolve = {"outside.example:" + std::to_string(outside_.port()) + ":127.0.0.2",
                       "inside.example:" + std::to_string(inside_.port()) + ":127.0.0.1",
                       "metadata.example:80:169.254.169.254"};
    return options;
  }
  std::string outside(const std::string& path) const {
    return "http://outside.example:" + std::to_string(outside_.port()) + path;
  }
  std::string inside(const std::string& path) const {
    return "http://inside.example:" + std::to_string(inside_.port()) + path;
  }

  LoopbackServer inside_;
  LoopbackServer outside_;
  Recorder recorder_;
};

TEST_F(HttpClientAddresses, ARedirectFromAPublicAddressNeverLeadsIntoThePrivateNetwork) {
  const std::string port = std::to_string(inside_.port());
  struct Case {
    std::string start;
    std::string shown;  // the private address named in the refusal
  };
  const Case cases[] = {
      {outside(to("http://127.0.0.1:" + port + "/landing")), "127.0.0.1"},
      // A name, refused by the address it resolves to.
      {outside(to(inside("/landing"))), "127.0.0.1"},
      {outside(to("http://[::ffff:127.0.0.1]:" + port + "/landing")), "[::ffff:127.0.0.1]"},
      {outside(to("http://localhost:" + port + "/landing")), "localhost"},
      // Inside, then outside, then back inside on the first hop's connection.
      {inside(to(outside(to(inside("/landing"))))), "127.0.0.1"},
  };
  for (const auto& [start, shown] : cases) {
    SCOPED_TRACE(start);
    HttpResult result = fetch(*make_client(options()), {start, 10s});
    ASSERT_FALSE(result.has_value()) << result->body;
    EXPECT_EQ(result.error().phase, HttpError::Phase::kRequest);
    EXPECT_TRUE(result.error().description.starts_with("error sending request for url (http://"))
        << result.error().description;
    EXPECT_TRUE(result.error().description.ends_with(
        "): a redirect from a public address into a private network (" + shown +
        ") is not followed"))
        << result.error().description;
  }
  EXPECT_TRUE(recorder_.seen().empty());

  // Public to public is followed; so is anything from an address the user
  // gave in their own network.
  const std::pair<std::string, std::string> followed[] = {
      {outside(to(outside("/landing"))), "outside"},
      {inside(to(outside("/landing"))), "outside"},
      {inside(to(inside("/landing"))), "inside"},
      {"http://127.0.0.1:" + port + to("http://localhost:" + port + "/landing"), "inside"},
  };
  for (const auto& [start, body] : followed) {
    HttpResult result = fetch(*make_client(options()), {start, 10s});
    ASSERT_TRUE(result.has_value()) << start << ": " << result.error().description;
    EXPECT_EQ(result->body, body) << start;
    EXPECT_EQ(result->from_public_address, body == "outside") << start;
  }
}

TEST_F(HttpClientAddresses, LinkLocalAddressesAreNeverFetched) {
  // The app's own classifier, with nothing swapped: no connection is tried.
  const std::pair<std::string, std::string> cases[] = {
      {"http://169.254.169.254/latest/meta-data/", "169.254.169.254"},
      {"http://[fe80::1]:8080/", "[fe80::1]"},
      {"http://[::ffff:169.254.0.1]/", "[::ffff:169.254.0.1]"},
      {"http://metadata.example/", "169.254.169.254"},
  };
  for (const auto& [url, shown] : cases) {
    HttpClientOptions options = this->options();
    options.address_classifier = classify_address;
    HttpResult result = fetch(*make_client(options), {url, 10s});
    ASSERT_FALSE(result.has_value()) << url;
    EXPECT_EQ(result.error().description,
              "error sending request for url (" + Url::parse(url)->without_user_info() +
                  "): the link-local address " + shown + " is never fetched");
  }
  // Nor through a redirect from inside.
  HttpResult redirected =
      fetch(*make_client(options()), {inside(to("http://metadata.example/")), 10s});
  ASSERT_FALSE(redirected.has_value());
  EXPECT_TRUE(redirected.error().description.ends_with("is never fetched"))
      << redirected.error().description;
}

TEST(HttpClient, ThroughAProxyTheRuleHoldsForAddressesWrittenAsIpLiterals) {
  // The proxy lies on loopback, as proxies often do; the host it was asked
  // for has a name, and so counts as public.
  RawServer proxy(
      "HTTP/1.1 302 Found\r\nLocation: http://10.0.0.1/feed\r\nContent-Length: 0\r\n\r\n");
  HttpResult result =
      fetch(*make_client(through_proxy("http://127.0.0.1:" + std::to_string(proxy.port()))),
            {"http://feeds.example.invalid/rss", 10s});
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().description,
            "error sending request for url (http://10.0.0.1/feed): a redirect from a public "
            "address into a private network (10.0.0.1) is not followed");
  EXPECT_TRUE(proxy.request().starts_with("GET http://feeds.example.invalid/rss HTTP/1.1\r\n"));
}

TEST(HttpClient, RejectsHeadersThatCouldSplitTheRequest) {
  HttpClientOptions options;
  options.headers = {{"User-Agent", "a\r\nX-Injected: 1"}};
  EXPECT_FALSE(HttpClient::create(options).has_value());
  options.headers = {{"Bad Name", "x"}};
  EXPECT_FALSE(HttpClient::create(options).has_value());
}

}  // namespace
}  // namespace tavrin::net
