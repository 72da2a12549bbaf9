#include "host/app/app.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/log_sink.h"
#include "common/stderr_log_sink.h"
#include "host/commands/bridge.h"
#include "host/commands/command_options.h"
#include "host/shell/config.h"
#include "host/shell/shell.h"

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

  // The dispatcher as the one command handler, with the commands' options.
  const Bridge& bridge = *new Bridge(platform, (*shell)->file_dialogs(), (*shell)->notifier(),
                                     command_options_from_environment(std::getenv, log));
  (*shell)->set_command_handler(
      [&bridge](std::string_view command, nlohmann::json args, common::Reply reply) {
        return bridge.dispatch(command, std::move(args), std::move(reply));
      });
  // A notification's "Open" goes the way of the page's links: through
  // open_url, its rule and its worker. Nobody waits for the answer, so a
  // refusal is only logged.
  (*shell)->set_link_handler([&bridge, &log](std::string link) {
    bridge.dispatch("open_url", {{"url", std::move(link)}}, [&log](common::CommandResult result) {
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
