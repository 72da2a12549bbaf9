/*
 * Assembles the single compiled-in configuration and checks it before the shell uses it: the main
 * window's page must resolve to itself in the asset table, and the icon must be present.
 */
#include "host/shell/config.h"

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
  // find_asset falls back to index.html, so a non-null result does not prove the page exists; the
  // path comparison does.
  if (page == nullptr || page->path != config.main_window().page) {
    return std::unexpected(std::string("the page document is missing from the asset table"));
  }
  if (config.icon_png.empty()) return std::unexpected(std::string("the icon is missing"));
  return config;
} catch (const std::bad_alloc&) {
  return std::unexpected(std::string("out of memory"));
}

}  // namespace tavrin::host
