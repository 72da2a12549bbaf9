#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Disk helpers for the host's tests, on Linux and Windows alike: a folder of
// the test's own and direct reads and writes that bypass the platform under
// test.

namespace tavrin::host {

// A fresh, empty folder under the system's temporary folder, removed with
// everything in it when the object goes. Its name holds characters outside
// every ANSI code page (and one outside the Basic Multilingual Plane), so
// that any call that narrows a path on its way to the file system fails on
// it.
class TempFolder {
 public:
  TempFolder() {
    // Test programs run in parallel: the random part keeps their names apart.
    static std::atomic<unsigned> serial = 0;
    const std::string tag =
        std::to_string(std::random_device()()) + "-" +
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    for (;;) {
      std::filesystem::path name(u8"tavrin-\u30c6\u30b9\u30c8-\U0001F4C8-");
      name += tag + "-" + std::to_string(serial++);
      path_ = std::filesystem::temp_directory_path() / name;
      std::error_code error;
      if (std::filesystem::create_directory(path_, error)) break;
      if (error) std::abort();  // no temporary folder, no test
    }
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    // Windows will not delete a read-only file.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
      if (entry.is_symlink(ignored)) continue;
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Writes `bytes` at `path` as a user or another program would, creating the
// folders on the way.
inline void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The names directly in `folder`, sorted.
inline std::vector<std::filesystem::path> names_in(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename());
  }
  std::ranges::sort(names);
  return names;
}

}  // namespace tavrin::host
