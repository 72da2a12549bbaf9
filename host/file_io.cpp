/*
 * Implements the POSIX file helpers: errno descriptions, a bounded whole-file read and an atomic
 * replace through a temporary file. Each failure is the generic-category message of an errno
 * value.
 */
#include "host/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tavrin::host {
namespace {

namespace fs = std::filesystem;

// Loops because write may take fewer bytes than asked; retries on EINTR and answers 0, or the
// errno of the first real failure.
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

}  // namespace

std::string os_error_text(int code) {
  return std::generic_category().message(code);
}

std::expected<std::string, std::string> read_whole_file(const fs::path& path, std::size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(os_error_text(errno));
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return std::unexpected(os_error_text(error));
    }
    // Compared this way because text.size() never exceeds limit, so the subtraction cannot wrap,
    // while text.size() + count could overflow with the default limit. With limit 10, 8 bytes read
    // and 3 more arriving, 3 > 2 fails with EFBIG.
    if (static_cast<size_t>(count) > limit - text.size()) {
      ::close(fd);
      return std::unexpected(os_error_text(EFBIG));
    }
    text.append(buffer, static_cast<size_t>(count));
  }
  ::close(fd);
  return text;
}

// The flush matters: without it a crash soon after the rename can leave an
// empty file on several file systems.
std::expected<void, std::string> replace_file(const fs::path& path, std::string_view bytes,
                                              std::optional<mode_t> mode) {
  // The temporary name sits in the same folder so the rename stays on one file system; mkostemp
  // replaces the six Xs.
  std::string temp_path =
      (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(temp_path.data(), O_CLOEXEC);
  if (fd < 0) return std::unexpected(os_error_text(errno));

  int error = 0;
  // With no mode the file keeps the owner-only permissions mkostemp gives it.
  if (mode && ::fchmod(fd, *mode) != 0) error = errno;
  if (error == 0) error = write_all(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  // A failing close is recorded too, since it can report a write that failed late.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp_path.c_str(), path.c_str()) != 0) error = errno;
  if (error == 0) return {};
  ::unlink(temp_path.c_str());
  return std::unexpected(os_error_text(error));
}

}  // namespace tavrin::host
