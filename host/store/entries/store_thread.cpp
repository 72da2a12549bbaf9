/*
 * Runs store tasks one at a time on a worker thread. post queues a task under the mutex and wakes
 * the worker, and run pops the front task and hands it the store. The destructor flags stopping
 * and joins once the queue drains.
 */
#include "host/store/entries/store_thread.h"

#include <optional>
#include <utility>

namespace tavrin::host::entries {

StoreThread::StoreThread(StoreOpener open) : open_(std::move(open)), thread_([this] { run(); }) {}

StoreThread::~StoreThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void StoreThread::post(StoreTask task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void StoreThread::run() {
  // Only this thread touches the store, from its opening to its closing.
  std::unique_ptr<EntryStore> store;
  std::optional<OpenStore> opened;
  while (true) {
    StoreTask task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;  // stopping, with nothing left to do
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // opened is set on failure too, so opening runs once and every later task gets the same error
    // text.
    if (!opened) {
      auto made = open_();
      if (made) {
        store = std::move(*made);
        opened = store.get();
      } else {
        opened = std::unexpected(std::move(made.error()));
      }
    }
    task(*opened);
  }
}

}  // namespace tavrin::host::entries
