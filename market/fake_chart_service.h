#pragma once

// Test helper: a chart service on a loopback port that answers each request
// with whatever the test's handler says, and remembers what it was sent.

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/testing/loopback_server.h"

namespace tavrin::market::testing {

class FakeChartService {
 public:
  struct Answer {
    int status = 200;
    std::string body;
  };

  // What one request carried, as it came off the wire.
  struct Seen {
    std::string target;   // path and query, still percent-encoded
    std::string version;  // e.g. "HTTP/1.1"
    httplib::Headers headers;
  };

  // `answer` runs on one of the server's threads, once per request, and may
  // block to hold a request open. `tls`: serve HTTPS with the test certificate.
  explicit FakeChartService(std::function<Answer(const httplib::Request&)> answer, bool tls = false)
      : answer_(std::move(answer)), loopback_(tls) {
    loopback_.server().Get(".*",
                           [this](const httplib::Request& request, httplib::Response& response) {
                             record(request);
                             Answer answer = answer_(request);
                             response.status = answer.status;
                             response.set_content(answer.body, "application/json");
                           });
    loopback_.start();
    // Stopping a server that has not begun listening would leave it listening.
    while (!loopback_.server().is_running()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::string base_url() const { return loopback_.url("/v8/finance/chart"); }

  std::vector<Seen> seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  void record(const httplib::Request& request) {
    Seen seen{request.target, request.version, request.headers};
    // The server files the connection's addresses among the headers.
    for (const char* own : {"LOCAL_ADDR", "LOCAL_PORT", "REMOTE_ADDR", "REMOTE_PORT"}) {
      seen.headers.erase(own);
    }
    std::lock_guard lock(mutex_);
    seen_.push_back(std::move(seen));
  }

  std::function<Answer(const httplib::Request&)> answer_;
  mutable std::mutex mutex_;
  std::vector<Seen> seen_;
  net::loopback::LoopbackServer loopback_;  // last: stops before the rest goes
};

}  // namespace tavrin::market::testing
