#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/platform/platform.h"

namespace tavrin::host {

// A Platform for tests on the real disk. The app data folder lies two levels
// below a fresh temporary folder (so saves must create parents) that is
// removed with the object; file work is the native platform's; links handed
// to the default handler are recorded, not opened. Set the public fields
// before use; opening is safe from any thread.
class TestPlatform final : public Platform {
 public:
  TestPlatform() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-host-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();  // no temp folder, no test
    root_ = pattern;
  }
  ~TestPlatform() override { std::filesystem::remove_all(root_); }

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path data_dir() const { return root_ / "share" / "app"; }
  std::filesystem::path data_file() const { return data_dir() / "app_data.json"; }

  std::optional<std::string> dir_error;   // when set, the folder cannot be resolved
  std::optional<std::string> open_error;  // when set, the default handler fails with it
  std::optional<std::tm> now;             // when set, the clock stands still at it

  std::vector<std::string> opened() const {
    std::lock_guard lock(mutex_);
    return opened_;
  }

  std::expected<std::filesystem::path, std::string> app_data_dir() const override {
    if (dir_error) return std::unexpected(*dir_error);
    return data_dir();
  }
  std::expected<std::filesystem::path, std::string> web_profile_dir() const override {
    return root_ / "share" / "app.webview";
  }
  std::expected<void, std::string> open_with_default_handler(
      const std::string& link) const override {
    if (open_error) return std::unexpected(*open_error);
    std::lock_guard lock(mutex_);
    opened_.push_back(link);
    return {};
  }

  bool file_exists(const std::filesystem::path& path) const override {
    return native_->file_exists(path);
  }
  std::expected<std::string, std::string> read_file(const std::filesystem::path& path,
                                                    std::size_t max_bytes) const override {
    return native_->read_file(path, max_bytes);
  }
  std::expected<void, std::string> create_folders(
      const std::filesystem::path& path) const override {
    return native_->create_folders(path);
  }
  std::expected<void, std::string> replace_file(const std::filesystem::path& path,
                                                std::string_view bytes) const override {
    return native_->replace_file(path, bytes);
  }
  std::expected<bool, std::string> write_new_file(const std::filesystem::path& path,
                                                  std::string_view bytes) const override {
    return native_->write_new_file(path, bytes);
  }
  std::tm local_time() const override { return now ? *now : native_->local_time(); }
  bool can_render_with_gpu() const override { return native_->can_render_with_gpu(); }

 private:
  std::unique_ptr<Platform> native_ = make_native_platform();
  std::filesystem::path root_;
  mutable std::mutex mutex_;
  mutable std::vector<std::string> opened_;
};

}  // namespace tavrin::host
