#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/reply.h"
#include "host/commands/command_options.h"
#include "host/commands/file_dialogs.h"
#include "host/commands/notifier.h"
#include "host/platform/platform.h"
#include "host/store/entries/store_thread.h"
#include "host/store/unreadable_keeper.h"

namespace tavrin::host {

// The command dispatcher: the shell's single handler for page calls. Its
// table (bridge.cpp) is the one list of host commands: what is not in it
// does not exist for the page, and the page's own list (ui/src/host.ts) is
// checked against it by a test. Adding a command is one row there plus the
// page's list.
//
// Keeps one thing between calls: whether the stored file may be kept
// (host/store/unreadable_keeper.h). `platform`, `dialogs`, `notifier` and the
// bridge itself must outlive every task and dialog it has started (in the app
// all live until the process ends); the store commands go to
// `store_thread`, which must outlive every dispatch.
class Bridge {
 public:
  Bridge(const Platform& platform, const FileDialogs& dialogs, const Notifier& notifier,
         entries::StoreThread& store_thread, CommandOptions options)
      : platform_(platform),
        dialogs_(dialogs),
        notifier_(notifier),
        store_thread_(store_thread),
        options_(std::move(options)) {}

  // The names of the host commands, in table order.
  static std::vector<std::string_view> command_names();

  // Handles one page call. For a name that is none of the host commands it
  // returns false and never calls `reply`; the shell then rejects the call
  // with its own not-found text. Otherwise it returns true and `reply` is
  // called exactly once (common/reply.h): before dispatch returns for the app
  // data commands and show_notification, which run inline on the calling,
  // window thread, so they never overlap and run in arrival order; later for
  // the others. The network and OS commands run as runtime tasks; the entry
  // store's commands run on the store thread, one at a time in arrival
  // order; the file commands open their dialog inline and reply once it is
  // answered. `args` is the JSON text of the page's argument object ("null"
  // when none), parsed where the command runs, so a large one never holds
  // up the window thread; it is moved, never copied, into a task. Text that
  // is not JSON, and arguments nested deeper than any command reads, are
  // refused with the usual argument error.
  bool dispatch(std::string_view command, std::string args, common::Reply reply) const;

 private:
  const Platform& platform_;
  const FileDialogs& dialogs_;
  const Notifier& notifier_;
  entries::StoreThread& store_thread_;
  const CommandOptions options_;
  // Touched only by the app data commands, which run inline on the window
  // thread, one at a time.
  mutable UnreadableKeeper keeper_;
};

}  // namespace tavrin::host
