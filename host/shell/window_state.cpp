/*
 * Turns the state file's text into the size and maximised flag the main window opens with, and
 * writes that state back as text. Text that is not an object with int-sized whole width and height
 * (and an optional boolean maximized) falls back to the configured size; either way both sizes are
 * then clamped.
 */
#include "host/shell/window_state.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

namespace tavrin::host {
namespace {

using nlohmann::json;

// A whole number that fits an int, or nullopt.
std::optional<int> whole_number(const json& object, const char* key) {
  const auto found = object.find(key);
  // Integers only: 1400.5 and "1400" both give nullopt.
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  const auto value = found->get<long long>();
  // Read as long long so that 99999999999 is rejected instead of being cut down to an int.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

std::optional<WindowState> read_state(std::string_view text) {
  // With exceptions off, bad or empty text parses to a discarded value, which then fails the
  // object check.
  const json parsed = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) return std::nullopt;
  const auto width = whole_number(parsed, "width");
  const auto height = whole_number(parsed, "height");
  if (!width || !height) return std::nullopt;
  bool maximized = false;
  if (const auto found = parsed.find("maximized"); found != parsed.end()) {
    // A present but non-boolean flag rejects the whole state; an absent one means not maximised.
    if (!found->is_boolean()) return std::nullopt;
    maximized = found->get<bool>();
  }
  return WindowState{*width, *height, maximized};
}

// The cap comes before the floor, so the minimum wins: 900 on a 640 screen with minimum 800 goes
// to 640, then back up to 800.
int keep_within(int size, int least, std::optional<int> most) {
  if (most) size = std::min(size, *most);
  return std::max(size, least);
}

}  // namespace

WindowState window_state_to_open(std::optional<std::string_view> stored, const WindowConfig& window,
                                 std::optional<ScreenArea> screen) {
  const std::optional<WindowState> kept = stored ? read_state(*stored) : std::nullopt;
  // The configured size is clamped too, so 1200 opens at 1024 on a 1024-wide screen.
  WindowState state = kept.value_or(WindowState{window.width, window.height, false});
  state.width = keep_within(state.width, window.min_width,
                            screen ? std::optional(screen->width) : std::nullopt);
  state.height = keep_within(state.height, window.min_height,
                             screen ? std::optional(screen->height) : std::nullopt);
  return state;
}

std::string window_state_text(const WindowState& state) {
  return json{{"width", state.width}, {"height", state.height}, {"maximized", state.maximized}}
      .dump();
}

}  // namespace tavrin::host
