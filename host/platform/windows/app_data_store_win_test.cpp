#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "host/platform/windows/win32_temp_folder.h"
#include "host/platform/windows/win32_text.h"
#include "host/store/app_data_store.h"

namespace tavrin::host {
namespace {

namespace fs = std::filesystem;

const std::expected<void, std::string> kDone;  // what a call that worked answers
using namespace std::string_literals;

// The native Windows platform with its app data folder moved below a fresh
// temporary folder, behind a name no ANSI code page can spell (a user name
// like it is common), two levels down so that a save must create parents.
class StorePlatform final : public Platform {
 public:
  const fs::path& root() const { return temp_.path(); }
  fs::path data_dir() const { return root() / L"Zo\u00eb \u6570\u636e" / TAVRIN_APP_ID; }
  fs::path data_file() const { return data_dir() / L"app_data.json"; }

  std::expected<fs::path, std::string> app_data_dir() const override { return data_dir(); }
  std::expected<fs::path, std::string> web_profile_dir() const override {
    return native_->web_profile_dir();
  }
  std::expected<void, std::string> open_with_default_handler(
      const std::string& link) const override {
    return native_->open_with_default_handler(link);
  }
  bool file_exists(const fs::path& path) const override { return native_->file_exists(path); }
  std::expected<std::string, std::string> read_file(const fs::path& path,
                                                    std::size_t max_bytes) const override {
    return native_->read_file(path, max_bytes);
  }
  std::expected<void, std::string> create_folders(const fs::path& path) const override {
    return native_->create_folders(path);
  }
  std::expected<void, std::string> replace_file(const fs::path& path,
                                                std::string_view bytes) const override {
    return native_->replace_file(path, bytes);
  }
  std::expected<bool, std::string> write_new_file(const fs::path& path,
                                                  std::string_view bytes) const override {
    return native_->write_new_file(path, bytes);
  }
  std::tm local_time() const override { return native_->local_time(); }
  bool can_render_with_gpu() const override { return native_->can_render_with_gpu(); }

 private:
  TempFolder temp_;
  std::unique_ptr<Platform> native_ = make_native_platform();
};

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_bytes(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::wstring> names_in(const fs::path& folder) {
  std::vector<std::wstring> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().wstring());
  }
  std::ranges::sort(names);
  return names;
}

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
  StorePlatform platform;
  EXPECT_EQ(load_app_data(platform), std::string(kDefaultAppData));
  EXPECT_TRUE(fs::is_empty(platform.root()));
  for (const std::string& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    ASSERT_EQ(save_app_data(platform, text), kDone);
    EXPECT_EQ(read_bytes(platform.data_file()), text);
    EXPECT_EQ(load_app_data(platform), text);
  }
  // The names on disk are the UTF-16 names, and no temporary file is left.
  EXPECT_EQ(names_in(platform.root()), std::vector<std::wstring>{L"Zo\u00eb \u6570\u636e"});
  EXPECT_EQ(names_in(platform.data_dir()), std::vector<std::wstring>{L"app_data.json"});
}

// The prefixes are the same as on Linux; what follows is the Windows text,
// since Windows refuses to open a folder as a file for another reason.
TEST(WindowsAppDataStore, FolderNamedLikeTheFileFailsBothWays) {
  StorePlatform platform;
  fs::create_directories(platform.data_file());
  EXPECT_EQ(load_app_data(platform),
            std::unexpected("Failed to read data: " + system_text(ERROR_ACCESS_DENIED)));
  EXPECT_EQ(save_app_data(platform, "{}"),
            std::unexpected("Failed to write data: " + system_text(ERROR_ACCESS_DENIED)));
  EXPECT_TRUE(fs::is_directory(platform.data_file()));
  EXPECT_EQ(names_in(platform.data_dir()), std::vector<std::wstring>{L"app_data.json"});
}

TEST(WindowsAppDataStore, FolderFailures) {
  StorePlatform platform;
  write_bytes(platform.data_dir().parent_path(), "a file where a folder should be");
  EXPECT_EQ(save_app_data(platform, "{}"), std::unexpected("Failed to create app data directory: " +
                                                           system_text(ERROR_ALREADY_EXISTS)));
}

// Unlike a rename on Linux, the replace honours the read-only attribute: the
// user protected the file, so the save fails and the file stays as it was.
TEST(WindowsAppDataStore, ReadOnlyFileIsReadButNotReplaced) {
  StorePlatform platform;
  ASSERT_EQ(save_app_data(platform, "kept"), kDone);
  ASSERT_TRUE(SetFileAttributesW(platform.data_file().c_str(), FILE_ATTRIBUTE_READONLY));

  EXPECT_EQ(load_app_data(platform), "kept");
  EXPECT_EQ(save_app_data(platform, "new"),
            std::unexpected("Failed to write data: " + system_text(ERROR_ACCESS_DENIED)));
  EXPECT_EQ(read_bytes(platform.data_file()), "kept");
  EXPECT_EQ(names_in(platform.data_dir()), std::vector<std::wstring>{L"app_data.json"});
}

// Another program (a sync client, a virus scanner) may hold the file open.
// Reading it never blocks it; a replace waits for no one and fails while the
// holder refuses to share deletion, keeping the previous document whole.
TEST(WindowsAppDataStore, FileHeldOpenByAnotherProgram) {
  StorePlatform platform;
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
  EXPECT_EQ(names_in(platform.data_dir()), std::vector<std::wstring>{L"app_data.json"});
  ASSERT_EQ(save_app_data(platform, "next"), kDone);
  EXPECT_EQ(load_app_data(platform), "next");
}

}  // namespace
}  // namespace tavrin::host
