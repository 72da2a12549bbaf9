#include "net/runtime.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace tavrin::net {
namespace {

// Fixed pool of workers draining one queue. Workers live until the process
// exits; the pool is never destroyed, so tasks still queued at exit are dropped
// along with the process.
class ThreadPool final : public Runtime {
 public:
  explicit ThreadPool(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i) {
      std::thread([this] { work(); }).detach();
    }
  }

  void spawn(std::function<void()> task) override {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(task));
    }
    ready_.notify_one();
  }

 private:
  void work() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !queue_.empty(); });
        task = std::move(queue_.front());
        queue_.pop_front();
      }
      task();
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace

Runtime& runtime() {
  // Leaked on purpose: detached workers may still touch it during exit.
  static Runtime* instance = new ThreadPool(std::max(1u, std::thread::hardware_concurrency()));
  return *instance;
}

}  // namespace tavrin::net
