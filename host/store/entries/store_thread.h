#pragma once

#include <condition_variable>
#include <deque>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "host/store/entries/entry_store.h"

namespace tavrin::host::entries {

// What a store task runs against: the open store, never null, or the
// failure text every store call answers while there is none.
using OpenStore = std::expected<EntryStore*, std::string>;

// Opens the one store: a store (never null), or the failure text of every
// store call. Runs once, on the store thread.
using StoreOpener = std::function<std::expected<std::unique_ptr<EntryStore>, std::string>()>;

// One unit of store work: parses its arguments, calls the store, replies.
using StoreTask = std::function<void(OpenStore store)>;

// The thread that owns the entry store. SQLite work takes milliseconds and a
// burst of fetch answers takes longer, so none of it may run on the window
// thread, and the one connection must not be shared (entry_store.h): one
// thread of its own holds it between commands and runs the store's tasks one
// at a time, in the order they were posted.
//
// The store is opened on this thread when the first task arrives, so a
// window that never asks for stored entries never opens the file. Opening
// is tried once: its failure is what every later task is handed.
class StoreThread {
 public:
  explicit StoreThread(StoreOpener open);
  // Runs the tasks still queued, then closes the store and joins the thread,
  // so that the process ends with every acknowledged write committed.
  ~StoreThread();
  StoreThread(const StoreThread&) = delete;
  StoreThread& operator=(const StoreThread&) = delete;

  // Queues `task` behind those already posted. Never blocks on the store;
  // safe from any thread, also from a task.
  void post(StoreTask task);

 private:
  void run();

  StoreOpener open_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<StoreTask> tasks_;  // guarded by mutex_
  bool stopping_ = false;        // guarded by mutex_; set once, by the destructor
  std::thread thread_;           // last: starts once the members above exist
};

}  // namespace tavrin::host::entries
