#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <string>

namespace tavrin::host {

// The operating-system services the host commands reach through the
// application handle. One implementation per OS (platform_linux.cpp,
// platform_win.cpp); tests substitute their own.
class Platform {
 public:
  virtual ~Platform() = default;

  // The per-user folder that holds app_data.json: the user's application-data
  // folder joined with the application identifier. Resolved afresh on every
  // call and never created here. Fails with "unknown path" when the OS cannot
  // name the base folder.
  virtual std::expected<std::filesystem::path, std::string> app_data_dir() const = 0;

  // Where the web view keeps its own profile (local storage, caches): a folder
  // of its own outside the app data folder, so that a page load on a fresh
  // profile creates nothing in the app data folder. Not created here.
  virtual std::expected<std::filesystem::path, std::string> web_profile_dir() const = 0;

  // Hands an already-accepted link to the desktop's default handler and
  // returns once the OS has taken it. Error: the OS's description.
  virtual std::expected<void, std::string> open_with_default_handler(
      const std::string& link) const = 0;
};

// The platform of the OS this binary was built for.
std::unique_ptr<Platform> make_native_platform();

}  // namespace tavrin::host
