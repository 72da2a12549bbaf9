#include <dirent.h>
#include <gio/gio.h>
#include <pthread.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "host/platform/platform.h"
#include "host/platform/platform_files.h"

namespace tavrin::host {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> absolute_env_path(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return fs::path(value);
}

std::optional<fs::path> home_dir() {
  if (auto home = absolute_env_path("HOME")) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr || found->pw_dir[0] != '/') {
    return std::nullopt;
  }
  return fs::path(found->pw_dir);
}

// The XDG data home by the rule GLib's g_get_user_data_dir follows, but read
// from the environment on every call: GLib caches its answer for the life of
// the process. Relative values are ignored, as the XDG base directory rules
// require.
std::expected<fs::path, std::string> data_home() {
  if (auto xdg = absolute_env_path("XDG_DATA_HOME")) return *xdg;
  if (auto home = home_dir()) return *home / ".local" / "share";
  return std::unexpected(std::string("unknown path"));
}

// A folder named after the application inside the data home.
std::expected<fs::path, std::string> folder_in_data_home(const std::string& name) {
  auto base = data_home();
  if (!base) return std::unexpected(base.error());
  return *base / name;
}

// The XDG state home (XDG_STATE_HOME, else ~/.local/state), read the same way.
std::expected<fs::path, std::string> state_home() {
  if (auto xdg = absolute_env_path("XDG_STATE_HOME")) return *xdg;
  if (auto home = home_dir()) return *home / ".local" / "state";
  return std::unexpected(std::string("unknown path"));
}

// Whether /dev/dri holds a GPU render node this process may open.
bool has_usable_render_node() {
  DIR* nodes = ::opendir("/dev/dri");
  if (nodes == nullptr) return false;
  bool usable = false;
  while (const dirent* entry = ::readdir(nodes)) {
    const std::string_view name = entry->d_name;
    if (name.starts_with("renderD") &&
        ::access((std::string("/dev/dri/") + entry->d_name).c_str(), R_OK | W_OK) == 0) {
      usable = true;
    }
  }
  ::closedir(nodes);
  return usable;
}

class LinuxPlatform final : public Platform {
 public:
  std::expected<fs::path, std::string> app_data_dir() const override {
    return folder_in_data_home(TAVRIN_APP_ID);
  }

  std::expected<fs::path, std::string> local_data_dir() const override { return app_data_dir(); }

  std::expected<fs::path, std::string> web_profile_dir() const override {
    return folder_in_data_home(std::string(TAVRIN_APP_ID) + ".webview");
  }

  std::expected<fs::path, std::string> state_dir() const override {
    auto base = state_home();
    if (!base) return std::unexpected(base.error());
    return *base / TAVRIN_APP_ID;
  }

  // GIO picks the handler registered for the link's scheme and starts it
  // directly (or through D-Bus activation); no shell ever sees the link.
  std::expected<void, std::string> open_with_default_handler(
      const std::string& link) const override {
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(link.c_str(), nullptr, &error)) return {};
    std::string message = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    return std::unexpected(std::move(message));
  }

  bool file_exists(const fs::path& path) const override { return files::file_exists(path); }
  std::expected<std::string, std::string> read_file(const fs::path& path,
                                                    std::size_t max_bytes) const override {
    return files::read_file(path, max_bytes);
  }
  std::expected<void, std::string> create_folders(const fs::path& path) const override {
    return files::create_folders(path);
  }
  std::expected<void, std::string> replace_file(const fs::path& path,
                                                std::string_view bytes) const override {
    return files::replace_file(path, bytes);
  }
  std::expected<bool, std::string> write_new_file(const fs::path& path,
                                                  std::string_view bytes) const override {
    return files::write_new_file(path, bytes);
  }
  std::tm local_time() const override { return files::local_time(); }

  // With a GPU, compositing is cheap and smooth, so the choice stays
  // WebKit's. Without one, accelerated compositing paints every layer with
  // Mesa's software rasteriser: with 20 tiles that doubled the web process's
  // memory (about 100 MB more), kept it busy for seconds after the page was
  // ready and slowed a tile drag to a frame or two a second, while the plain
  // painter draws the same page at once.
  bool can_render_with_gpu() const override { return has_usable_render_node(); }

  bool run_on_thread_with_stack(std::size_t stack_size, std::function<void()> task) const override {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_t thread;
    const bool started = pthread_attr_setstacksize(&attributes, stack_size) == 0 &&
                         pthread_create(
                             &thread, &attributes,
                             [](void* argument) -> void* {
                               (*static_cast<std::function<void()>*>(argument))();
                               return nullptr;
                             },
                             &task) == 0;
    pthread_attr_destroy(&attributes);
    if (started) pthread_join(thread, nullptr);
    return started;
  }
};

}  // namespace

std::unique_ptr<Platform> make_native_platform() {
  return std::make_unique<LinuxPlatform>();
}

}  // namespace tavrin::host
