#ifdef _WIN32

#include "host/platform/platform_files.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

#include "host/platform/windows/win32_text.h"

namespace tavrin::host::files {
namespace {

using win32::error_text;

namespace fs = std::filesystem;

// Closes a file handle when it goes out of scope.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (valid()) CloseHandle(handle_);
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  // Closes now; false when closing failed (the last error says why).
  bool close() {
    const bool closed = CloseHandle(handle_) != FALSE;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

// Opens what `path` names, following links, for its metadata only; folders
// open too.
Handle open_for_metadata(const fs::path& path) {
  return Handle(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

bool is_folder(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Where a symbolic link (or junction) at `path` leads, so that replacing the
// file keeps the link; `path` itself when it is no link or leads nowhere.
fs::path link_target(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return path;
  }
  Handle file = open_for_metadata(path);
  if (!file.valid()) return path;
  std::wstring target(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(file.get(), target.data(), static_cast<DWORD>(target.size()), 0);
    if (length == 0) return path;
    if (length < target.size()) {
      target.resize(length);
      return target;
    }
    target.resize(length);  // too small: `length` is the size needed
  }
}

DWORD write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return GetLastError();
    bytes.remove_prefix(written);
  }
  return ERROR_SUCCESS;
}

// A new file beside `path` holding `bytes`, flushed to the disk, so that
// only a complete file ever takes the name. Nothing is left behind on
// failure. Error: the Win32 code.
std::expected<fs::path, DWORD> write_temporary_beside(const fs::path& path,
                                                      std::string_view bytes) {
  static std::atomic<unsigned> serial = 0;
  for (;;) {
    const fs::path temp_path = path.parent_path() / (L"." + path.filename().wstring() + L"." +
                                                     std::to_wstring(GetCurrentProcessId()) + L"-" +
                                                     std::to_wstring(serial++) + L".tmp");
    Handle file(CreateFileW(temp_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS) continue;  // left by an earlier process
      return std::unexpected(error);
    }
    DWORD error = write_all(file.get(), bytes);
    if (error == ERROR_SUCCESS && !FlushFileBuffers(file.get())) error = GetLastError();
    if (!file.close() && error == ERROR_SUCCESS) error = GetLastError();
    if (error == ERROR_SUCCESS) return temp_path;
    DeleteFileW(temp_path.c_str());
    return std::unexpected(error);
  }
}

// Gives the written temporary file the name `path`; the write-through flag
// makes the call return only once the rename is on the disk.
std::expected<void, DWORD> move_into_place(const fs::path& temp_path, const fs::path& path,
                                           DWORD flags) {
  if (MoveFileExW(temp_path.c_str(), path.c_str(), flags | MOVEFILE_WRITE_THROUGH)) return {};
  const DWORD error = GetLastError();
  DeleteFileW(temp_path.c_str());
  return std::unexpected(error);
}

}  // namespace

bool file_exists(const fs::path& path) {
  return open_for_metadata(path).valid();
}

std::expected<std::string, std::string> read_file(const fs::path& path, std::size_t max_bytes) {
  // Shared with every kind of access, so that reading never stands in the
  // way of another program's save, and the other way round.
  Handle file(CreateFileW(path.c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return std::unexpected(error_text(GetLastError()));
  // The size of the open file refuses a huge one at once; the count below
  // still holds if it grows while it is read.
  if (LARGE_INTEGER size{}; GetFileSizeEx(file.get(), &size) &&
                            static_cast<unsigned long long>(size.QuadPart) > max_bytes) {
    return std::unexpected(error_text(ERROR_FILE_TOO_LARGE));
  }
  std::string text;
  char buffer[16384];
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr)) {
      return std::unexpected(error_text(GetLastError()));
    }
    if (count == 0) break;
    if (count > max_bytes - text.size()) return std::unexpected(error_text(ERROR_FILE_TOO_LARGE));
    text.append(buffer, count);
  }
  return text;
}

std::expected<void, std::string> create_folders(const fs::path& path) {
  if (CreateDirectoryW(path.c_str(), nullptr)) return {};
  DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS && is_folder(path)) return {};
  if (error == ERROR_PATH_NOT_FOUND && path.has_relative_path() && path.parent_path() != path) {
    if (auto parent = create_folders(path.parent_path()); !parent) return parent;
    if (CreateDirectoryW(path.c_str(), nullptr)) return {};
    error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS && is_folder(path)) return {};  // made meanwhile
  }
  return std::unexpected(error_text(error));
}

std::expected<void, std::string> replace_file(const fs::path& path, std::string_view bytes) {
  const fs::path target = link_target(path);
  // Windows refuses to replace a read-only file; wine's rename does not, so
  // the attribute, which is the user's say, is checked here for both.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return std::unexpected(error_text(ERROR_ACCESS_DENIED));
  }
  auto temp_path = write_temporary_beside(target, bytes);
  if (!temp_path) return std::unexpected(error_text(temp_path.error()));
  auto moved = move_into_place(*temp_path, target, MOVEFILE_REPLACE_EXISTING);
  if (!moved) return std::unexpected(error_text(moved.error()));
  return {};
}

std::expected<bool, std::string> write_new_file(const fs::path& path, std::string_view bytes) {
  auto temp_path = write_temporary_beside(path, bytes);
  if (!temp_path) return std::unexpected(error_text(temp_path.error()));
  auto moved = move_into_place(*temp_path, path, 0);
  if (moved) return true;
  // Whatever holds the name (a file, a folder, a link that leads nowhere),
  // the answer is the same: the name is taken.
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  return std::unexpected(error_text(moved.error()));
}

std::tm local_time() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_s(&local, &now);
  return local;
}

}  // namespace tavrin::host::files

#endif  // _WIN32
