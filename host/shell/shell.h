#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/log_sink.h"
#include "common/reply.h"
#include "host/commands/file_dialogs.h"
#include "host/commands/notifier.h"
#include "host/platform/platform.h"
#include "host/shell/config.h"

namespace tavrin::host {

// Handles one page call: the command's name and the JSON text of its
// arguments, unread. Returns false, without calling `reply`, for a name it
// does not know; otherwise calls `reply` exactly once, from any thread
// (common/reply.h).
using CommandHandler =
    std::function<bool(std::string_view command, std::string args, common::Reply reply)>;

// The desktop window shell: the main window with its web view showing the
// embedded page, and the transport that carries page calls to the command
// handler and answers back. Lives on the main thread, which must be the one
// that created it; one implementation per platform (shell_gtk.cpp).
class Shell {
 public:
  virtual ~Shell() = default;

  // The single handler for page calls that pass the access rules (from the
  // app origin, well formed); the names it handles are the only commands.
  virtual void set_command_handler(CommandHandler handler) = 0;

  // What the notifications' "Open" button does with its link. The link
  // arrives from the desktop's message bus, where any program may send one,
  // so the handler must check it as it checks the page's links.
  virtual void set_link_handler(std::function<void(std::string link)> handler) = 0;

  // Runs the app as the one instance for this user and returns when it ends.
  // The first instance opens the main window and its web view from `config`
  // (kept for the life of the shell), at the size the window was last left
  // at, and loads the page; the web view's profile goes to the platform's
  // web_profile_dir(). A later start of the program hands over to the
  // running instance, which brings its window to the front (or opens it
  // again while it is still closing), and returns at once, having written
  // nothing. Without a session bus every start runs on its own. Error: why
  // the window could not be made.
  virtual std::expected<void, std::string> run(BakedConfig config) = 0;

  // The desktop's file dialogs, modal to the main window; they fail while the
  // window is not open. Lives as long as the shell.
  virtual const FileDialogs& file_dialogs() const = 0;

  // The desktop's notifications, sent as the application. Lives as long as
  // the shell.
  virtual const Notifier& notifier() const = 0;
};

// What the shell takes from the environment, read once at start-up
// (host/app/app.cpp) like the commands' options.
struct ShellOptions {
  // Whether an automation session may take over the view: only when
  // WebKitWebDriver launched the app, which it tells by setting
  // WEBKIT_INSPECTOR_SERVER, a variable of WebKit's own.
  bool automation_allowed = false;
};

// Starts the platform's toolkit on the calling thread. The shell asks
// `platform` what the machine offers and writes its diagnostics to `log`;
// both must outlive it. Error: why it could not start (for example, no
// display).
std::expected<std::unique_ptr<Shell>, std::string> make_native_shell(const Platform& platform,
                                                                     const common::LogSink& log,
                                                                     ShellOptions options);

}  // namespace tavrin::host
