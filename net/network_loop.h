#pragma once

#include <curl/curl.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tavrin::net {

// One transfer driven by the network loop: an easy handle plus whatever the
// owner keeps about it. Lives on the loop thread once started.
class Transfer {
 public:
  virtual ~Transfer() = default;

  virtual CURL* easy() const = 0;

  // Called on the loop thread when curl reports the transfer done (its handle
  // is already out of the multi), with the transfer's ownership in `self`.
  // A finished transfer lets `self` go; one with another round to run (the
  // next hop of a redirect chain) keeps it and hands it back to start(),
  // now or later from a job posted to the loop.
  virtual void finished(std::unique_ptr<Transfer> self, CURLcode result) = 0;
};

// The process's single network thread. It owns the curl multi handle, drives
// every transfer with curl_multi_perform and sleeps in curl_multi_poll until a
// socket is ready, a curl timer expires or new work is posted; it never spins.
// Created on first use and alive until the process exits.
class NetworkLoop {
 public:
  // The loop, started on first use; null when curl cannot be initialised.
  static NetworkLoop* instance();

  // Runs `job` on the loop thread before its next round. Safe from any thread,
  // including the loop's own; never waits on the network.
  void post(std::function<void()> job);

  // Loop thread only: hands a transfer to the multi handle. The loop owns it
  // until it calls finished().
  void start(std::unique_ptr<Transfer> transfer);

 private:
  explicit NetworkLoop(CURLM* multi);
  void run();
  void finish(Transfer* transfer, CURLcode result);
  void run_posted_jobs();
  void collect_finished();

  CURLM* const multi_;
  std::mutex mutex_;
  std::vector<std::function<void()>> jobs_;  // guarded by mutex_
};

}  // namespace tavrin::net
