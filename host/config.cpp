/*
 * Builds the host's compiled-in configuration and runs work on a thread with a chosen stack.
 * build_config fills in one main window, the allowed command names, the embedded page assets and
 * the icon, then refuses the result unless the page document and the icon are both present. allows
 * answers whether a command name is on the allowed list. run_on_thread_with_stack blocks its
 * caller until the task has ended.
 */
#include "host/config.h"

#include <pthread.h>

#include <algorithm>
#include <new>

namespace tavrin::host {

bool BakedConfig::allows(std::string_view command) const {
  // An exact, linear match against the allowed list; a name not on it is refused.
  return std::ranges::find(allowed_commands, command) != allowed_commands.end();
}

std::expected<BakedConfig, std::string> build_config() try {
  BakedConfig config{
      .product_name = "Tavrin RSS",
      .version = "2.0.0",
      .app_id = TAVRIN_APP_ID,
      .windows = {{
          .label = "main",
          .title = "Tavrin RSS Reader",
          .page = "/index.html",
          .width = 1200,
          .height = 800,
          .min_width = 800,
          .min_height = 600,
      }},
      .allowed_commands = {"load_app_data", "save_app_data", "fetch_rss_feed",
                           "fetch_market_quotes", "open_url", "discover_feeds"},
      .assets = embedded_page_assets(),
      .icon_png = embedded_app_icon_png(),
  };
  const Asset* page = find_asset(config.assets, config.main_window().page);
  // The path is compared again, so only an asset stored under exactly the window's page path
  // counts.
  if (page == nullptr || page->path != config.main_window().page) {
    return std::unexpected(std::string("the page document is missing from the asset table"));
  }
  if (config.icon_png.empty()) return std::unexpected(std::string("the icon is missing"));
  return config;
} catch (const std::bad_alloc&) {
  return std::unexpected(std::string("out of memory"));
}

bool run_on_thread_with_stack(std::size_t stack_size, std::function<void()> task) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_t thread;
  const bool started = pthread_attr_setstacksize(&attributes, stack_size) == 0 &&
                       pthread_create(
                           &thread, &attributes,
                           [](void* argument) -> void* {
                             (*static_cast<std::function<void()>*>(argument))();
                             return nullptr;
                           },
                           &task) == 0;
  // The attributes are released whether or not the thread started; they are not needed once
  // pthread_create has returned.
  pthread_attr_destroy(&attributes);
  if (started) pthread_join(thread, nullptr);
  return started;
}

}  // namespace tavrin::host
