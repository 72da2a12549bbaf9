#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "host/platform/platform.h"

namespace tavrin::host {

// The host's one file of its own: window-state.json in the platform's state
// folder, holding the main window's size as the user left it. Apart from
// app_data.json, so the page never sees it. Reached only through the
// platform; each call resolves the folder afresh.

// The file's text, or nullopt when there is none or it cannot be read (the
// window then opens at its usual size). A file larger than any state the
// host writes is not read.
std::optional<std::string> read_window_state_file(const Platform& platform);

// Replaces the file with `text` (all or nothing, see Platform::replace_file),
// creating the folder. Error: what failed, for the log.
std::expected<void, std::string> write_window_state_file(const Platform& platform,
                                                         std::string_view text);

}  // namespace tavrin::host
