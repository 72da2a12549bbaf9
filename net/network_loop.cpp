#include "net/network_loop.h"

#include <openssl/crypto.h>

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

void NetworkLoop::finish(Transfer* raw, CURLcode result) {
  raw->finished(std::unique_ptr<Transfer>(raw), result);
}

void NetworkLoop::run() {
  for (;;) {
    run_posted_jobs();
    int running = 0;
    curl_multi_perform(multi_, &running);
    collect_finished();
    curl_multi_poll(multi_, nullptr, 0, kIdleWaitMs, nullptr);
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
