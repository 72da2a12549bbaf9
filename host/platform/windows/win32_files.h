#pragma once

#ifdef _WIN32

#include <cstddef>
#include <ctime>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

// The file half of the Windows platform (see Platform in host/platform/platform.h for
// each contract). Every call is a wide Win32 call, so any name the file
// system holds works, whatever the user's code page; every failure carries
// the system's description of its error code.

namespace tavrin::host::win32 {

bool file_exists(const std::filesystem::path& path);
std::expected<std::string, std::string> read_file(const std::filesystem::path& path,
                                                  std::size_t max_bytes);
std::expected<void, std::string> create_folders(const std::filesystem::path& path);
// Unlike a POSIX rename, the replace fails on a read-only file and on one
// that another program holds open without sharing delete access.
std::expected<void, std::string> replace_file(const std::filesystem::path& path,
                                              std::string_view bytes);
std::expected<bool, std::string> write_new_file(const std::filesystem::path& path,
                                                std::string_view bytes);
std::tm local_time();

}  // namespace tavrin::host::win32

#endif  // _WIN32
