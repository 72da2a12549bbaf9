#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "host/platform.h"

namespace tavrin::host {

// The user's whole configuration is one opaque UTF-8 document in
// app_data.json inside the platform's app data folder. The store never parses
// it and reaches files only through the platform. Every operation resolves
// the folder afresh and does all its file work before returning; they are
// meant to run one at a time on the window thread. Errors are the page's
// error strings.

// What load answers while no file exists. Only ever returned, never written.
inline constexpr std::string_view kDefaultAppData = R"({"feeds":[],"tiles":[],"watches":[]})";

// The stored text byte for byte, or `kDefaultAppData` when the file's
// metadata cannot be read (normally: it, or its folder, does not exist);
// nothing is created then. Errors begin "Failed to get app data directory: "
// or "Failed to read data: " (also for bytes that are not UTF-8).
std::expected<std::string, std::string> load_app_data(const Platform& platform);

// Replaces the stored text with `data`, creating the folder and its parents.
// The platform's replace_file does the writing, so the file holds either the
// previous or the new text in full, even when the save fails half way or the
// machine stops, and a symbolic link named app_data.json stays in place while
// its target is replaced.
// Errors begin "Failed to get app data directory: ", "Failed to create app
// data directory: " or "Failed to write data: ".
std::expected<void, std::string> save_app_data(const Platform& platform, std::string_view data);

}  // namespace tavrin::host
