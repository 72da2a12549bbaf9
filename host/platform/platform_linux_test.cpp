#include <stdlib.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/platform/platform.h"
#include "host/platform/test_platform.h"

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
  }
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A new file takes a free name in full and never a taken one, whatever is
// there (a file, a folder, a dangling link); nothing temporary stays behind.
TEST(LinuxPlatform, NewFilesNeverTakeATakenName) {
  TestPlatform temp;
  const auto platform = make_native_platform();
  const fs::path folder = temp.root();
  const fs::path file = folder / "kept";
  EXPECT_EQ(platform->write_new_file(file, std::string("a\0b", 3)), true);
  EXPECT_EQ(read_bytes(file), std::string("a\0b", 3));

  fs::create_directory(folder / "a folder");
  fs::create_symlink(folder / "nowhere", folder / "a link");
  for (const char* taken : {"kept", "a folder", "a link"}) {
    SCOPED_TRACE(taken);
    EXPECT_EQ(platform->write_new_file(folder / taken, "other"), false);
  }
  EXPECT_EQ(read_bytes(file), std::string("a\0b", 3));
  EXPECT_FALSE(fs::exists(folder / "nowhere"));

  EXPECT_EQ(platform->write_new_file(folder / "missing" / "kept", "x"),
            std::unexpected(std::string("No such file or directory")));
  std::vector<std::string> names = names_in(folder);
  std::ranges::sort(names);
  EXPECT_EQ(names, (std::vector<std::string>{"a folder", "a link", "kept"}));
}

// A file over the limit is refused with the OS's text, whether its size
// shows up front or only while reading (a pipe, a file still growing).
TEST(LinuxPlatform, ReadsStopAtTheByteLimit) {
  TestPlatform temp;
  const auto platform = make_native_platform();
  const fs::path file = temp.root() / "ten";
  ASSERT_EQ(platform->write_new_file(file, "0123456789"), true);
  EXPECT_EQ(platform->read_file(file, 10), "0123456789");
  EXPECT_EQ(platform->read_file(file, 9), std::unexpected(std::string("File too large")));
  EXPECT_EQ(platform->read_file("/dev/zero", 100'000),
            std::unexpected(std::string("File too large")));
}

TEST(LinuxPlatform, LocalTimeIsNow) {
  const std::time_t before = std::time(nullptr);
  std::tm local = make_native_platform()->local_time();
  const std::time_t after = std::time(nullptr);
  const std::time_t seen = std::mktime(&local);
  EXPECT_LE(before, seen);
  EXPECT_LE(seen, after);
}

}  // namespace
}  // namespace tavrin::host
