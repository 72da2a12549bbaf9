#include <windows.h>

#include <vector>

#include <gtest/gtest.h>

#include "host/platform/test_files.h"
#include "host/platform/test_platform.h"
#include "host/platform/windows/win32_text.h"
#include "host/store/app_data_store.h"

namespace tavrin::host {
namespace {

namespace fs = std::filesystem;

const std::expected<void, std::string> kDone;  // what a call that worked answers
using namespace std::string_literals;

// Where the store's tests keep the app data, below their temporary folder:
// behind a name no ANSI code page can spell (a user name like it is
// common), two levels down so that a save must create parents.
const fs::path kDataFolder = fs::path(L"Zo\u00eb \u6570\u636e") / TAVRIN_APP_ID;

std::string system_text(DWORD code) {
  return win32::error_text(code);
}

TEST(WindowsAppDataStore, SavedTextComesBackByteForByteUnderAUtf16Name) {
  const std::string texts[] = {
      R"({"feeds":[{"id":"feed-1"}],"tiles":[],"watches":[]})",
      "\xEF\xBB\xBF{ \"feeds\" : [] }\r\n\r\n",  // byte order mark and CR LF kept: no text mode
      "\n\x1A",  // Ctrl-Z, which the C runtime's text mode takes for the end of the file
      "  caf\xC3\xA9 \xF0\x9F\x93\x88 \t",
      "a\0b"s,
      "",
  };
  TestPlatform platform(kDataFolder);
  EXPECT_EQ(load_app_data(platform), std::string(kDefaultAppData));
  EXPECT_TRUE(fs::is_empty(platform.root()));
  for (const std::string& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    ASSERT_EQ(save_app_data(platform, text), kDone);
    EXPECT_EQ(read_bytes(platform.data_file()), text);
    EXPECT_EQ(load_app_data(platform), text);
  }
  // The names on disk are the UTF-16 names, and no temporary file is left.
  EXPECT_EQ(names_in(platform.root()), std::vector<fs::path>{L"Zo\u00eb \u6570\u636e"});
  EXPECT_EQ(names_in(platform.data_dir()), std::vector<fs::path>{L"app_data.json"});
}

// The prefixes are the same as on Linux; what follows is the Windows text,
// since Windows refuses to open a folder as a file for another reason.
TEST(WindowsAppDataStore, FolderNamedLikeTheFileFailsBothWays) {
  TestPlatform platform(kDataFolder);
  fs::create_directories(platform.data_file());
  EXPECT_EQ(load_app_data(platform),
            std::unexpected("Failed to read data: " + system_text(ERROR_ACCESS_DENIED)));
  EXPECT_EQ(save_app_data(platform, "{}"),
            std::unexpected("Failed to write data: " + system_text(ERROR_ACCESS_DENIED)));
  EXPECT_TRUE(fs::is_directory(platform.data_file()));
  EXPECT_EQ(names_in(platform.data_dir()), std::vector<fs::path>{L"app_data.json"});
}

TEST(WindowsAppDataStore, FolderFailures) {
  TestPlatform platform(kDataFolder);
  write_bytes(platform.data_dir().parent_path(), "a file where a folder should be");
  EXPECT_EQ(save_app_data(platform, "{}"), std::unexpected("Failed to create app data directory: " +
                                                           system_text(ERROR_ALREADY_EXISTS)));
}

// Unlike a rename on Linux, the replace honours the read-only attribute: the
// user protected the file, so the save fails and the file stays as it was.
TEST(WindowsAppDataStore, ReadOnlyFileIsReadButNotReplaced) {
  TestPlatform platform(kDataFolder);
  ASSERT_EQ(save_app_data(platform, "kept"), kDone);
  ASSERT_TRUE(SetFileAttributesW(platform.data_file().c_str(), FILE_ATTRIBUTE_READONLY));

  EXPECT_EQ(load_app_data(platform), "kept");
  EXPECT_EQ(save_app_data(platform, "new"),
            std::unexpected("Failed to write data: " + system_text(ERROR_ACCESS_DENIED)));
  EXPECT_EQ(read_bytes(platform.data_file()), "kept");
  EXPECT_EQ(names_in(platform.data_dir()), std::vector<fs::path>{L"app_data.json"});
}

// Another program (a sync client, a virus scanner) may hold the file open.
// Reading it never blocks it; a replace waits for no one and fails while the
// holder refuses to share deletion, keeping the previous document whole.
TEST(WindowsAppDataStore, FileHeldOpenByAnotherProgram) {
  TestPlatform platform(kDataFolder);
  ASSERT_EQ(save_app_data(platform, "previous"), kDone);

  HANDLE holder = CreateFileW(platform.data_file().c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_EQ(load_app_data(platform), "previous");
  auto saved = save_app_data(platform, "next");
  CloseHandle(holder);

  EXPECT_EQ(saved, std::unexpected("Failed to write data: " + system_text(ERROR_ACCESS_DENIED)));
  EXPECT_EQ(read_bytes(platform.data_file()), "previous");
  EXPECT_EQ(names_in(platform.data_dir()), std::vector<fs::path>{L"app_data.json"});
  ASSERT_EQ(save_app_data(platform, "next"), kDone);
  EXPECT_EQ(load_app_data(platform), "next");
}

}  // namespace
}  // namespace tavrin::host
