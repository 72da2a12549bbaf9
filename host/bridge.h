#pragma once

#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "host/file_dialogs.h"
#include "host/platform.h"
#include "net/reply.h"

namespace tavrin::host {

// The command dispatcher: the shell's single handler for page calls.
// Keeps no state between calls; `platform` and `dialogs` must outlive it and
// every task and dialog it has started (in the app all live until the process
// ends).
class Bridge {
 public:
  // What the commands reach the desktop through.
  struct Services {
    const Platform& platform;
    const FileDialogs& dialogs;
  };

  Bridge(const Platform& platform, const FileDialogs& dialogs) : services_{platform, dialogs} {}

  // Handles one page call. For a name that is none of the host commands it
  // returns false and never calls `reply`; the shell then rejects the call
  // with its own not-found text. Otherwise it returns true and calls `reply`
  // exactly once: before returning for the two app data commands (they run
  // inline on the calling, window thread), later from a runtime worker for
  // the others. The file commands open their dialog inline, so call from the
  // window thread. `args` is the page's argument object (null when none).
  bool dispatch(std::string_view command, const nlohmann::json& args, Reply reply) const;

 private:
  Services services_;
};

}  // namespace tavrin::host
