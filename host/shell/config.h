#pragma once

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/shell/assets.h"

namespace tavrin::host {

// One window of the app, in logical pixels. Properties not listed keep the
// toolkit's defaults (decorated, resizable, placed by the window manager).
struct WindowConfig {
  std::string_view title;
  std::string_view page;  // asset path the window shows
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
};

// The compiled-in configuration: built once at start-up, then read-only and
// owned by the shell for the life of the process.
struct BakedConfig {
  std::string_view product_name;
  std::string_view version;
  std::vector<WindowConfig> windows;
  std::span<const Asset> assets;
  std::span<const unsigned char> icon_png;  // 106 × 106 RGBA

  const WindowConfig& main_window() const { return windows.front(); }
};

// The application icon, rendered from host/shell/icons at build time.
std::span<const unsigned char> embedded_app_icon_png();

// Builds the configuration record from the compiled-in values. Fails when the
// build left it unusable (no page document, no icon) or memory runs out.
std::expected<BakedConfig, std::string> build_config();

// The record is large and built from code, so it is built on a thread of its
// own with this much stack rather than on the main thread's
// (Platform::run_on_thread_with_stack).
inline constexpr std::size_t kConfigThreadStackSize = 8 * 1024 * 1024;

}  // namespace tavrin::host
