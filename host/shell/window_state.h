#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/shell/config.h"

namespace tavrin::host {

// The main window as the user left it: its size when not maximised (in
// logical pixels), and whether it was maximised. The host keeps it in its
// state file; the page never sees it.
struct WindowState {
  int width = 0;
  int height = 0;
  bool maximized = false;

  bool operator==(const WindowState&) const = default;
};

// The usable area of the screen the window opens on, in logical pixels.
struct ScreenArea {
  int width = 0;
  int height = 0;
};

// The state the window opens in. `stored` is the state file's text (nullopt
// when there is none); a text that is not a state written by
// window_state_text counts as none, and then the window opens at the
// configured size, not maximised. Either size is then kept between the
// window's minimum and the screen (nullopt: unknown, no upper limit); the
// minimum wins on a screen smaller than it.
WindowState window_state_to_open(std::optional<std::string_view> stored, const WindowConfig& window,
                                 std::optional<ScreenArea> screen);

// The state file's text for `state`: a small JSON object.
std::string window_state_text(const WindowState& state);

}  // namespace tavrin::host
