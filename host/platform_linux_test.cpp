/*
 * Checks that the Linux platform places its data and web profile folders under XDG_DATA_HOME when
 * that holds an absolute path, and under HOME's .local/share otherwise. ScopedEnv saves and
 * restores each variable so the test leaves the environment as it found it.
 */
#include <stdlib.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "host/platform.h"

namespace tavrin::host {
namespace {

// Sets or clears one environment variable for a scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied into old_ because the set() below may change what getenv pointed to.
    if (const char* old = getenv(name)) old_ = old;
    set(value);
  }
  // Restores the value found at construction, unsetting the variable if it was absent.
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
    // Changes the variable between calls on the same platform object, so each expectation sees
    // only the value set just before it.
    xdg.set(c.xdg_data_home);
    const std::filesystem::path base(c.data_home);
    EXPECT_EQ(platform->app_data_dir(), base / TAVRIN_APP_ID);
    EXPECT_EQ(platform->web_profile_dir(), base / (std::string(TAVRIN_APP_ID) + ".webview"));
  }
}

}  // namespace
}  // namespace tavrin::host
