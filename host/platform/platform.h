#pragma once

#include <ctime>
#include <expected>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace tavrin::host {

// Every operating-system service the host uses besides the window toolkit,
// the network and the random source of record ids (system_random.h beside
// it): the commands, the store and the shell reach the OS only through it. One
// implementation per OS (platform_linux.cpp, windows/platform_win.cpp);
// tests substitute their own (test_platform.h on disk, memory_platform.h in
// memory). All of them pass one contract suite (platform_contract_test.cpp).
// Every member is safe from any thread and may
// block; errors are the OS's own description of the failure, without context
// (callers add theirs).
class Platform {
 public:
  virtual ~Platform() = default;

  // The per-user folder that holds app_data.json: the user's application-data
  // folder joined with the application identifier. Resolved afresh on every
  // call and never created here. Fails with "unknown path" when the OS cannot
  // name the base folder.
  virtual std::expected<std::filesystem::path, std::string> app_data_dir() const = 0;

  // The per-user folder for data kept on this machine only: large, and
  // fetched again when lost (the entry store). On Linux the app data folder
  // itself; on Windows the local, not the roaming, application-data folder,
  // since a profile that roams would copy it at every sign-in. Resolved
  // afresh on every call and never created here.
  virtual std::expected<std::filesystem::path, std::string> local_data_dir() const = 0;

  // Where the web view keeps its own profile (local storage, caches): a folder
  // of its own outside the app data folder, so that a page load on a fresh
  // profile creates nothing in the app data folder. Not created here.
  virtual std::expected<std::filesystem::path, std::string> web_profile_dir() const = 0;

  // Where the host keeps its own state between runs (the main window's size):
  // the user's folder for such state, joined with the application identifier.
  // Apart from the user's data, which it never holds. Resolved afresh on
  // every call and never created here.
  virtual std::expected<std::filesystem::path, std::string> state_dir() const = 0;

  // Hands an already-accepted link to the desktop's default handler and
  // returns once the OS has taken it.
  virtual std::expected<void, std::string> open_with_default_handler(
      const std::string& link) const = 0;

  // ---- Whole-file work for the app data store ----

  // True when the file's metadata can be read. False when it, or a folder on
  // its way, does not exist or cannot be reached (including a loop of links).
  virtual bool file_exists(const std::filesystem::path& path) const = 0;

  // The file's bytes, unchanged (following a symbolic link). A file longer
  // than `max_bytes` is refused with the OS's "file too large" text (EFBIG,
  // ERROR_FILE_TOO_LARGE) without reading it into memory; the limit holds
  // for the bytes actually read, so a file growing meanwhile is caught too.
  virtual std::expected<std::string, std::string> read_file(const std::filesystem::path& path,
                                                            std::size_t max_bytes) const = 0;

  // Creates the folder and any missing parents; an existing folder is fine.
  virtual std::expected<void, std::string> create_folders(
      const std::filesystem::path& path) const = 0;

  // Replaces the file's content with `bytes` in one step: the new bytes go to
  // a temporary file in the same folder, reach the disk, and only then take
  // the name. Readers, and the disk after a crash, see the old or the new
  // content in full, never a mix or an empty file. A symbolic link at `path`
  // stays a link and its target is replaced. On failure `path` is untouched
  // and no temporary file is left behind.
  virtual std::expected<void, std::string> replace_file(const std::filesystem::path& path,
                                                        std::string_view bytes) const = 0;

  // Writes `bytes` as a new file at `path` with the same all-or-nothing
  // guarantee as replace_file, but never over an existing entry of that name:
  // answers false, having written nothing, when the name is taken.
  virtual std::expected<bool, std::string> write_new_file(const std::filesystem::path& path,
                                                          std::string_view bytes) const = 0;

  // The wall-clock time now, in the user's time zone.
  virtual std::tm local_time() const = 0;

  // ---- Threads ----

  // Runs `task` on a new thread with a stack of `stack_size` bytes and waits
  // for it to end, for work that needs more stack than a thread gets by
  // default. False when the thread cannot be created (`task` did not run).
  virtual bool run_on_thread_with_stack(std::size_t stack_size,
                                        std::function<void()> task) const = 0;

  // ---- Display ----

  // False when the web view can only draw in software (on Linux: no GPU
  // render node this process may open, as under Xvfb, in most virtual
  // machines and containers), so the shell turns accelerated compositing off.
  virtual bool can_render_with_gpu() const = 0;
};

// read_file's limit for a file read whole whatever its size.
inline constexpr std::size_t kNoSizeLimit = std::numeric_limits<std::size_t>::max();

// The platform of the OS this binary was built for.
std::unique_ptr<Platform> make_native_platform();

}  // namespace tavrin::host
