#pragma once

#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/platform/recording_platform.h"

namespace tavrin::host {

// A Platform for tests that keeps its files in memory, for tests about what
// is written rather than how the disk does it. The app data folder is
// /memory/app and does not exist until created; "/" always does. Failures
// come from the public fields (set them before use) or from misuse a disk
// would refuse too, with the texts a Linux disk gives. Links handed to the
// default handler are recorded (see RecordingPlatform). Safe from any
// thread.
class MemoryPlatform final : public RecordingPlatform {
 public:
  static std::filesystem::path data_dir() { return "/memory/app"; }
  static std::filesystem::path data_file() { return data_dir() / "app_data.json"; }

  MemoryPlatform() : RecordingPlatform(data_dir()) {}

  std::optional<std::string> read_error;   // when set, every read fails with it
  std::optional<std::string> write_error;  // when set, every write fails with it, writing nothing
  std::tm now = standing_clock();          // the clock stands still at it

  // Every file by path, with its bytes.
  std::map<std::filesystem::path, std::string> files() const {
    std::lock_guard lock(mutex_);
    return files_;
  }
  // The names of the files and folders directly in `folder`, sorted.
  std::vector<std::filesystem::path> names_in(const std::filesystem::path& folder) const {
    std::lock_guard lock(mutex_);
    std::set<std::filesystem::path> names;
    for (const auto& [path, bytes] : files_) {
      if (path.parent_path() == folder) names.insert(path.filename());
    }
    for (const auto& path : folders_) {
      if (path.parent_path() == folder) names.insert(path.filename());
    }
    return {names.begin(), names.end()};
  }
  // Puts a file in place (and the folders above it), as a user could.
  void put_file(const std::filesystem::path& path, std::string bytes) {
    std::lock_guard lock(mutex_);
    for (auto folder = path.parent_path(); folder != folder.root_path();
         folder = folder.parent_path()) {
      folders_.insert(folder);
    }
    files_[path] = std::move(bytes);
  }

  bool file_exists(const std::filesystem::path& path) const override {
    std::lock_guard lock(mutex_);
    return files_.contains(path) || is_folder(path);
  }
  std::expected<std::string, std::string> read_file(const std::filesystem::path& path,
                                                    std::size_t max_bytes) const override {
    std::lock_guard lock(mutex_);
    if (read_error) return std::unexpected(*read_error);
    if (is_folder(path)) return std::unexpected(std::string("Is a directory"));
    const auto found = files_.find(path);
    if (found == files_.end()) return std::unexpected(std::string("No such file or directory"));
    if (found->second.size() > max_bytes) return std::unexpected(std::string("File too large"));
    return found->second;
  }
  std::expected<void, std::string> create_folders(
      const std::filesystem::path& path) const override {
    std::lock_guard lock(mutex_);
    for (auto folder = path; folder != folder.root_path(); folder = folder.parent_path()) {
      if (files_.contains(folder)) return std::unexpected(std::string("Not a directory"));
    }
    for (auto folder = path; folder != folder.root_path(); folder = folder.parent_path()) {
      folders_.insert(folder);
    }
    return {};
  }
  std::expected<void, std::string> replace_file(const std::filesystem::path& path,
                                                std::string_view bytes) const override {
    std::lock_guard lock(mutex_);
    if (auto refused = refuse_write(path)) return std::unexpected(*refused);
    files_[path] = std::string(bytes);
    return {};
  }
  std::expected<bool, std::string> write_new_file(const std::filesystem::path& path,
                                                  std::string_view bytes) const override {
    std::lock_guard lock(mutex_);
    if (write_error) return std::unexpected(*write_error);
    // A taken name is no failure here, whatever holds it: a file or a folder.
    if (files_.contains(path) || is_folder(path)) return false;
    if (auto refused = refuse_write(path)) return std::unexpected(*refused);
    files_[path] = std::string(bytes);
    return true;
  }
  std::tm local_time() const override { return now; }
  bool can_render_with_gpu() const override { return false; }
  // A thread of its own, with the default stack: no test here needs more.
  bool run_on_thread_with_stack(std::size_t, std::function<void()> task) const override {
    std::thread(std::move(task)).join();
    return true;
  }

 private:
  // 2027-01-02 03:04:05.
  static std::tm standing_clock() {
    std::tm time{};
    time.tm_year = 2027 - 1900;
    time.tm_mon = 0;
    time.tm_mday = 2;
    time.tm_hour = 3;
    time.tm_min = 4;
    time.tm_sec = 5;
    return time;
  }
  bool is_folder(const std::filesystem::path& path) const {
    return path == path.root_path() || folders_.contains(path);
  }
  // Why a write to `path` fails, if it does.
  std::optional<std::string> refuse_write(const std::filesystem::path& path) const {
    if (write_error) return write_error;
    if (!is_folder(path.parent_path())) return "No such file or directory";
    if (is_folder(path)) return "Is a directory";
    return std::nullopt;
  }

  mutable std::mutex mutex_;
  mutable std::map<std::filesystem::path, std::string> files_;
  mutable std::set<std::filesystem::path> folders_;
};

}  // namespace tavrin::host
