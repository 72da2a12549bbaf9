#pragma once

#include <cstddef>
#include <ctime>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

// The file half of every native platform (see Platform in
// host/platform/platform.h for each contract), one implementation file per
// OS: posix_files.cpp, where every failure carries errno's description, and
// windows/win32_files.cpp, where every call is a wide Win32 call (any name
// the file system holds works, whatever the user's code page) and every
// failure carries the system's description of its error code. There, unlike
// a POSIX rename, replace_file fails on a read-only file and on one that
// another program holds open without sharing delete access.

namespace tavrin::host::files {

bool file_exists(const std::filesystem::path& path);
std::expected<std::string, std::string> read_file(const std::filesystem::path& path,
                                                  std::size_t max_bytes);
std::expected<void, std::string> create_folders(const std::filesystem::path& path);
std::expected<void, std::string> replace_file(const std::filesystem::path& path,
                                              std::string_view bytes);
std::expected<bool, std::string> write_new_file(const std::filesystem::path& path,
                                                std::string_view bytes);
std::tm local_time();

}  // namespace tavrin::host::files
