/*
 * Implements Platform on Windows: the data and web profile folders are looked up among the shell's
 * known folders on each call, and links go to the shell's default handler. Local helpers convert
 * between UTF-8 and UTF-16 and turn Win32 error codes into text; known_folder and folder_in carry
 * failures up as error strings in std::expected results.
 */
#ifdef _WIN32

#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <optional>
#include <string_view>

#include "host/platform.h"

namespace tavrin::host {
namespace {

namespace fs = std::filesystem;

// Links arrive as UTF-8; the shell takes UTF-16. Text that cannot convert
// yields an empty string, which ShellExecuteExW then refuses.
std::wstring to_wide(const std::string& text) {
  if (text.empty()) return {};
  int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                 static_cast<int>(text.size()), nullptr, 0);
  // Invalid UTF-8 also lands here, since MB_ERR_INVALID_CHARS fails the measurement; the empty
  // result is what the shell later refuses.
  if (size <= 0) return {};
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                      wide.data(), size);
  return wide;
}

std::string to_utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                 nullptr, nullptr);
  if (size <= 0) return {};
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                      nullptr, nullptr);
  return text;
}

std::string system_message(DWORD code) {
  wchar_t* buffer = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // A code the system has no text for returns here, before any buffer exists to free.
  if (length == 0) return "system error " + std::to_string(code);
  std::wstring_view message(buffer, length);
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                              message.back() == L' ' || message.back() == L'.')) {
    message.remove_suffix(1);
  }
  // to_utf8 must run before LocalFree, because the view still points into the system's buffer.
  std::string text = to_utf8(message);
  LocalFree(buffer);
  return text;
}

std::expected<fs::path, std::string> known_folder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  HRESULT result = SHGetKnownFolderPath(id, 0, nullptr, &path);
  std::optional<fs::path> folder;
  // A successful result with a null path is treated as a failure too.
  if (SUCCEEDED(result) && path != nullptr) folder = fs::path(path);
  CoTaskMemFree(path);  // the caller frees the buffer even when the call fails
  // The error string is fixed and does not carry the HRESULT.
  if (!folder) return std::unexpected(std::string("unknown path"));
  return *folder;
}

std::expected<fs::path, std::string> folder_in(REFKNOWNFOLDERID base_id, const fs::path& name) {
  auto base = known_folder(base_id);
  if (!base) return std::unexpected(base.error());
  return *base / name;
}

class WindowsPlatform final : public Platform {
 public:
  std::expected<fs::path, std::string> app_data_dir() const override {
    return folder_in(FOLDERID_RoamingAppData, TAVRIN_APP_ID);
  }

  // Local, not roaming: the web view's caches must not travel with the
  // user's roaming profile.
  std::expected<fs::path, std::string> web_profile_dir() const override {
    // Gives the local AppData folder, then the app id, then WebView2, a tree apart from the
    // roaming data folder.
    return folder_in(FOLDERID_LocalAppData, fs::path(TAVRIN_APP_ID) / "WebView2");
  }

  std::expected<void, std::string> open_with_default_handler(
      const std::string& link) const override {
    // Shell handlers may be COM objects, so the calling worker needs COM.
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    std::wstring file = to_wide(link);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // No mask flags, so no process handle is requested and none is left to close.
    info.fMask = 0;
    info.hwnd = nullptr;
    info.lpVerb = nullptr;  // the link's default action
    info.lpFile = file.c_str();
    info.lpParameters = nullptr;
    info.lpDirectory = nullptr;
    info.nShow = SW_SHOWNORMAL;
    // An empty lpFile, left by a failed conversion, fails here and reports through GetLastError.
    bool opened = ShellExecuteExW(&info) != FALSE;
    // The error is read at once, before CoUninitialize can overwrite it.
    DWORD error = opened ? ERROR_SUCCESS : GetLastError();
    // Only a successful CoInitializeEx is balanced; S_FALSE for a thread already in COM counts as
    // success and still needs its CoUninitialize, while RPC_E_CHANGED_MODE does not.
    if (SUCCEEDED(com)) CoUninitialize();
    if (opened) return {};
    return std::unexpected(system_message(error));
  }
};

}  // namespace

// Each call returns a new object that keeps no state, so every folder query reaches the shell
// afresh.
std::unique_ptr<Platform> make_native_platform() {
  return std::make_unique<WindowsPlatform>();
}

}  // namespace tavrin::host

#endif  // _WIN32
