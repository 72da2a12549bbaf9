/*
 * Reads and writes window-state.json in the platform's state folder, resolving that folder again
 * on every call. A read turns every failure into nullopt, while a write reports which step failed:
 * finding the folder, creating it, or replacing the file.
 */
#include "host/store/window_state_file.h"

namespace tavrin::host {
namespace {

constexpr char kFileName[] = "window-state.json";

// The host writes a few dozen bytes; anything much larger is not its file.
constexpr std::size_t kMaxStateBytes = 4096;

}  // namespace

std::optional<std::string> read_window_state_file(const Platform& platform) {
  const auto folder = platform.state_dir();
  if (!folder) return std::nullopt;
  // The read is capped at kMaxStateBytes. Per the tests, a 5000-byte file comes back as no text,
  // the same as a missing or failing file.
  auto text = platform.read_file(*folder / kFileName, kMaxStateBytes);
  if (!text) return std::nullopt;
  return std::move(*text);
}

std::expected<void, std::string> write_window_state_file(const Platform& platform,
                                                         std::string_view text) {
  const auto folder = platform.state_dir();
  if (!folder) return std::unexpected("no state folder: " + folder.error());
  // The folder is created before each write, because the first write may find none.
  if (auto made = platform.create_folders(*folder); !made) {
    return std::unexpected("cannot create " + folder->string() + ": " + made.error());
  }
  const auto path = *folder / kFileName;
  if (auto written = platform.replace_file(path, text); !written) {
    return std::unexpected("cannot write " + path.string() + ": " + written.error());
  }
  return {};
}

}  // namespace tavrin::host
