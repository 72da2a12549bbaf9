#pragma once

#include <ctime>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "host/platform/platform.h"

namespace tavrin::host {

// The user's whole configuration is one opaque UTF-8 document in
// app_data.json inside the platform's app data folder. The store never parses
// it and reaches files only through the platform. Every operation resolves
// the folder afresh and does all its file work before returning; they are
// meant to run one at a time on the window thread. Errors are the page's
// error strings.

// How load's errors begin when the stored file cannot be read or is not
// UTF-8. The page tells these apart from a missing data folder by the text
// (ui/src/model/hostContract.ts), so it must not change alone.
inline constexpr std::string_view kUnreadableDataErrorPrefix = "Failed to read data: ";

// What load answers while no file exists. Only ever returned, never written.
inline constexpr std::string_view kDefaultAppData = R"({"feeds":[],"tiles":[],"watches":[]})";

// The stored text byte for byte, or `kDefaultAppData` when the file's
// metadata cannot be read (normally: it, or its folder, does not exist);
// nothing is created then. Errors begin "Failed to get app data directory: "
// or "Failed to read data: " (also for bytes that are not UTF-8).
std::expected<std::string, std::string> load_app_data(const Platform& platform);

// What one load met: load_app_data's answer, and whether an app_data.json
// was there (also when it then could not be read).
struct AppDataLoad {
  std::expected<std::string, std::string> text;
  bool found_file = false;
};
AppDataLoad load_stored_app_data(const Platform& platform);

// Replaces the stored text with `data`, creating the folder and its parents.
// The platform's replace_file does the writing, so the file holds either the
// previous or the new text in full, even when the save fails half way or the
// machine stops, and a symbolic link named app_data.json stays in place while
// its target is replaced.
// Errors begin "Failed to get app data directory: ", "Failed to create app
// data directory: " or "Failed to write data: ".
std::expected<void, std::string> save_app_data(const Platform& platform, std::string_view data);

// Keeps the stored file as it is before anything may replace it (the page
// calls this when the stored text cannot be used): copies app_data.json byte
// for byte to a new file beside it, named by kept_copy_name from the
// platform's local time, taking the next attempt's name while a name is
// taken. A kept copy is written in full or not at all, never overwrites
// anything, and is never deleted by the app. Answers the copy's file name
// (not its path), or nullopt, creating nothing, when there is no
// app_data.json. Errors begin "Failed to keep data: ".
std::expected<std::optional<std::string>, std::string> keep_unreadable_app_data(
    const Platform& platform);

// "app_data.json.unreadable-YYYYMMDD-HHMMSS" for `local_time`, with "-2",
// "-3", ... appended from the second `attempt` on (the first is 1).
std::string kept_copy_name(const std::tm& local_time, int attempt);

}  // namespace tavrin::host
