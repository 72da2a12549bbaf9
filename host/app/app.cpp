#include "host/app/app.h"

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/commands/bridge.h"
#include "host/commands/command_options.h"
#include "host/shell/config.h"
#include "host/shell/shell.h"

namespace tavrin::host {
namespace {

constexpr int kStartUpFailed = 101;

[[noreturn]] void fatal(std::string_view message) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  std::exit(kStartUpFailed);
}

BakedConfig build_config_on_config_thread() {
  std::optional<std::expected<BakedConfig, std::string>> built;
  if (!run_on_thread_with_stack(kConfigThreadStackSize, [&built] { built = build_config(); })) {
    fatal("unable to create thread with 8MiB stack");
  }
  if (!built->has_value()) fatal("building the baked configuration failed: " + built->error());
  return std::move(**built);
}

}  // namespace

int run_app() {
  auto shell = make_native_shell();
  if (!shell) fatal("cannot start the window toolkit: " + shell.error());

  // The OS services, then the dispatcher as the one command handler, with
  // the commands' options read from the environment here and nowhere else.
  // Both stay alive until the process ends: tasks they started may still be
  // running on the runtime's workers while it exits.
  const Platform& platform = *make_native_platform().release();
  const Bridge& bridge = *new Bridge(platform, (*shell)->file_dialogs(),
                                     command_options_from_environment(std::getenv));
  (*shell)->set_command_handler(
      [&bridge](std::string_view command, nlohmann::json args, common::Reply reply) {
        return bridge.dispatch(command, std::move(args), std::move(reply));
      });

  BakedConfig config = build_config_on_config_thread();
  if (auto opened = (*shell)->open_main_window(std::move(config), platform); !opened) {
    fatal("cannot open the main window: " + opened.error());
  }
  (*shell)->run();
  return 0;
}

}  // namespace tavrin::host
