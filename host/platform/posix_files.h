#pragma once

#include <cstddef>
#include <ctime>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

// The file half of the Linux platform (see Platform in
// host/platform/platform.h for each contract). Every failure carries errno's
// description.

namespace tavrin::host::posix {

bool file_exists(const std::filesystem::path& path);
std::expected<std::string, std::string> read_file(const std::filesystem::path& path,
                                                  std::size_t max_bytes);
std::expected<void, std::string> create_folders(const std::filesystem::path& path);
std::expected<void, std::string> replace_file(const std::filesystem::path& path,
                                              std::string_view bytes);
std::expected<bool, std::string> write_new_file(const std::filesystem::path& path,
                                                std::string_view bytes);
std::tm local_time();

}  // namespace tavrin::host::posix
