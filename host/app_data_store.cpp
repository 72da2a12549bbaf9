/*
 * Keeps the page's configuration as one opaque text file in the platform's app data folder and
 * never parses it. Load answers the default document when the file's metadata cannot be read;
 * otherwise it reads the whole file and rejects bytes that are not strict UTF-8. Save creates the
 * folder, follows a symbolic link to its target, and leaves the writing to replace_file.
 */
#include "host/app_data_store.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "host/file_io.h"

namespace tavrin::host {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view data_file_name = "app_data.json";

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  // Reads one code point at each pass: an ASCII byte moves p by one, and a lead byte sets the
  // count of continuation bytes and the range the first of them must fall in. For E2 82 AC,
  // trailing is 2, 0x82 lies in 80..BF, 0xAC passes the mask, and p moves three bytes.
  while (p < end) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
      ++p;
      continue;
    }
    // Trailing byte count, and the range the first trailing byte must fall in.
    int trailing = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      trailing = 1;
    } else if (lead == 0xE0) {
      trailing = 2;
      low = 0xA0;
    } else if (lead == 0xED) {
      trailing = 2;
      high = 0x9F;
    } else if (lead >= 0xE1 && lead <= 0xEF) {
      trailing = 2;
    } else if (lead == 0xF0) {
      trailing = 3;
      low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
      trailing = 3;
    } else if (lead == 0xF4) {
      trailing = 3;
      high = 0x8F;
    } else {
      // C0, C1, F5..FF and a stray continuation byte 80..BF all end up here.
      return false;
    }
    // end - p counts the lead byte as well, so it must exceed trailing: a final E2 82 leaves 2 for
    // trailing 2 and fails.
    if (end - p <= trailing || p[1] < low || p[1] > high) return false;
    for (int i = 2; i <= trailing; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
    }
    p += trailing + 1;
  }
  return true;
}

}  // namespace

std::expected<std::string, std::string> load_app_data(const Platform& platform) {
  auto folder = platform.app_data_dir();
  if (!folder) return std::unexpected("Failed to get app data directory: " + folder.error());
  const fs::path file = *folder / data_file_name;

  struct stat metadata {};
  // Any stat failure, not only a missing file, gives the default; a directory passes stat and
  // fails in the read.
  if (::stat(file.c_str(), &metadata) != 0) return std::string(default_app_data);

  auto text = read_whole_file(file);
  if (!text) return std::unexpected("Failed to read data: " + text.error());
  if (!is_valid_utf8(*text)) {
    return std::unexpected(std::string("Failed to read data: stream did not contain valid UTF-8"));
  }
  return text;
}

std::expected<void, std::string> save_app_data(const Platform& platform, std::string_view data) {
  auto folder = platform.app_data_dir();
  if (!folder) return std::unexpected("Failed to get app data directory: " + folder.error());

  std::error_code create_error;
  fs::create_directories(*folder, create_error);
  if (create_error) {
    return std::unexpected("Failed to create app data directory: " + create_error.message());
  }

  // Renaming over a symbolic link would replace the link itself, so write
  // where it points (a user may keep the file in a synced folder).
  fs::path file = *folder / data_file_name;
  std::error_code resolve_error;
  // canonical fails while no file exists yet, and the plain path is written then.
  if (fs::path target = fs::canonical(file, resolve_error); !resolve_error) file = target;

  auto written = replace_file(file, data);
  if (!written) return std::unexpected("Failed to write data: " + written.error());
  return {};
}

}  // namespace tavrin::host
