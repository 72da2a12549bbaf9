#pragma once

// Test-only helpers: an in-process HTTP(S) server on loopback standing in for
// feed sites and the quote service, and a blocking wrapper around
// HttpClient::get. Link tavrin_net_testing to use them.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "net/http_client.h"

namespace tavrin::net::loopback {

// The test root authority and the server certificate it signed for localhost
// and 127.0.0.1, made at build time.
inline std::string test_tls_file(std::string_view name) {
  return std::string(TAVRIN_TEST_TLS_DIR) + "/" + std::string(name);
}

// Reads a whole file; the test CA is handed to clients as text.
inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Register handlers on server(), then start(); the server listens on an
// ephemeral port on its own thread until destroyed.
class LoopbackServer {
 public:
  // `tls`: serve HTTPS with the test certificate.
  explicit LoopbackServer(bool tls = false)
      : server_(tls ? std::make_unique<httplib::SSLServer>(test_tls_file("server.pem").c_str(),
                                                           test_tls_file("server.key").c_str())
                    : std::make_unique<httplib::Server>()),
        scheme_(tls ? "https" : "http") {}
  // A server set up by the caller (e.g. an SSLServer with its own TLS settings).
  LoopbackServer(std::unique_ptr<httplib::Server> server, std::string scheme)
      : server_(std::move(server)), scheme_(std::move(scheme)) {}

  ~LoopbackServer() {
    server_->stop();
    if (thread_.joinable()) thread_.join();
  }

  httplib::Server& server() { return *server_; }

  // `host`: the loopback address to listen on (any of 127.0.0.0/8 works).
  void start(std::string host = "127.0.0.1") {
    host_ = std::move(host);
    port_ = server_->bind_to_any_port(host_);
    if (port_ <= 0) throw std::runtime_error("loopback server cannot bind");
    widen_backlog();
    // Already listening: connections queue until the thread accepts them.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // httplib's stop() only closes the socket of a server already running, so
    // a server destroyed before its thread got going would never stop.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  int port() const { return port_; }
  std::string url(std::string_view path) const {
    return scheme_ + "://" + host_ + ":" + std::to_string(port_) + std::string(path);
  }

 private:
  // cpp-httplib 0.11 listens with a backlog of 5: connections opened by the
  // hundred at once would be dropped and retried seconds later. Its listening
  // socket is not exposed, so find it by port and listen again, longer.
  void widen_backlog() {
    for (int fd = 0; fd < 4096; ++fd) {
      sockaddr_in address{};
      socklen_t length = sizeof address;
      int listening = 0;
      socklen_t flag_length = sizeof listening;
      if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
          address.sin_family == AF_INET && ntohs(address.sin_port) == port_ &&
          ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &flag_length) == 0 && listening) {
        ::listen(fd, 1024);
        return;
      }
    }
  }

  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  std::string host_;
  int port_ = 0;
  std::thread thread_;
};

// Runs one GET and waits for its answer (a test may block; the app never does).
inline HttpResult fetch(HttpClient& client, HttpRequest request) {
  auto answer = std::make_shared<std::promise<HttpResult>>();
  std::future<HttpResult> result = answer->get_future();
  client.get(std::move(request), [answer](HttpResult r) { answer->set_value(std::move(r)); });
  if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    throw std::runtime_error("no answer within 20 s");
  }
  return result.get();
}

}  // namespace tavrin::net::loopback
