#include "net/network_loop.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <thread>

namespace tavrin::net {
namespace {

// How long the loop sleeps when nothing at all is going on; any posted job or
// curl timer ends the sleep earlier.
constexpr int kIdleWaitMs = 60'000;

CURLM* create_multi() {
  // OpenSSL would otherwise clean up after itself at exit, under the feet of a
  // handshake this thread may still be running; the process end frees it all.
  OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
  return curl_multi_init();
}

}  // namespace

NetworkLoop* NetworkLoop::instance() {
  // Leaked on purpose: the thread runs until the process exits.
  static NetworkLoop* const loop = [] {
    CURLM* multi = create_multi();
    return multi ? new NetworkLoop(multi) : nullptr;
  }();
  return loop;
}

NetworkLoop::NetworkLoop(CURLM* multi) : multi_(multi) {
  std::thread([this] { run(); }).detach();
}

void NetworkLoop::post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  curl_multi_wakeup(multi_);
}

void NetworkLoop::start(std::unique_ptr<Transfer> transfer) {
  Transfer* raw = transfer.release();
  curl_easy_setopt(raw->easy(), CURLOPT_PRIVATE, raw);
  if (curl_multi_add_handle(multi_, raw->easy()) != CURLM_OK) finish(raw, CURLE_FAILED_INIT);
}

void NetworkLoop::wait_for_slot(const std::string& host, std::optional<Clock::time_point> deadline,
                                std::function<void(bool)> granted) {
  const HostQueue::Ticket ticket = next_ticket_++;
  if (host_queue_.admit(host, ticket)) {
    granted(true);
    return;
  }
  waiters_.emplace(ticket, Waiter{host, deadline, std::move(granted)});
}

void NetworkLoop::release_slot(const std::string& host) {
  const std::optional<HostQueue::Ticket> next = host_queue_.release(host);
  if (!next) return;
  const auto it = waiters_.find(*next);
  std::function<void(bool)> granted = std::move(it->second.granted);
  waiters_.erase(it);
  // Started from the loop's next round rather than from inside whatever
  // ended the previous holder (a transfer's completion, say).
  post([granted = std::move(granted)] { granted(true); });
}

void NetworkLoop::end_expired_waits() {
  const Clock::time_point now = Clock::now();
  std::vector<std::function<void(bool)>> expired;
  for (auto it = waiters_.begin(); it != waiters_.end();) {
    if (it->second.deadline && *it->second.deadline <= now) {
      host_queue_.withdraw(it->second.host, it->first);
      expired.push_back(std::move(it->second.granted));
      it = waiters_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& granted : expired) granted(false);
}

// Until curl's next timer (curl_multi_poll takes the earlier of the two), the
// earliest deadline of a wait for a slot, or a long idle wait.
int NetworkLoop::poll_timeout_ms() const {
  int timeout = kIdleWaitMs;
  const Clock::time_point now = Clock::now();
  for (const auto& [ticket, waiter] : waiters_) {
    if (!waiter.deadline) continue;
    const long long left =
        std::chrono::ceil<std::chrono::milliseconds>(*waiter.deadline - now).count();
    timeout = static_cast<int>(std::clamp<long long>(left, 0, timeout));
  }
  return timeout;
}

void NetworkLoop::finish(Transfer* raw, CURLcode result) {
  raw->finished(std::unique_ptr<Transfer>(raw), result);
}

void NetworkLoop::run() {
  for (;;) {
    run_posted_jobs();
    int running = 0;
    curl_multi_perform(multi_, &running);
    collect_finished();
    end_expired_waits();
    curl_multi_poll(multi_, nullptr, 0, poll_timeout_ms(), nullptr);
  }
}

void NetworkLoop::run_posted_jobs() {
  std::vector<std::function<void()>> jobs;
  {
    std::lock_guard lock(mutex_);
    jobs.swap(jobs_);
  }
  for (auto& job : jobs) job();
}

void NetworkLoop::collect_finished() {
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    const CURLcode result = message->data.result;
    char* owner = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &owner);
    curl_multi_remove_handle(multi_, easy);
    finish(reinterpret_cast<Transfer*>(owner), result);
  }
}

}  // namespace tavrin::net
