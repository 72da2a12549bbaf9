#pragma once

#include <functional>

namespace tavrin::net {

// A pool of worker threads (one per hardware thread) that runs the host's
// asynchronous commands. Tasks must not block waiting on the network: they
// start requests on the HTTP client and continue in its completion callbacks,
// which run on this pool too.
class Runtime {
 public:
  virtual ~Runtime() = default;

  // Queues `task` to run on a worker. Never blocks; safe from any thread.
  virtual void spawn(std::function<void()> task) = 0;
};

// The process's runtime, created on first use and alive until exit.
Runtime& runtime();

}  // namespace tavrin::net
