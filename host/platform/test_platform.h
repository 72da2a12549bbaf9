#pragma once

#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "host/platform/recording_platform.h"
#include "host/platform/test_files.h"

namespace tavrin::host {

// A Platform for tests on the real disk, on Linux and Windows alike. The app
// data folder lies below a fresh temporary folder that is removed with the
// object, two levels down by default (so saves must create parents); file
// work is the native platform's. Links handed to the default handler are
// recorded (see RecordingPlatform).
class TestPlatform final : public RecordingPlatform {
 public:
  // `data_dir` is the data folder's path below the temporary folder.
  explicit TestPlatform(const std::filesystem::path& data_dir = "share/app")
      : TestPlatform(std::make_unique<TempFolder>(), data_dir) {}

  std::optional<std::tm> now;  // when set, the clock stands still at it

  const std::filesystem::path& root() const { return root_->path(); }
  std::filesystem::path data_dir() const { return root() / data_dir_below_root_; }
  std::filesystem::path data_file() const { return data_dir() / "app_data.json"; }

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
  bool run_on_thread_with_stack(std::size_t stack_size, std::function<void()> task) const override {
    return native_->run_on_thread_with_stack(stack_size, std::move(task));
  }

 private:
  TestPlatform(std::unique_ptr<TempFolder> root, const std::filesystem::path& data_dir)
      : RecordingPlatform(root->path() / data_dir),
        root_(std::move(root)),
        data_dir_below_root_(data_dir) {}

  std::unique_ptr<TempFolder> root_;
  std::filesystem::path data_dir_below_root_;
  std::unique_ptr<Platform> native_ = make_native_platform();
};

}  // namespace tavrin::host
