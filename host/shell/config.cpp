#include "host/shell/config.h"

#include <pthread.h>

#include <new>

namespace tavrin::host {

std::expected<BakedConfig, std::string> build_config() try {
  BakedConfig config{
      .product_name = "Tavrin RSS",
      .version = TAVRIN_VERSION,
      .windows = {{
          .title = "Tavrin RSS Reader",
          .page = "/index.html",
          .width = 1200,
          .height = 800,
          .min_width = 800,
          .min_height = 600,
      }},
      .assets = embedded_page_assets(),
      .icon_png = embedded_app_icon_png(),
  };
  const Asset* page = find_asset(config.assets, config.main_window().page);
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
  pthread_attr_destroy(&attributes);
  if (started) pthread_join(thread, nullptr);
  return started;
}

}  // namespace tavrin::host
