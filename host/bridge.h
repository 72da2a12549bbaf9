#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "host/platform.h"
#include "net/reply.h"

namespace tavrin::host {

// The command dispatcher: the shell's single handler for page calls.
// Keeps no state between calls; `platform` must outlive it and every task it
// has started (in the app both live until the process ends).
class Bridge {
 public:
  explicit Bridge(const Platform& platform) : platform_(platform) {}

  // Handles one page call. For a name that is none of the host commands it
  // returns false and never calls `reply`; the shell then rejects the call
  // with its own not-found text. Otherwise it returns true and calls `reply`
  // exactly once: before returning for the two app data commands (they run
  // inline on the calling, window thread), later from a runtime worker for
  // the others. `args` is the page's argument object (null when none); it is
  // moved, never copied, into the command. Arguments nested deeper than any
  // command reads are refused with the usual argument error.
  bool dispatch(std::string_view command, nlohmann::json args, Reply reply) const;

 private:
  const Platform& platform_;
};

}  // namespace tavrin::host
