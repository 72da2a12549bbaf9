#pragma once

#include <sys/types.h>

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin::host {

// Whole-file reads and atomic replacement, shared by the app data store and
// the file commands. POSIX calls, so every failure carries errno's
// description (the error value of every function here); a Windows build
// needs its own file_io. Safe from any thread.

// The OS's description of an errno value.
std::string os_error_text(int code);

// The file's bytes. Fails with the description of EFBIG ("File too large")
// when it holds more than `limit` bytes, before reading them all.
std::expected<std::string, std::string> read_whole_file(
    const std::filesystem::path& path, std::size_t limit = static_cast<std::size_t>(-1));

// Writes `bytes` to a fresh temporary file beside `path`, flushes it to disk
// and renames it over `path`, so `path` holds either its old content or all
// of `bytes`, even when the write fails half way or the machine stops. On
// failure the temporary file is removed and `path` is untouched. The new
// file gets `mode` (only the user may read it when none is given).
std::expected<void, std::string> replace_file(const std::filesystem::path& path,
                                              std::string_view bytes,
                                              std::optional<mode_t> mode = std::nullopt);

}  // namespace tavrin::host
