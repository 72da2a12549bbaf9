/*
 * Loads, saves and sets aside the app's data file, app_data.json in the platform's app data
 * folder, with all file access going through the Platform. Loading gives default data when the
 * file is absent. It gives an error when the file cannot be read or is not strict UTF-8, and it
 * reports whether the file was there. Saving creates the folder first and then replaces the file
 * whole. An unreadable file can be copied beside itself under a time-stamped name that is not
 * already taken.
 */
#include "host/store/app_data_store.h"

#include <filesystem>
#include <system_error>

namespace tavrin::host {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDataFileName = "app_data.json";

// Names tried for one kept copy before giving up: more copies than anyone
// makes in one second, yet a bound on a folder that answers "taken" forever.
constexpr int kKeptCopyAttempts = 1000;

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text) {
  // Unsigned bytes, so leads at 0x80 and above compare as intended against the ranges below.
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
      ++p;
      continue;
    }
    // Trailing byte count, and the range the first trailing byte must fall in.
    int trailing = 0;
    // E0 and F0 raise the low bound to refuse overlong forms. ED lowers the high bound to refuse
    // surrogates, and F4 lowers it to stay at or below U+10FFFF. Leads C0, C1 and F5 and above
    // reach the final else.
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
      return false;
    }
    // The lead and all its trailing bytes must still be in the text. C3 as the last byte leaves
    // end - p at 1, not above 1, and fails. C3 A9 passes, since A9 lies in 80..BF.
    if (end - p <= trailing || p[1] < low || p[1] > high) return false;
    for (int i = 2; i <= trailing; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
    }
    p += trailing + 1;
  }
  return true;
}

}  // namespace

AppDataLoad load_stored_app_data(const Platform& platform) {
  auto folder = platform.app_data_dir();
  if (!folder) {
    return {std::unexpected("Failed to get app data directory: " + folder.error()), false};
  }
  const fs::path file = *folder / kDataFileName;
  // A missing file is not an error: it gives the default data, with the flag false.
  if (!platform.file_exists(file)) return {std::string(kDefaultAppData), false};

  auto text = platform.read_file(file, kNoSizeLimit);
  // From here on, errors carry true, since the file exists.
  if (!text) return {std::unexpected(std::string(kUnreadableDataErrorPrefix) + text.error()), true};
  if (!is_valid_utf8(*text)) {
    return {std::unexpected(std::string(kUnreadableDataErrorPrefix) +
                            "stream did not contain valid UTF-8"),
            true};
  }
  return {std::move(*text), true};
}

std::expected<std::string, std::string> load_app_data(const Platform& platform) {
  return load_stored_app_data(platform).text;
}

std::expected<void, std::string> save_app_data(const Platform& platform, std::string_view data) {
  auto folder = platform.app_data_dir();
  if (!folder) return std::unexpected("Failed to get app data directory: " + folder.error());
  if (auto created = platform.create_folders(*folder); !created) {
    return std::unexpected("Failed to create app data directory: " + created.error());
  }
  auto written = platform.replace_file(*folder / kDataFileName, data);
  if (!written) return std::unexpected("Failed to write data: " + written.error());
  return {};
}

// Attempt 1 gives app_data.json.unreadable-YYYYMMDD-HHMMSS, and attempt 3 adds -3. The stamp is 15
// characters, well within the 32-byte buffer.
std::string kept_copy_name(const std::tm& local_time, int attempt) {
  char stamp[32];
  const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local_time);
  std::string name = std::string(kDataFileName) + ".unreadable-" + std::string(stamp, length);
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name;
}

std::expected<std::optional<std::string>, std::string> keep_unreadable_app_data(
    const Platform& platform) {
  auto folder = platform.app_data_dir();
  if (!folder) return std::unexpected("Failed to keep data: " + folder.error());
  const fs::path file = *folder / kDataFileName;
  // No file means nothing to keep, which is not an error.
  if (!platform.file_exists(file)) return std::nullopt;

  auto bytes = platform.read_file(file, kNoSizeLimit);
  if (!bytes) return std::unexpected("Failed to keep data: " + bytes.error());
  // The time is read once, so every attempt shares one stamp and differs only in the suffix.
  const std::tm now = platform.local_time();
  for (int attempt = 1; attempt <= kKeptCopyAttempts; ++attempt) {
    std::string name = kept_copy_name(now, attempt);
    auto written = platform.write_new_file(*folder / name, *bytes);
    // An error stops at once, true returns the name that was written, and false moves on to the
    // next name.
    if (!written) return std::unexpected("Failed to keep data: " + written.error());
    if (*written) return name;
  }
  // Reached only when all 1000 names came back false.
  return std::unexpected("Failed to keep data: " +
                         std::make_error_code(std::errc::file_exists).message());
}

}  // namespace tavrin::host
