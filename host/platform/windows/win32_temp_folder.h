#pragma once

#ifdef _WIN32

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tavrin::host {

// A fresh folder under the user's temporary folder, removed with the object.
// Its name holds characters outside every ANSI code page (and one outside
// the Basic Multilingual Plane), so that any call that goes through a narrow
// string on the way to the file system fails on it.
class TempFolder {
 public:
  TempFolder() {
    static std::atomic<unsigned> serial = 0;
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    if (length == 0 || length > MAX_PATH) std::abort();  // no temp folder, no test
    for (;;) {
      path_ = std::filesystem::path(std::wstring(temp, length)) /
              (L"tavrin-\u30c6\u30b9\u30c8-\U0001F4C8-" + std::to_wstring(GetCurrentProcessId()) +
               L"-" + std::to_wstring(serial++));
      if (CreateDirectoryW(path_.c_str(), nullptr)) break;
      if (GetLastError() != ERROR_ALREADY_EXISTS) std::abort();
    }
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    // Windows will not delete a read-only file.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace tavrin::host

#endif  // _WIN32
