#include "host/app/app.h"

#include <chrono>
#include <cstdlib>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/json_writer.h"
#include "common/log_sink.h"
#include "common/stderr_log_sink.h"
#include "host/commands/bridge.h"
#include "host/commands/command_options.h"
#include "host/shell/config.h"
#include "host/shell/shell.h"
#include "host/store/entries/entry_store.h"
#include "host/store/entries/store_thread.h"

namespace tavrin::host {
namespace {

constexpr int kStartUpFailed = 101;

[[noreturn]] void fatal(const common::LogSink& log, std::string_view message) {
  log.write_line(message);
  std::exit(kStartUpFailed);
}

BakedConfig build_config_on_config_thread(const Platform& platform, const common::LogSink& log) {
  std::optional<std::expected<BakedConfig, std::string>> built;
  if (!platform.run_on_thread_with_stack(kConfigThreadStackSize,
                                         [&built] { built = build_config(); })) {
    fatal(log, "unable to create thread with 8MiB stack");
  }
  if (!built->has_value()) {
    fatal(log, "building the baked configuration failed: " + built->error());
  }
  return std::move(**built);
}

// Opens entries.sqlite in the local data folder, on the store thread when the page
// first asks for stored entries. Without a data folder every store command
// fails with the store's own text.
entries::StoreOpener entry_store_opener(const Platform& platform) {
  return [&platform]() -> std::expected<std::unique_ptr<entries::EntryStore>, std::string> {
    auto folder = platform.local_data_dir();
    if (!folder) return std::unexpected(entries::store_failure_text(folder.error()));
    return entries::EntryStore::open(
        *folder / "entries.sqlite",
        [] {
          return std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
              .count();
        },
        [&platform] { return platform.local_time(); });
  };
}

// open_url's argument text, as the page writes it.
std::string url_argument(const std::string& link) {
  common::JsonWriter json;
  json.begin_object().key("url").string(link).end_object();
  return std::move(json).take();
}

}  // namespace

int run_app() {
  // The OS services and the log first: the shell asks the platform what the
  // machine can draw with. Like the dispatcher below, they stay alive until
  // the process ends: tasks may still be running on the runtime's workers
  // while it exits.
  const common::LogSink& log = common::stderr_log();
  const Platform& platform = *make_native_platform().release();
  // The environment is read here and nowhere else: the shell's setting now,
  // the commands' options below.
  auto shell = make_native_shell(
      platform, log,
      ShellOptions{.automation_allowed = std::getenv("WEBKIT_INSPECTOR_SERVER") != nullptr});
  if (!shell) fatal(log, "cannot start the window toolkit: " + shell.error());

  // The entry store's thread. Unlike the dispatcher it ends with this
  // function, after the window: its destructor runs the store commands still
  // queued and closes the database, so nothing the page was told is stored
  // is lost at exit.
  entries::StoreThread store_thread(entry_store_opener(platform));

  // The dispatcher as the one command handler, with the commands' options.
  const Bridge& bridge =
      *new Bridge(platform, (*shell)->file_dialogs(), (*shell)->notifier(), store_thread,
                  command_options_from_environment(std::getenv, log));
  (*shell)->set_command_handler(
      [&bridge](std::string_view command, std::string args, common::Reply reply) {
        return bridge.dispatch(command, std::move(args), std::move(reply));
      });
  // A notification's "Open" goes the way of the page's links: through
  // open_url, its rule and its worker. Nobody waits for the answer, so a
  // refusal is only logged.
  (*shell)->set_link_handler([&bridge, &log](std::string link) {
    bridge.dispatch("open_url", url_argument(link), [&log](common::CommandResult result) {
      if (!result) log.write_line("notification link not opened: " + result.error());
    });
  });

  BakedConfig config = build_config_on_config_thread(platform, log);
  if (auto ran = (*shell)->run(std::move(config)); !ran) {
    fatal(log, "cannot open the main window: " + ran.error());
  }
  return 0;
}

}  // namespace tavrin::host
