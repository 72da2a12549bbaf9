// A stand-in browser for the link opener's tests on Windows. Registered as
// the handler of a test link scheme with the command line
//   record_link.exe "<record file>" "%1"
// it writes the link it was given, as UTF-8, to the record file. The text
// goes to a temporary file first so that the waiting test never reads half
// of it.

#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const std::wstring record = argv[1];
  const std::wstring link = argv[2];
  const int size = WideCharToMultiByte(CP_UTF8, 0, link.data(), static_cast<int>(link.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, link.data(), static_cast<int>(link.size()), text.data(), size,
                      nullptr, nullptr);

  const std::wstring temp = record + L".part";
  HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  const bool ok =
      WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
      written == text.size();
  CloseHandle(file);
  if (!ok || !MoveFileExW(temp.c_str(), record.c_str(), MOVEFILE_REPLACE_EXISTING)) return 1;
  return 0;
}
