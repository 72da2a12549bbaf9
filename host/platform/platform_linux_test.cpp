#include <pthread.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/platform/platform.h"
#include "host/platform/platform_contract.h"
#include "host/platform/test_files.h"

namespace tavrin::host {
namespace {

namespace fs = std::filesystem;

// Sets or clears one environment variable for a scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    set(value);
  }
  ~ScopedEnv() { set(old_); }
  void set(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(LinuxPlatform, DataFolderFollowsXdgDataHomeAndIsResolvedEveryTime) {
  struct Case {
    std::optional<std::string> xdg_data_home;
    std::string data_home;
  };
  const Case cases[] = {
      {"/srv/data", "/srv/data"},
      {std::nullopt, "/home/ada/.local/share"},
      {"", "/home/ada/.local/share"},
      {"relative/data", "/home/ada/.local/share"},  // relative values are invalid
  };
  ScopedEnv home("HOME", "/home/ada");
  ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
  const auto platform = make_native_platform();  // one object: a cached answer would show
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg_data_home.value_or("(unset)"));
    xdg.set(c.xdg_data_home);
    const std::filesystem::path base(c.data_home);
    // The folder's name is fixed for good: a new one would lose every user's data.
    EXPECT_EQ(platform->app_data_dir(), base / "io.tavrin.RssReader");
    EXPECT_EQ(platform->web_profile_dir(), base / "io.tavrin.RssReader.webview");
    EXPECT_EQ(platform->local_data_dir(), base / "io.tavrin.RssReader");
  }
}

TEST(LinuxPlatform, StateFolderFollowsXdgStateHomeAndIsResolvedEveryTime) {
  struct Case {
    std::optional<std::string> xdg_state_home;
    std::string state_home;
  };
  const Case cases[] = {
      {"/srv/state", "/srv/state"},
      {std::nullopt, "/home/ada/.local/state"},
      {"", "/home/ada/.local/state"},
      {"relative/state", "/home/ada/.local/state"},
  };
  ScopedEnv home("HOME", "/home/ada");
  ScopedEnv xdg("XDG_STATE_HOME", std::nullopt);
  const auto platform = make_native_platform();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg_state_home.value_or("(unset)"));
    xdg.set(c.xdg_state_home);
    EXPECT_EQ(platform->state_dir(), fs::path(c.state_home) / "io.tavrin.RssReader");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Linux, PlatformContract,
    testing::Values(PlatformKind{
        .name = "LinuxPlatform",
        .make = [] { return std::make_unique<DiskSubject>(make_native_platform()); },
        .missing_folder_error = "No such file or directory",
        .too_large_error = "File too large"}));

// A dangling link takes its name as much as a file does, and the new file
// must not appear where it points either.
TEST(LinuxPlatform, NewFilesNeverTakeADanglingLinksName) {
  TempFolder folder;
  const auto platform = make_native_platform();
  fs::create_symlink(folder.path() / "nowhere", folder.path() / "a link");
  EXPECT_EQ(platform->write_new_file(folder.path() / "a link", "other"), false);
  EXPECT_FALSE(fs::exists(folder.path() / "nowhere"));
  EXPECT_EQ(names_in(folder.path()), std::vector<fs::path>{"a link"});
}

// The limit holds for what is read, also where no size shows up front (a
// device, a pipe, a file still growing).
TEST(LinuxPlatform, ReadLimitHoldsWithoutASizeUpFront) {
  EXPECT_EQ(make_native_platform()->read_file("/dev/zero", 100'000),
            std::unexpected(std::string("File too large")));
}

TEST(LinuxPlatform, TaskThreadsGetTheStackAskedFor) {
  std::size_t stack_size = 0;
  ASSERT_TRUE(make_native_platform()->run_on_thread_with_stack(8 * 1024 * 1024, [&] {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
    pthread_attr_getstacksize(&attributes, &stack_size);
    pthread_attr_destroy(&attributes);
  }));
  EXPECT_EQ(stack_size, 8388608u);
}

TEST(LinuxPlatform, ReportsATaskThreadThatCannotBeCreated) {
  bool ran = false;
  // Smaller than any thread may have, so the thread is never created.
  EXPECT_FALSE(make_native_platform()->run_on_thread_with_stack(1, [&] { ran = true; }));
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace tavrin::host
