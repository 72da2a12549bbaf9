#pragma once

// Test-only: a TCP server on 127.0.0.1 for one connection, for tests that need
// the exact bytes of a request or to see when the client closes the
// connection. It reads one request head, answers with fixed bytes and then
// waits for the client to close.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

#include "net/testing/loopback_listener.h"

namespace tavrin::net::loopback {

class RawServer {
 public:
  explicit RawServer(std::string response) : response_(std::move(response)) {
    const auto listener = listen_on_loopback(1);
    if (!listener) throw std::runtime_error("raw server cannot listen");
    listener_ = listener->fd;
    port_ = listener->port;
    thread_ = std::thread([this] { serve(); });
  }

  ~RawServer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }

  int port() const { return port_; }

  // The request head as received (empty if none came within 10 s).
  std::string request() {
    auto future = request_.get_future();
    return future.wait_for(std::chrono::seconds(10)) == std::future_status::ready ? future.get()
                                                                                  : "";
  }

  // True once the client has closed the connection after the answer.
  bool closed_within(std::chrono::milliseconds limit) {
    return closed_.get_future().wait_for(limit) == std::future_status::ready;
  }

 private:
  // Waits for `fd` to be readable, giving up (false) when the server stops.
  bool readable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    while (!stop_) {
      if (::poll(&entry, 1, 50) > 0) return true;
    }
    return false;
  }

  void serve() {
    if (!readable(listener_)) return;
    const int connection = ::accept(listener_, nullptr, nullptr);
    if (connection < 0) return;
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && readable(connection)) {
      const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      head.append(buffer, static_cast<size_t>(n));
    }
    request_.set_value(head);
    ::send(connection, response_.data(), response_.size(), MSG_NOSIGNAL);
    while (readable(connection)) {
      if (::recv(connection, buffer, sizeof buffer, 0) <= 0) {
        closed_.set_value();
        break;
      }
    }
    ::close(connection);
  }

  std::string response_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_ = false;
  std::promise<std::string> request_;
  std::promise<void> closed_;
  std::thread thread_;
};

}  // namespace tavrin::net::loopback
