/*
 * Converts text between the host's UTF-8 and the UTF-16 that wide Win32 calls take, and turns
 * Win32 error codes into readable text. Each conversion first measures with a null buffer, then
 * fills a string of exactly that size; error_text relies on to_utf8 for its result.
 */
#ifdef _WIN32

#include "host/platform/windows/win32_text.h"

namespace tavrin::host::win32 {

std::expected<std::wstring, DWORD> to_wide(std::string_view utf8) {
  if (utf8.empty()) return std::wstring();
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                       static_cast<int>(utf8.size()), nullptr, 0);
  // MB_ERR_INVALID_CHARS makes the measuring call fail on any bytes that are not UTF-8, so the
  // caller gets the error code instead of a string with replacement characters.
  if (size <= 0) return std::unexpected(GetLastError());
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                      wide.data(), size);
  return wide;
}

std::string to_utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  // A failed measurement yields an empty string, which error_text below reads as the system having
  // no text.
  if (size <= 0) return {};
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                      nullptr, nullptr);
  return text;
}

std::string error_text(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring_view message(buffer, length);
  // Trims only from the end, so a message ending ".\r\n" keeps everything before its full stop.
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                              message.back() == L' ' || message.back() == L'.')) {
    message.remove_suffix(1);
  }
  std::string text = to_utf8(message);
  LocalFree(buffer);
  // An unknown code leaves FormatMessageW with nothing, so the empty conversion becomes the
  // numeric fallback.
  if (text.empty()) return "system error " + std::to_string(code);
  return text;
}

}  // namespace tavrin::host::win32

#endif  // _WIN32
