#ifdef _WIN32

#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <optional>

#include "host/platform/platform.h"
#include "host/platform/platform_files.h"
#include "host/platform/windows/win32_text.h"

namespace tavrin::host {
namespace {

namespace fs = std::filesystem;

std::expected<fs::path, std::string> known_folder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, 0, nullptr, &path);
  std::optional<fs::path> folder;
  if (SUCCEEDED(result) && path != nullptr) folder = fs::path(path);
  CoTaskMemFree(path);  // the caller frees the buffer even when the call fails
  if (!folder) return std::unexpected(std::string("unknown path"));
  return *folder;
}

std::expected<fs::path, std::string> folder_in(REFKNOWNFOLDERID base_id, const fs::path& name) {
  auto base = known_folder(base_id);
  if (!base) return std::unexpected(base.error());
  return *base / name;
}

// Why ShellExecuteExW failed, as a Win32 error code. The shell reports the
// cause in hInstApp (an SE_ERR_ value); the thread's last error may instead
// describe the shell's own error dialog, which wine without a display, for
// one, cannot create.
DWORD shell_failure(const SHELLEXECUTEINFOW& info) {
  switch (reinterpret_cast<INT_PTR>(info.hInstApp)) {
    case 0:
      return ERROR_OUTOFMEMORY;
    case SE_ERR_FNF:
      return ERROR_FILE_NOT_FOUND;
    case SE_ERR_PNF:
      return ERROR_PATH_NOT_FOUND;
    case SE_ERR_ACCESSDENIED:
      return ERROR_ACCESS_DENIED;
    case SE_ERR_OOM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case SE_ERR_SHARE:
      return ERROR_SHARING_VIOLATION;
    case SE_ERR_ASSOCINCOMPLETE:
    case SE_ERR_NOASSOC:
      return ERROR_NO_ASSOCIATION;
    case SE_ERR_DDETIMEOUT:
    case SE_ERR_DDEFAIL:
    case SE_ERR_DDEBUSY:
      return ERROR_DDE_FAIL;
    case SE_ERR_DLLNOTFOUND:
      return ERROR_DLL_NOT_FOUND;
    default:
      return GetLastError();
  }
}

class WindowsPlatform final : public Platform {
 public:
  std::expected<fs::path, std::string> app_data_dir() const override {
    return folder_in(FOLDERID_RoamingAppData, TAVRIN_APP_ID);
  }

  std::expected<fs::path, std::string> local_data_dir() const override {
    return folder_in(FOLDERID_LocalAppData, TAVRIN_APP_ID);
  }

  // Local, not roaming: the web view's caches must not travel with the
  // user's roaming profile.
  std::expected<fs::path, std::string> web_profile_dir() const override {
    return folder_in(FOLDERID_LocalAppData, fs::path(TAVRIN_APP_ID) / "WebView2");
  }

  // Local too: the window's size belongs to this machine's screens.
  std::expected<fs::path, std::string> state_dir() const override {
    return folder_in(FOLDERID_LocalAppData, TAVRIN_APP_ID);
  }

  std::expected<void, std::string> open_with_default_handler(
      const std::string& link) const override {
    auto file = win32::to_wide(link);
    if (!file) return std::unexpected(win32::error_text(file.error()));
    // Shell handlers may be COM objects, so the calling worker needs COM.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = 0;  // the shell shows its own dialog when nothing can open the link
    info.hwnd = nullptr;
    info.lpVerb = nullptr;  // the link's default action
    info.lpFile = file->c_str();
    info.lpParameters = nullptr;
    info.lpDirectory = nullptr;
    info.nShow = SW_SHOWNORMAL;
    const bool opened = ShellExecuteExW(&info) != FALSE;
    const DWORD error = opened ? ERROR_SUCCESS : shell_failure(info);
    if (SUCCEEDED(com)) CoUninitialize();
    if (opened) return {};
    return std::unexpected(win32::error_text(error));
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

  // WebView2 picks its own way to draw; Windows always offers Direct3D,
  // in software (WARP) where there is no GPU.
  bool can_render_with_gpu() const override { return true; }

  // The size is the stack's reservation, as the linker's /STACK sets it for
  // the main thread, not the memory committed up front.
  bool run_on_thread_with_stack(std::size_t stack_size, std::function<void()> task) const override {
    HANDLE thread = CreateThread(
        nullptr, stack_size,
        [](void* argument) -> DWORD {
          (*static_cast<std::function<void()>*>(argument))();
          return 0;
        },
        &task, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr) return false;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return true;
  }
};

}  // namespace

std::unique_ptr<Platform> make_native_platform() {
  return std::make_unique<WindowsPlatform>();
}

}  // namespace tavrin::host

#endif  // _WIN32
