#include "host/platform/platform_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tavrin::host::files {
namespace {

namespace fs = std::filesystem;

std::string os_error_text(int code) {
  return std::generic_category().message(code);
}

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(count));
  }
  return 0;
}

// A file beside `path` holding `bytes`, flushed to the disk. The flush
// matters: without it a crash soon after the file takes its name can leave it
// empty on several file systems. Nothing is left behind on failure.
std::expected<std::string, int> write_temporary_beside(const fs::path& path,
                                                       std::string_view bytes) {
  std::string temp_path =
      (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(temp_path.data(), O_CLOEXEC);
  if (fd < 0) return std::unexpected(errno);
  int error = write_all(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return temp_path;
  ::unlink(temp_path.c_str());
  return std::unexpected(error);
}

// Gives the temporary file the name `path` unless that name is taken. The
// kernel's no-replace rename does it in one step; file systems without it
// get a hard link, which fails on a taken name just the same. Error: errno.
std::expected<bool, int> rename_unless_taken(const std::string& temp_path, const fs::path& path) {
  if (::renameat2(AT_FDCWD, temp_path.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  int error = errno;
  if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
    if (::link(temp_path.c_str(), path.c_str()) == 0) {
      ::unlink(temp_path.c_str());
      return true;
    }
    error = errno;
  }
  ::unlink(temp_path.c_str());
  if (error == EEXIST) return false;
  return std::unexpected(error);
}

}  // namespace

bool file_exists(const fs::path& path) {
  struct stat metadata {};
  return ::stat(path.c_str(), &metadata) == 0;
}

std::expected<std::string, std::string> read_file(const fs::path& path, std::size_t max_bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(os_error_text(errno));
  // The size of the open file refuses a huge one at once; the count below
  // still holds if it grows while it is read.
  if (struct stat metadata{}; ::fstat(fd, &metadata) == 0 && S_ISREG(metadata.st_mode) &&
                              static_cast<std::uintmax_t>(metadata.st_size) > max_bytes) {
    ::close(fd);
    return std::unexpected(os_error_text(EFBIG));
  }
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count == 0) break;
    int error = 0;
    if (count < 0) {
      if (errno == EINTR) continue;
      error = errno;
    } else if (static_cast<size_t>(count) > max_bytes - text.size()) {
      error = EFBIG;
    }
    if (error != 0) {
      ::close(fd);
      return std::unexpected(os_error_text(error));
    }
    text.append(buffer, static_cast<size_t>(count));
  }
  ::close(fd);
  return text;
}

std::expected<void, std::string> create_folders(const fs::path& path) {
  std::error_code error;
  fs::create_directories(path, error);
  if (error) return std::unexpected(error.message());
  return {};
}

std::expected<void, std::string> replace_file(const fs::path& path, std::string_view bytes) {
  // Renaming over a symbolic link would replace the link itself, so write
  // where it points (a user may keep the file in a synced folder).
  fs::path target = path;
  std::error_code resolve_error;
  if (fs::path resolved = fs::canonical(path, resolve_error); !resolve_error) target = resolved;

  auto temp_path = write_temporary_beside(target, bytes);
  if (!temp_path) return std::unexpected(os_error_text(temp_path.error()));
  // The replacement keeps the permissions the user gave the file; a new file
  // stays private to the user, as the temporary file was made.
  if (struct stat existing{}; ::stat(target.c_str(), &existing) == 0) {
    ::chmod(temp_path->c_str(), existing.st_mode & 07777);
  }
  if (::rename(temp_path->c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp_path->c_str());
    return std::unexpected(os_error_text(error));
  }
  return {};
}

std::expected<bool, std::string> write_new_file(const fs::path& path, std::string_view bytes) {
  auto temp_path = write_temporary_beside(path, bytes);
  if (!temp_path) return std::unexpected(os_error_text(temp_path.error()));
  auto renamed = rename_unless_taken(*temp_path, path);
  if (!renamed) return std::unexpected(os_error_text(renamed.error()));
  return *renamed;
}

std::tm local_time() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return local;
}

}  // namespace tavrin::host::files
