#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host/platform/platform.h"
#include "host/platform/platform_contract.h"
#include "host/platform/test_files.h"
#include "host/platform/windows/win32_text.h"

namespace tavrin::host {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const std::expected<void, std::string> kDone;  // what a call that worked answers

std::wstring known_folder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  if (FAILED(SHGetKnownFolderPath(id, 0, nullptr, &path))) std::abort();
  std::wstring folder = path;
  CoTaskMemFree(path);
  return folder;
}

// The folders are Windows paths: the known folder, a backslash, then the
// application identifier. The web view's profile sits in the local (not
// roaming) application data, outside the folder that holds the user's data,
// and so does the host's own state.
TEST(WindowsPlatform, DataFoldersAreKnownFoldersJoinedWithTheAppId) {
  const auto platform = make_native_platform();
  const std::wstring roaming = known_folder(FOLDERID_RoamingAppData);
  const std::wstring local = known_folder(FOLDERID_LocalAppData);
  ASSERT_NE(roaming, local);
  const std::wstring app_id = fs::path(TAVRIN_APP_ID).native();

  const auto data = platform->app_data_dir();
  ASSERT_TRUE(data.has_value()) << data.error();
  EXPECT_EQ(data->native(), roaming + L"\\" + app_id);

  const auto local_data = platform->local_data_dir();
  ASSERT_TRUE(local_data.has_value()) << local_data.error();
  EXPECT_EQ(local_data->native(), local + L"\\" + app_id);

  const auto profile = platform->web_profile_dir();
  ASSERT_TRUE(profile.has_value()) << profile.error();
  EXPECT_EQ(profile->native(), local + L"\\" + app_id + L"\\WebView2");

  const auto state = platform->state_dir();
  ASSERT_TRUE(state.has_value()) << state.error();
  EXPECT_EQ(state->native(), local + L"\\" + app_id);
}

fs::path this_program_folder() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length == MAX_PATH) std::abort();
  return fs::path(std::wstring(path, length)).parent_path();
}

void set_default_value(HKEY root, const std::wstring& key, const std::wstring& name,
                       const std::wstring& value) {
  RegSetKeyValueW(root, key.c_str(), name.empty() ? nullptr : name.c_str(), REG_SZ, value.c_str(),
                  static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// Registers record_link.exe (built beside this program) as the handler of
// a link scheme of this process's own for the current user (tests run in
// parallel processes), and removes it again.
// Windows reads per-user schemes through HKEY_CLASSES_ROOT; wine reads only
// that root, where Windows writes to the per-user key created just before.
class DefaultHandler : public ::testing::Test {
 protected:
  const std::wstring scheme_ = L"tavrin-test-" + std::to_wstring(GetCurrentProcessId());

  void SetUp() override {
    const std::wstring command = L"\"" + (this_program_folder() / L"record_link.exe").wstring() +
                                 L"\" \"" + record_.wstring() + L"\" \"%1\"";
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_CLASSES_ROOT}) {
      const std::wstring key =
          root == HKEY_CURRENT_USER ? L"Software\\Classes\\" + scheme_ : scheme_;
      set_default_value(root, key, L"", L"URL:Tavrin test link");
      set_default_value(root, key, L"URL Protocol", L"");
      set_default_value(root, key + L"\\shell\\open\\command", L"", command);
    }
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, scheme_.c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\Classes\\" + scheme_).c_str());
  }

  // What the handler was started with, once it has written it down.
  std::optional<std::string> recorded_link() const {
    for (int i = 0; i < 200; ++i) {
      if (fs::exists(record_)) {
        std::ifstream in(record_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
  }

  TempFolder temp_;
  fs::path record_ = temp_.path() / L"opened link.txt";
};

// The link reaches the handler as the user saw it: UTF-8 became UTF-16 on
// the way in and nothing was escaped or trimmed.
TEST_F(DefaultHandler, StartsTheRegisteredProgramWithTheLinkUnchanged) {
  const std::string link =
      win32::to_utf8(scheme_) + ":caf\xC3\xA9/\xE2\x9C\x93 \xF0\x9F\x93\x88?q=1&r=%20#top";
  const auto platform = make_native_platform();
  ASSERT_EQ(platform->open_with_default_handler(link), kDone);
  EXPECT_EQ(recorded_link(), link);
}

// Failures carry the system's text for the shell's reason, not GIO's wording
// and not the text of whatever the shell did after failing. Without a display
// the shell's own "no program" dialog cannot appear, so these return at once.
TEST_F(DefaultHandler, FailuresCarryTheSystemsTextForTheReason) {
  struct Case {
    std::string link;
    DWORD code;
  };
  const Case cases[] = {
      {"tavrin-unregistered:anything", ERROR_NO_ASSOCIATION},
      {win32::to_utf8((temp_.path() / L"missing.txt").native()), ERROR_FILE_NOT_FOUND},
      {"https://example.org/\xFF", ERROR_NO_UNICODE_TRANSLATION},
  };
  const auto platform = make_native_platform();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(platform->open_with_default_handler(c.link),
              std::unexpected(win32::error_text(c.code)));
  }
  EXPECT_FALSE(fs::exists(record_));
}

// The size is what the thread may grow to: its whole reserved range.
TEST(WindowsPlatform, TaskThreadsReserveTheStackAskedFor) {
  ULONG_PTR low = 0, high = 0;
  ASSERT_TRUE(make_native_platform()->run_on_thread_with_stack(
      8 * 1024 * 1024, [&] { GetCurrentThreadStackLimits(&low, &high); }));
  EXPECT_EQ(high - low, 8u * 1024 * 1024);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PlatformContract,
    testing::Values(PlatformKind{
        .name = "WindowsPlatform",
        .make = [] { return std::make_unique<DiskSubject>(make_native_platform()); },
        .missing_folder_error = win32::error_text(ERROR_PATH_NOT_FOUND),
        .too_large_error = win32::error_text(ERROR_FILE_TOO_LARGE)}));

}  // namespace
}  // namespace tavrin::host
