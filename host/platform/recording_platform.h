#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/platform/platform.h"

namespace tavrin::host {

// What the tests' platforms share (test_platform.h on disk,
// memory_platform.h in memory): a data folder of the test's choosing that
// can be made to fail, the web view's profile and the host's state folder
// beside it, and a default handler that records links instead of opening
// them. Set the public fields before use; the handler is safe from any
// thread.
class RecordingPlatform : public Platform {
 public:
  std::optional<std::string> dir_error;   // when set, the folder cannot be resolved
  std::optional<std::string> open_error;  // when set, the default handler fails with it

  // The links handed to the default handler, in order.
  std::vector<std::string> opened() const {
    std::lock_guard lock(mutex_);
    return opened_;
  }

  std::expected<std::filesystem::path, std::string> app_data_dir() const final {
    if (dir_error) return std::unexpected(*dir_error);
    return data_dir_;
  }
  std::expected<std::filesystem::path, std::string> local_data_dir() const final {
    return app_data_dir();
  }
  std::expected<std::filesystem::path, std::string> web_profile_dir() const final {
    return std::filesystem::path(data_dir_) += ".webview";
  }
  std::expected<std::filesystem::path, std::string> state_dir() const final {
    return std::filesystem::path(data_dir_) += ".state";
  }
  std::expected<void, std::string> open_with_default_handler(const std::string& link) const final {
    if (open_error) return std::unexpected(*open_error);
    std::lock_guard lock(mutex_);
    opened_.push_back(link);
    return {};
  }

 protected:
  explicit RecordingPlatform(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) {}

 private:
  const std::filesystem::path data_dir_;
  mutable std::mutex mutex_;
  mutable std::vector<std::string> opened_;
};

}  // namespace tavrin::host
