// The desktop's proxy settings, given through GSettings' keyfile backend in a
// private configuration folder, with loopback servers standing in for the
// proxy. Its own program: GIO reads these settings once per process, so they
// are set in main() before anything starts.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "net/desktop_proxy.h"
#include "net/http_client.h"
#include "net/testing/loopback_listener.h"

namespace tavrin::net {
namespace {

// A stand-in proxy: answers every request itself with `name` as the body and
// remembers the request lines. Lives until the process exits.
class LoopbackProxy {
 public:
  explicit LoopbackProxy(std::string name) : name_(std::move(name)) {
    const auto listener = loopback::listen_on_loopback(16);
    if (!listener) std::abort();
    listener_ = listener->fd;
    port_ = listener->port;
    std::thread([this] { serve(); }).detach();
  }

  int port() const { return port_; }
  std::vector<std::string> request_lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  void serve() {
    for (;;) {
      const int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0) continue;
      std::string head;
      char buffer[4096];
      while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        head.append(buffer, static_cast<size_t>(n));
      }
      {
        std::lock_guard lock(mutex_);
        lines_.push_back(head.substr(0, head.find("\r\n")));
      }
      const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                 std::to_string(name_.size()) + "\r\nConnection: close\r\n\r\n" +
                                 name_;
      ::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
      ::close(connection);
    }
  }

  std::string name_;
  int listener_ = -1;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

LoopbackProxy* desktop_proxy = nullptr;
LoopbackProxy* environment_proxy_server = nullptr;

// A port nobody listens on: bound, then closed again.
int closed_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

HttpResult get(HttpClientOptions options, const std::string& url) {
  auto client = HttpClient::create(std::move(options));
  if (!client) return std::unexpected(HttpError{HttpError::Phase::kRequest, false, client.error()});
  auto promise = std::make_shared<std::promise<HttpResult>>();
  (*client)->get(HttpRequest{url, std::chrono::seconds(10)},
                 [promise](HttpResult result) { promise->set_value(std::move(result)); });
  return promise->get_future().get();
}

// What a feed fetch and the quote client ask for: the proxy choice is the
// client's, the same for both.
const HttpClientOptions kFeedOptions{.headers = {{"Accept", "*/*"}}, .max_redirects = 9};
const HttpClientOptions kQuoteOptions{.headers = {{"accept", "*/*"}}, .http1_only = true};

// `options` with the proxy variables the app would have read at start-up.
HttpClientOptions with_environment(HttpClientOptions options, ProxyEnvironment proxies) {
  options.proxy_environment = std::move(proxies);
  return options;
}

TEST(DesktopProxy, TheDesktopsProxyCarriesRequestsNoVariableSpeaksFor) {
  for (const HttpClientOptions& options : {kFeedOptions, kQuoteOptions}) {
    HttpResult result = get(options, "http://feeds.invalid/rss?x=1");
    ASSERT_TRUE(result.has_value()) << result.error().description;
    EXPECT_EQ(result->body, "desktop");
  }
  const auto lines = desktop_proxy->request_lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "GET http://feeds.invalid/rss?x=1 HTTP/1.1");
}

TEST(DesktopProxy, AnswersTheDesktopsProxyAlsoForAddressesWithCredentials) {
  std::promise<DesktopProxy> answered;
  lookup_desktop_proxy("http://feeds.invalid/", std::nullopt,
                       [&](DesktopProxy answer) { answered.set_value(std::move(answer)); });
  const DesktopProxy answer = answered.get_future().get();
  EXPECT_FALSE(answer.timed_out);
  EXPECT_EQ(answer.proxy, "http://127.0.0.1:" + std::to_string(desktop_proxy->port()));

  HttpResult result = get(kFeedOptions, "http://user:secret@feeds.invalid/private");
  ASSERT_TRUE(result.has_value()) << result.error().description;
  EXPECT_EQ(result->body, "desktop");
}

TEST(DesktopProxy, EnvironmentVariablesKeepPrecedence) {
  const std::string environment =
      "http://127.0.0.1:" + std::to_string(environment_proxy_server->port());
  HttpResult result =
      get(with_environment(kQuoteOptions, {.http = environment}), "http://feeds.invalid/env");
  ASSERT_TRUE(result.has_value()) << result.error().description;
  EXPECT_EQ(result->body, "environment");

  // A host the variables exempt goes direct, without asking the desktop
  // (whose settings here proxy even loopback addresses).
  const std::string closed = "http://127.0.0.1:" + std::to_string(closed_port()) + "/";
  result = get(kFeedOptions, closed);
  ASSERT_TRUE(result.has_value()) << result.error().description;
  EXPECT_EQ(result->body, "desktop");
  result = get(with_environment(kFeedOptions, {.no_proxy = "127.0.0.1"}), closed);
  ASSERT_FALSE(result.has_value());
  EXPECT_NE(result.error().description.find(closed), std::string::npos);
}

TEST(DesktopProxy, AnExpiredDeadlineAnswersWithoutWaitingForTheDesktop) {
  std::promise<DesktopProxy> answered;
  lookup_desktop_proxy("http://feeds.invalid/", std::chrono::steady_clock::now(),
                       [&](DesktopProxy answer) { answered.set_value(std::move(answer)); });
  auto future = answered.get_future();
  ASSERT_EQ(future.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  // Either may come first when the desktop answers at once; neither hangs.
  const DesktopProxy answer = future.get();
  EXPECT_TRUE(answer.timed_out || !answer.proxy.empty());
}

}  // namespace
}  // namespace tavrin::net

int main(int argc, char** argv) {
  using tavrin::net::LoopbackProxy;
  tavrin::net::desktop_proxy = new LoopbackProxy("desktop");
  tavrin::net::environment_proxy_server = new LoopbackProxy("environment");

  const std::filesystem::path config =
      std::filesystem::temp_directory_path() / ("tavrin-proxy-" + std::to_string(getpid()));
  std::filesystem::create_directories(config / "glib-2.0" / "settings");
  std::ofstream(config / "glib-2.0" / "settings" / "keyfile")
      << "[system/proxy]\nmode='manual'\nignore-hosts=@as []\n\n"
      << "[system/proxy/http]\nhost='127.0.0.1'\nport=" << tavrin::net::desktop_proxy->port()
      << "\n";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("GSETTINGS_BACKEND", "keyfile", 1);
  setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
  for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                           "no_proxy", "NO_PROXY"}) {
    unsetenv(name);
  }

  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  std::filesystem::remove_all(config);
  return status;
}
