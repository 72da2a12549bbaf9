#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/host_queue.h"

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
// socket is ready, a curl timer expires, a wait for a host's slot runs out or
// new work is posted; it never spins. It also keeps the per-host limit, across
// every client: curl's own connection limits cannot, as each client has its
// own connection cache and HTTP/2 puts many transfers on one connection.
// Created on first use and alive until the process exits.
class NetworkLoop {
 public:
  using Clock = std::chrono::steady_clock;

  // Transfers running at once to one host (scheme, name and port).
  static constexpr std::size_t kMaxTransfersPerHost = 6;

  // The loop, started on first use; null when curl cannot be initialised.
  static NetworkLoop* instance();

  // Runs `job` on the loop thread before its next round. Safe from any thread,
  // including the loop's own; never waits on the network.
  void post(std::function<void()> job);

  // Loop thread only: hands a transfer to the multi handle. The loop owns it
  // until it calls finished().
  void start(std::unique_ptr<Transfer> transfer);

  // Loop thread only: asks for one of `host`'s slots (a host_key()). `granted`
  // runs on the loop thread once the slot is held: at once when the host has
  // one free, else after the host's earlier askers have had theirs, in order.
  // A wait still going on at `deadline` ends there instead, with `granted`
  // called with false and no slot held. A held slot is given back with
  // release_slot().
  void wait_for_slot(const std::string& host, std::optional<Clock::time_point> deadline,
                     std::function<void(bool granted)> granted);

  // Loop thread only: gives back a slot of `host`; the next in its line gets it.
  void release_slot(const std::string& host);

 private:
  // One ask for a slot that has to wait.
  struct Waiter {
    std::string host;
    std::optional<Clock::time_point> deadline;
    std::function<void(bool)> granted;
  };

  explicit NetworkLoop(CURLM* multi);
  void run();
  void finish(Transfer* transfer, CURLcode result);
  void run_posted_jobs();
  void collect_finished();
  void end_expired_waits();
  int poll_timeout_ms() const;

  CURLM* const multi_;
  std::mutex mutex_;
  std::vector<std::function<void()>> jobs_;  // guarded by mutex_

  // Loop thread only.
  HostQueue host_queue_{kMaxTransfersPerHost};
  std::unordered_map<HostQueue::Ticket, Waiter> waiters_;
  HostQueue::Ticket next_ticket_ = 0;
};

}  // namespace tavrin::net
